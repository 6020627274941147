#include "app/font/TextSetting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/GridEm.h"
#include "app/font/outline/TextLayout.h"
#include "base/Utf8.h"

namespace fonted::font {

namespace {

constexpr double MaxLength = 1e6;
constexpr std::array<std::string_view, 6> Units{"px", "mm", "cm", "in", "pt", "pc"};

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;

    void add(double x, double y) {
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

} // namespace

bool parseLength(std::string_view text, double& value, std::string_view& unit) {
    for (std::string_view candidate : Units) {
        if (text.size() <= candidate.size() || !text.ends_with(candidate)) continue;
        const std::string_view number = text.substr(0, text.size() - candidate.size());
        double parsed = 0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return false;
        if (!std::isfinite(parsed) || !(parsed > 0) || parsed > MaxLength) return false;
        value = parsed;
        unit = candidate;
        return true;
    }
    return false;
}

std::string setTextSvg(const TextFont& textFont, std::string_view text, const TextLayout& layout,
                       std::vector<std::string>& notes) {
    std::u32string characters;
    if (!decodeUtf8(text, characters)) throw ToolError("the text is not valid UTF-8");

    const OutlineFont& font = *textFont.outline;
    const LaidText laid =
        layOutText(characters, textFont.lookup, layout.lineHeight * GridUnitsPerEm,
                   layout.spacing * GridUnitsPerEm);
    for (char32_t character : laid.missing)
        notes.push_back("no glyph for " + characterName(character) + "; left out");
    // Strokes are drawn with round ends: they reach half their width beyond
    // their points.
    const double reach = TextStrokeWidth / 2 + TextMargin;

    std::string paths;
    Box box;
    for (const TextLine& line : laid.lines) {
        for (const PlacedGlyph& placed : line.glyphs) {
            const std::vector<OutlinePiece>& pieces = placed.glyph->pieces;
            if (!drawsStrokes(pieces)) continue;
            PathPlacement placement;
            placement.dx = placed.x - font.origin;
            placement.dy = line.baseline - font.baseline;
            paths += "<path d=\"";
            appendPathData(paths, pieces, placement);
            paths += "\"/>\n";
            auto reachOf = [&](const OutlinePoint& point) {
                box.add(point.x + placement.dx - reach, point.y + placement.dy - reach);
                box.add(point.x + placement.dx + reach, point.y + placement.dy + reach);
            };
            // A curve lies within its control points: the box holds them all.
            for (const OutlinePiece& piece : pieces)
                if (piece.kind != PieceKind::Move)
                    for (const OutlinePoint& point : piece.points) reachOf(point);
            // The point a stroke starts from.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                if (pieces[i].kind == PieceKind::Move && pieces[i + 1].kind != PieceKind::Move)
                    reachOf(pieces[i].points.front());
        }
        box.add(0, line.baseline - TextAscent * GridUnitsPerEm);
        box.add(line.end, line.baseline + TextDescent * GridUnitsPerEm);
    }

    const double left = std::floor(box.left), top = std::floor(box.top);
    const double width = std::max(std::ceil(box.right) - left, 1.0);
    const double height = std::max(std::ceil(box.bottom) - top, 1.0);
    const double perUnit = layout.emSize / GridUnitsPerEm;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out += svgNumber(width * perUnit);
    out += layout.unit;
    out += "\" height=\"";
    out += svgNumber(height * perUnit);
    out += layout.unit;
    out += "\" viewBox=\"";
    out += svgNumber(left);
    out += ' ';
    out += svgNumber(top);
    out += ' ';
    out += svgNumber(width);
    out += ' ';
    out += svgNumber(height);
    out += "\">\n";
    out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"";
    out += svgNumber(TextStrokeWidth);
    out += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    out += paths;
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace fonted::font
