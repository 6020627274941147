/*
 * Carries an outline font into the glyph table. encodeFont takes one placement for the whole font,
 * then moves each present glyph through the same steps: points onto the grid, fitting, encoding,
 * copying into its record. Where the font asks for it, the width is then measured from the
 * finished record. What each step reports is gathered into at most one note a glyph, worded by the
 * small text helpers.
 */
#include "app/font/outline/FontPlacement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/GlyphEncoder.h"
#include "app/font/outline/Polylines.h"
#include "app/font/outline/StrokeClipping.h"

namespace fonted::font {

namespace {

// A number with two decimals between two texts, as the notes give it: at
// most `limit` characters.
std::string twoDecimals(std::string_view before, double value, std::string_view after,
                        std::size_t limit) {
    char digits[512]; // the longest double in fixed notation, with room to spare
    const char* end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    std::string text(before);
    text.append(digits, static_cast<std::size_t>(end - digits));
    text += after;
    // The cut comes off the end, so a very long number loses the text after it first.
    if (text.size() > limit) text.resize(limit);
    return text;
}

std::string ems(double gridUnits) {
    // The unit takes 3 of the 31 characters, which leaves 28 for the number.
    return twoDecimals("", gridUnits / GridUnitsPerEm, " em", 31);
}

std::string strokes(int count) {
    return std::to_string(count) + (count == 1 ? " stroke" : " strokes");
}

std::string describeSimplification(const EncodedGlyph& glyph) {
    std::string line = "simplified from " + std::to_string(glyph.bytesBefore) + " to " +
                       std::to_string(glyph.bytes.size()) + " bytes";
    if (glyph.curvesFlattened) line += ", curves flattened";
    if (glyph.strokesDropped > 0) line += ", " + strokes(glyph.strokesDropped) + " left out";
    return line + twoDecimals(", error ", glyph.error, " grid units", 63);
}

// How closely the rightmost point of a curve is found, in grid units.
constexpr double CurveTolerance = 0.1;

// The width byte that puts the next glyph the spacing beyond the rightmost
// point the glyph draws, or the blank advance when it draws nothing.
int widthFromDrawing(const GlyphRecord& record, double spacing, double blank) {
    // The drawing is read back from the encoded record, not from the source outline, so the width
    // fits what is stored after any cutting or simplification.
    const GlyphDrawing drawing = glyphDrawing(record);
    double rightmost = -1;
    bool draws = false;
    auto visit = [&](const OutlinePoint& point) {
        // The first point replaces the starting -1 whatever its value, so a glyph that lies wholly
        // at negative columns is still measured correctly.
        rightmost = draws ? std::max(rightmost, point.x) : point.x;
        draws = true;
    };
    walkPolylines(drawing.pieces, CurveTolerance, visit, visit);
    // The origin column is taken off because widths count from the origin: a rightmost point 20.4
    // columns past it with a spacing of 3 gives 23.
    const double width = draws ? std::nearbyint(rightmost - OriginColumn) + spacing : blank;
    return static_cast<int>(std::clamp(width, 0.0, double{GridLast}));
}

} // namespace

FontPlacement placeFont(const OutlineFont& font) {
    FontPlacement placement;
    // An em of zero or less would divide by zero or mirror the font, so such a font keeps its own
    // units.
    placement.scale = font.unitsPerEm > 0 ? GridUnitsPerEm / font.unitsPerEm : 1;
    placement.baseline = font.baseline;
    placement.origin = font.origin;
    return placement;
}

void encodeFont(OutlineFont font, GlyphTable& table, std::vector<std::string>& notes,
                const std::array<char32_t, FileGlyphCount>* characters) {
    // Clearing the whole table first is what leaves skipped glyphs, and any record past the loop's
    // end, with a length of 0.
    for (GlyphRecord& record : table) record.fill(0);
    const FontPlacement placement = placeFont(font);
    // Only y is used here, so the x passed in does not matter.
    const double emTop = onGrid(placement, {0, font.emTop}).y;
    const double emBottom = onGrid(placement, {0, font.emBottom}).y;
    for (int k = 0; k < FileGlyphCount; ++k) {
        OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(k)];
        if (!glyph.present) continue;
        // The font was passed by value, so its pieces can be moved out without touching the
        // caller's.
        std::vector<OutlinePiece> pieces = std::move(glyph.pieces);
        for (OutlinePiece& piece : pieces)
            for (OutlinePoint& point : piece.points) point = onGrid(placement, point);
        const double advance = glyph.advance * placement.scale;
        // The min and max keep the box's sides in order whichever way the source's y runs, and let
        // a negative advance extend the box to the left of the origin.
        const GridBox emBox{OriginColumn + std::min(advance, 0.0), std::min(emTop, emBottom),
                            OriginColumn + std::max(advance, 0.0), std::max(emTop, emBottom)};
        // A font exported from the grid has nothing stray: its strokes are
        // the grid's own, wherever they lie.
        const ClippedGlyph fitted =
            fitToGrid(std::move(pieces), emBox, font.commandForCommand ? HUGE_VAL : GridUnitsPerEm);
        const EncodedGlyph encoded = encodeGlyph(fitted.pieces, advance, font.commandForCommand);
        GlyphRecord& record = table[static_cast<std::size_t>(k)];
        // Element 0 holds the number of bytes, so the bytes start at element 1, where the first of
        // them is the width.
        record[0] = static_cast<std::int16_t>(encoded.bytes.size());
        for (std::size_t i = 0; i < encoded.bytes.size(); ++i) record[i + 1] = encoded.bytes[i];
        // This must follow the copy above, since the measuring decodes the record; it then
        // replaces the width that came from the advance.
        if (font.advanceFromDrawing)
            record[1] = static_cast<std::int16_t>(
                widthFromDrawing(record, std::nearbyint(font.letterSpacing * placement.scale),
                                 std::nearbyint(font.wordSpacing * placement.scale)));

        std::vector<std::string> parts;
        if (fitted.strokesLeftOut > 0)
            parts.push_back(strokes(fitted.strokesLeftOut) + " left out, " + ems(fitted.leftOutBy) +
                            " " + fitted.leftOutSide + " the em box");
        if (fitted.strokesCut > 0)
            parts.push_back(strokes(fitted.strokesCut) + " cut at the grid's edge, " +
                            ems(fitted.cutBy) + " " + fitted.cutSide + " it");
        // The half unit of slack keeps rounding out of the notes: an advance of -0.3 is kept as 0
        // without a word, while -0.6 is reported.
        if (advance > GridLast + 0.5 || advance < -0.5)
            parts.push_back("advance " + ems(advance) + " kept as " +
                            ems(std::clamp(advance, 0.0, double{GridLast})));
        if (encoded.simplified) parts.push_back(describeSimplification(encoded));
        if (parts.empty()) continue;
        // The table index and the character array both count from 0, so index 33 is named as code
        // 65.
        std::string line =
            "code " +
            (characters != nullptr
                 ? codeName(k + FirstCode, (*characters)[static_cast<std::size_t>(k)])
                 : codeName(k + FirstCode)) +
            ": ";
        for (std::size_t i = 0; i < parts.size(); ++i) line += (i > 0 ? "; " : "") + parts[i];
        notes.push_back(line);
    }
}

} // namespace fonted::font
