#include "app/font/TextSetting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphDrawing.h"
#include "app/font/GridEm.h"
#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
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

std::string setTextSvg(const GlyphTable& table, std::string_view text, const TextLayout& layout,
                       std::vector<std::string>& notes) {
    std::u32string characters;
    if (!decodeUtf8(text, characters)) throw ToolError("the text is not valid UTF-8");

    const double lineHeight = layout.lineHeight * GridUnitsPerEm;
    const double spacing = layout.spacing * GridUnitsPerEm;
    // Strokes are drawn with round ends: they reach half their width beyond
    // their points.
    const double reach = TextStrokeWidth / 2 + TextMargin;

    std::string paths;
    Box box;
    double penX = 0, baseline = 0;
    bool lineStart = true;
    auto closeLine = [&] {
        box.add(0, baseline - TextAscent * GridUnitsPerEm);
        box.add(penX, baseline + TextDescent * GridUnitsPerEm);
    };
    for (char32_t character : characters) {
        if (character == '\n') {
            closeLine();
            penX = 0;
            baseline += lineHeight;
            lineStart = true;
            continue;
        }
        const int code = codeForCharacter(character);
        const GlyphRecord* record =
            code >= 0 ? &table[static_cast<std::size_t>(code - FirstCode)] : nullptr;
        if (record == nullptr || (*record)[0] <= 0) {
            notes.push_back("no glyph for " + characterName(character) + "; left out");
            continue;
        }
        if (!lineStart) penX += spacing;
        lineStart = false;
        const GlyphDrawing drawing = glyphDrawing(*record);
        PathPlacement placement;
        placement.dx = penX - OriginColumn;
        placement.dy = baseline - BaselineRow;
        if (drawsStrokes(drawing)) {
            paths += "<path d=\"";
            appendPathData(paths, drawing.pieces, placement);
            paths += "\"/>\n";
            // A curve lies within its control points: the box holds them all.
            for (const OutlinePiece& piece : drawing.pieces) {
                if (piece.kind == PieceKind::Move) continue;
                for (const OutlinePoint& point : piece.points) {
                    box.add(point.x + placement.dx - reach, point.y + placement.dy - reach);
                    box.add(point.x + placement.dx + reach, point.y + placement.dy + reach);
                }
            }
            // The point a stroke starts from.
            for (std::size_t i = 0; i + 1 < drawing.pieces.size(); ++i) {
                if (drawing.pieces[i].kind != PieceKind::Move ||
                    drawing.pieces[i + 1].kind == PieceKind::Move)
                    continue;
                const OutlinePoint& point = drawing.pieces[i].points.front();
                box.add(point.x + placement.dx - reach, point.y + placement.dy - reach);
                box.add(point.x + placement.dx + reach, point.y + placement.dy + reach);
            }
        }
        penX += std::clamp<int>((*record)[1], 0, 255);
    }
    closeLine();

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
