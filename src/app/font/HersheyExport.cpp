/*
 * Builds the text of a .jhf font from a glyph table and collects in `notes` whatever did not come
 * through whole. Each drawing is flattened to polylines, shifted so that its origin sits on the
 * left margin, rounded to whole units and strung together as character pairs, which appendRecord
 * puts behind the number and count. Missing, clamped and cut codes are gathered during the loop
 * and become one note each after it.
 */
#include "app/font/HersheyExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphDrawing.h"
#include "app/font/GridEm.h"
#include "app/font/HersheyImport.h"
#include "app/font/Polylines.h"

namespace fonted::font {

namespace {

constexpr int GridPerUnit = GridUnitsPerEm / HersheyUnitsPerEm;
static_assert(GridPerUnit * HersheyUnitsPerEm == GridUnitsPerEm);
constexpr double FlatteningTolerance = GridPerUnit / 2.0; // half a unit, in grid units
constexpr int LastHersheyCode = 126;
// ' ' is not a coordinate: with 'R' after it, it lifts the pen.
constexpr int MinCoordinate = '!' - HersheyOrigin;
// The range is -49 to 44, so a glyph has less room to the right and below than to the left and
// above.
constexpr int MaxCoordinate = '~' - HersheyOrigin;
constexpr int MaxVertices = 999; // the count has three columns

char coordinate(int value) {
    return static_cast<char>(HersheyOrigin + std::clamp(value, MinCoordinate, MaxCoordinate));
}

int unitsOf(double gridUnits) {
    // In the default rounding mode halves go to the even neighbour: 2 grid units are 0.5 and give
    // 0, 6 are 1.5 and give 2.
    return static_cast<int>(std::nearbyint(gridUnits / double{GridPerUnit}));
}

struct HersheyPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const HersheyPoint&, const HersheyPoint&) = default;
};

// A whole number right-aligned in a field of `columns` (wider when it
// needs more).
void appendField(std::string& out, int value, std::size_t columns) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < columns) out.append(columns - length, ' ');
    out.append(digits, length);
}

// The count covers the margin pair and the pen lifts too: an empty record counts 1, a glyph of one
// two-point stroke 3.
void appendRecord(std::string& out, int number, const std::string& pairs) {
    appendField(out, number, 5);
    appendField(out, static_cast<int>(pairs.size() / 2), 3);
    out += pairs;
    out += '\n';
}

} // namespace

std::string exportHersheyFont(const GlyphTable& table, std::vector<std::string>& notes) {
    std::string out;
    std::string missing, clamped, cut;
    auto list = [](std::string& codes, int code) {
        codes += (codes.empty() ? "" : ", ") + codeName(code);
    };
    for (int code = FirstCode; code <= LastHersheyCode; ++code) {
        const GlyphRecord& glyph = table[static_cast<std::size_t>(code - FirstCode)];
        if (glyph[0] <= 0) {
            list(missing, code);
            // The braces make a string of two characters, "RR"; in parentheses the first 'R' would
            // be taken as a length of 82.
            appendRecord(out, code, std::string{HersheyOrigin, HersheyOrigin});
            continue;
        }
        const GlyphDrawing drawing = glyphDrawing(glyph);
        if (!drawing.complete)
            notes.push_back("code " + codeName(code) +
                            ": the editor does not draw it in full; exported as far as it draws");
        const int advance = static_cast<int>(
            std::nearbyint(std::clamp<int>(glyph[1], 0, GridLast) / double{GridPerUnit}));
        // The right margin is reckoned from the left one, so their distance is the advance even
        // when it is odd: 21 gives -10 and 11.
        const int left = -(advance / 2);
        const int right = left + advance;
        std::string pairs{coordinate(left), coordinate(right)};
        bool outside = false;
        for (const Polyline& polyline : toPolylines(drawing.pieces, FlatteningTolerance)) {
            std::vector<HersheyPoint> points;
            for (const OutlinePoint& point : polyline) {
                // Rounded to the nearest unit: at the grid's last row or
                // column that is the unit just beyond it, which the import
                // cuts back at the edge.
                const int x = left + unitsOf(point.x - OriginColumn);
                const int y = HersheyBaseline + unitsOf(point.y - BaselineRow);
                outside = outside || x < MinCoordinate || x > MaxCoordinate || y < MinCoordinate ||
                          y > MaxCoordinate;
                const HersheyPoint next{std::clamp(x, MinCoordinate, MaxCoordinate),
                                        std::clamp(y, MinCoordinate, MaxCoordinate)};
                // Neighbouring points that round to the same unit are merged; a polyline left with
                // fewer than two points has no segment to draw and is skipped.
                if (points.empty() || !(points.back() == next)) points.push_back(next);
            }
            if (points.size() < 2) continue;
            std::string stroke;
            if (pairs.size() > 2) stroke += " R";
            for (const HersheyPoint& point : points) {
                stroke += coordinate(point.x);
                stroke += coordinate(point.y);
            }
            // Tested with the whole stroke before any of it is kept, so the record ends on a
            // complete stroke; the strokes after it are dropped too. At 990 pairs, 8 points and
            // their pen lift make 999 and fit, 9 points do not.
            if ((pairs.size() + stroke.size()) / 2 > MaxVertices) {
                list(cut, code);
                break;
            }
            pairs += stroke;
        }
        if (outside) list(clamped, code);
        appendRecord(out, code, pairs);
    }
    if (!missing.empty())
        notes.push_back("codes without a glyph, written as empty records of no width: " + missing);
    if (!clamped.empty())
        notes.push_back("points beyond the format's coordinates, brought to its edge: " + clamped);
    if (!cut.empty()) notes.push_back("glyphs cut short at 999 vertices: " + cut);
    int later = 0;
    for (int k = LastHersheyCode + 1 - FirstCode; k < FileGlyphCount; ++k)
        if (table[static_cast<std::size_t>(k)][0] > 0) ++later;
    if (later > 0)
        notes.push_back(std::to_string(later) + (later == 1 ? " glyph" : " glyphs") +
                        " of the codes 127 to 155 not written (the format holds 32 to 126)");
    return out;
}

} // namespace fonted::font
