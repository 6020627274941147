/*
 * Sets a text in an outline font and returns it either as an SVG picture or as pen strokes in
 * millimetres. setTextSvg and setTextPaths both start from placeText, which decodes the text,
 * settles the em's size and finds the shift of each glyph that draws something. The first then
 * writes the shapes as curves and grows a box around them, while the second flattens them to
 * chords. Positions stay in grid units until output, where emSize / GridUnitsPerEm gives the
 * scale. textFontOf prepares the font beforehand, measuring the cap height that placeText may
 * scale by.
 */
#include "app/font/TextSetting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/Polylines.h"
#include "app/font/outline/TextLayout.h"
#include "base/Utf8.h"
#include "glyph/GridEm.h"

namespace fonted::font {

namespace {

constexpr double MaxLength = 1e6;
constexpr std::array<std::string_view, 6> Units{"px", "mm", "cm", "in", "pt", "pc"};
// How closely a glyph's curves are followed to measure its height, in grid
// units.
constexpr double MeasureTolerance = 0.01;

// The smallest rectangle around the points added, y downwards, so top is the least y. The flag
// lets the first point set all four sides; without it the initial zeros would pull (0, 0) into
// every box.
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

// The height of what a glyph draws; 0 when it draws nothing.
double drawnHeight(const OutlineGlyph& glyph) {
    // The infinities give way to the first point seen. With no points bottom stays below top and
    // the result is 0, as it also is for a purely horizontal stroke.
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    walkPolylines(
        glyph.pieces, MeasureTolerance,
        [&](const OutlinePoint& p) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        },
        [&](const OutlinePoint& p) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        });
    return bottom > top ? bottom - top : 0;
}

// An H that is absent or has no height falls through to the other capitals. Of an even number of
// heights the lower middle one is taken: with four, index (4 - 1) / 2 = 1.
double capHeightOf(const GlyphLookup& lookup) {
    if (const OutlineGlyph* h = lookup(U'H'); h != nullptr && drawnHeight(*h) > 0)
        return drawnHeight(*h);
    std::vector<double> heights;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        if (const OutlineGlyph* glyph = lookup(c); glyph != nullptr && drawnHeight(*glyph) > 0)
            heights.push_back(drawnHeight(*glyph));
    if (heights.empty()) return 0;
    std::sort(heights.begin(), heights.end());
    return heights[(heights.size() - 1) / 2];
}

// The glyphs that draw something, each where the layout puts it (grid units
// from the first line's origin, y downwards), and each line's advances.
struct SetGlyph {
    // Borrowed from the font's glyphs, not copied: the font must outlive the PlacedText.
    const std::vector<OutlinePiece>* pieces = nullptr;
    PathPlacement placement;
};

struct SetLine {
    double left = 0, right = 0, baseline = 0;
};

struct PlacedText {
    std::vector<SetGlyph> glyphs;
    std::vector<SetLine> lines;
    double emSize = 0; // the em, in `unit`
    std::string_view unit;
};

// Shared by both outputs, so picture and pen strokes agree on positions. Throws before anything is
// placed when the text cannot be decoded or the cap height cannot be met.
PlacedText placeText(const TextFont& font, std::string_view text, const TextLayout& layout,
                     std::vector<std::string>& notes) {
    std::u32string characters;
    if (!decodeUtf8(text, characters)) throw ToolError("the text is not valid UTF-8");
    PlacedText placed;
    placed.emSize = layout.emSize;
    placed.unit = layout.unit;
    if (layout.capHeight > 0) {
        if (!(font.capHeight > 0))
            throw ToolError("the font has no capitals to measure the cap height by");
        // Scales the em so that the capitals come out at the height asked for: with capitals 64
        // grid units high, a cap height of 10mm gives an em of 10 * 128 / 64 = 20mm.
        placed.emSize = layout.capHeight * GridUnitsPerEm / font.capHeight;
        placed.unit = layout.capUnit;
    }

    const LaidText laid = layOutText(characters, font.lookup, layout.lineHeight * GridUnitsPerEm,
                                     layout.spacing * GridUnitsPerEm);
    for (char32_t character : laid.missing)
        notes.push_back("no glyph for " + characterName(character) + "; left out");
    // The widest line must be known before any line can be shifted. With a widest line of 100
    // units, one of 60 moves right by 20 when centred and by 40 when aligned right.
    double widest = 0;
    for (const TextLine& line : laid.lines) widest = std::max(widest, line.end);
    for (const TextLine& line : laid.lines) {
        const double shift = layout.align == TextAlign::Left     ? 0
                             : layout.align == TextAlign::Center ? (widest - line.end) / 2
                                                                 : widest - line.end;
        // Recorded even for a line without strokes, so that blank lines and spaces still take up
        // room in the picture's box.
        placed.lines.push_back({shift, shift + line.end, line.baseline});
        for (const PlacedGlyph& glyph : line.glyphs) {
            if (!drawsStrokes(glyph.glyph->pieces)) continue;
            PathPlacement placement;
            // A glyph's points are measured from the drawing's own corner, so the font's origin
            // and baseline are taken off: with origin 10 and glyph.x 50, dx is 40 and a point at x
            // = 10 lands on 50.
            placement.dx = glyph.x + shift - font.origin;
            placement.dy = line.baseline - font.baseline;
            placed.glyphs.push_back({&glyph.glyph->pieces, placement});
        }
    }
    return placed;
}

// The group's style; `strokeWidth` in grid units.
void appendStrokeStyle(std::string& out, const TextLayout& layout, double strokeWidth) {
    // Leaves the group open for setTextSvg to close after the paths. The stroke-width attribute's
    // closing quote comes with the linecap text, so each branch must end inside an open quote.
    out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"";
    if (layout.hairline) {
        // Not scaled with the picture: the width is the page's.
        out += svgNumber(HairlineInches);
        out += "in\" vector-effect=\"non-scaling-stroke";
    } else {
        out += svgNumber(strokeWidth);
    }
    out += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
}

} // namespace

bool parseLength(std::string_view text, double& value, std::string_view& unit) {
    for (std::string_view candidate : Units) {
        // A bare unit without a number is passed over. No two units share an ending, so the first
        // match decides, and a bad number after it can return false at once.
        if (text.size() <= candidate.size() || !text.ends_with(candidate)) continue;
        const std::string_view number = text.substr(0, text.size() - candidate.size());
        double parsed = 0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
        // The number must fill everything before the unit, so "10 mm" fails on its space. On
        // failure value and unit are left untouched.
        if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return false;
        if (!std::isfinite(parsed) || !(parsed > 0) || parsed > MaxLength) return false;
        value = parsed;
        // Views the constant in Units rather than the caller's text, so it stays valid after that
        // text is gone.
        unit = candidate;
        return true;
    }
    return false;
}

double millimetresPer(std::string_view unit) {
    if (unit == "mm") return 1;
    if (unit == "cm") return 10;
    if (unit == "in") return 25.4;
    if (unit == "pt") return 25.4 / 72;
    if (unit == "pc") return 25.4 / 6;
    return 25.4 / 96; // px
}

TextFont textFontOf(const GlyphTable& table) {
    return textFontOf(drawFont(table));
}

TextFont textFontOf(OutlineFont drawn) {
    TextFont font;
    // The drawing lives on the heap, so its address holds when the TextFont is moved and the
    // lookup built on it keeps working. The lookup must be set before capHeightOf, which calls it.
    const OutlineFont& kept =
        *font.fonts.emplace_back(std::make_unique<OutlineFont>(std::move(drawn)));
    font.lookup = glyphsByCode(kept);
    font.origin = kept.origin;
    font.baseline = kept.baseline;
    font.capHeight = capHeightOf(font.lookup);
    return font;
}

std::string setTextSvg(const TextFont& font, std::string_view text, const TextLayout& layout,
                       std::vector<std::string>& notes) {
    const PlacedText placed = placeText(font, text, layout, notes);
    const double perUnit = placed.emSize / GridUnitsPerEm;
    // Grid units to a pixel of the picture: a width given on the page
    // becomes one in the picture's own units.
    const double unitsPerPixel = millimetresPer("px") / (perUnit * millimetresPer(placed.unit));
    // A hairline wins over a given width. Its value here, 0.096px in grid units, serves the box
    // alone, since the style writes the width in inches.
    const double strokeWidth = layout.hairline ? HairlineInches * 96 * unitsPerPixel
                               : layout.strokeWidth > 0
                                   ? layout.strokeWidth * millimetresPer(layout.strokeUnit) /
                                         millimetresPer("px") * unitsPerPixel
                                   : TextStrokeWidth;
    // Strokes are drawn with round ends: they reach half their width beyond
    // their points.
    const double reach = strokeWidth / 2 + TextMargin;

    // The paths are collected apart from the output because the viewBox, written ahead of them,
    // depends on the finished box.
    std::string paths;
    Box box;
    for (const SetGlyph& glyph : placed.glyphs) {
        const std::vector<OutlinePiece>& pieces = *glyph.pieces;
        const PathPlacement& placement = glyph.placement;
        paths += "<path d=\"";
        appendPathData(paths, pieces, placement);
        paths += "\"/>\n";
        // Two opposite corners are enough to take in the square around a point. Moves that no
        // stroke follows are not counted, as they leave no ink.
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
    for (const SetLine& line : placed.lines) {
        box.add(line.left, line.baseline - TextAscent * GridUnitsPerEm);
        box.add(line.right, line.baseline + TextDescent * GridUnitsPerEm);
    }

    // Rounding goes outwards, so it never cuts into the box: a line with its baseline at 0 spans
    // -102.4 to 25.6 and gives top -103 and height 129. The minimum of 1 avoids a viewBox of zero
    // size, which SVG does not render.
    const double left = std::floor(box.left), top = std::floor(box.top);
    const double width = std::max(std::ceil(box.right) - left, 1.0);
    const double height = std::max(std::ceil(box.bottom) - top, 1.0);

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    // Size and viewBox differ by the factor perUnit in both directions, which gives the em its
    // requested length without distortion.
    out += svgNumber(width * perUnit);
    out += placed.unit;
    out += "\" height=\"";
    out += svgNumber(height * perUnit);
    out += placed.unit;
    out += "\" viewBox=\"";
    out += svgNumber(left);
    out += ' ';
    out += svgNumber(top);
    out += ' ';
    out += svgNumber(width);
    out += ' ';
    out += svgNumber(height);
    out += "\">\n";
    appendStrokeStyle(out, layout, strokeWidth);
    out += paths;
    out += "</g>\n</svg>\n";
    return out;
}

std::vector<PenPath> setTextPaths(const TextFont& font, std::string_view text,
                                  const TextLayout& layout, double tolerance,
                                  std::vector<std::string>& notes) {
    const PlacedText placed = placeText(font, text, layout, notes);
    // Millimetres to a grid unit. The tolerance is divided by it because the curves are flattened
    // in grid units: at 0.5, a tolerance of 0.1mm becomes 0.2 units.
    const double mm = placed.emSize / GridUnitsPerEm * millimetresPer(placed.unit);
    std::vector<PenPath> paths;
    for (const SetGlyph& glyph : placed.glyphs) {
        const PathPlacement& at = glyph.placement;
        auto onPaper = [&](const OutlinePoint& p) {
            // The y is negated after the shift, so a point 10 units below the first baseline at
            // 0.5mm a unit lands at -5mm.
            return OutlinePoint{(p.x + at.dx) * mm, -(p.y + at.dy) * mm};
        };
        walkPolylines(
            *glyph.pieces, tolerance / mm,
            [&](const OutlinePoint& p) { paths.push_back({{onPaper(p)}}); },
            [&](const OutlinePoint& p) { paths.back().points.push_back(onPaper(p)); });
    }
    return paths;
}

} // namespace fonted::font
