// Hershey fonts in the .jhf text form. Each glyph is one record: a 5-column
// number, a 3-column vertex count, then that many pairs of characters, each
// coordinate being the character's code minus 'R' (x to the right, y
// downwards). The first pair is the left and right margin; the pair " R"
// lifts the pen. A record may go on over several lines. The glyphs stand in
// character order from the space on.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/Polylines.h"
#include "glyph/GridEm.h"

namespace fonted::font {

namespace {

// The measures of every Hershey font: 32 units to the em, the em box from
// y = -16 to 16 (y = 0 being the 'R' of the coordinates) and the baseline
// on y = 9, where the letters of the text fonts stand.
constexpr int HersheyUnitsPerEm = 32;
constexpr int HersheyEmTop = -16;
constexpr int HersheyEmBottom = 16;
constexpr int HersheyBaseline = 9;
// Coordinates are characters ' ' to '~' less 'R'.
constexpr char HersheyOrigin = 'R';

constexpr int NumberColumns = 5;
constexpr int CountColumns = 3;
constexpr int HersheyCodes = 95; // the space to '~'
constexpr int Origin = HersheyOrigin;

struct Lines {
    std::string_view text;
    std::size_t next = 0;
    int number = 0; // of the line last taken

    bool done() const { return next >= text.size(); }
    std::string_view take() {
        const std::size_t end = text.find('\n', next);
        std::string_view line = text.substr(next, end == std::string_view::npos ? end : end - next);
        next = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        return line;
    }
};

// A right-aligned whole number in a fixed field; -1 when it is not one.
int fieldNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return -1;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

// A Hershey font's first record: after blank lines, a line of the record's
// number (5 columns), its vertex count (3 columns) and coordinate
// characters.
bool recogniseHershey(std::string_view text) {
    Lines lines{text};
    while (!lines.done()) {
        const std::string_view line = lines.take();
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        if (line.size() < NumberColumns + CountColumns) return false;
        if (fieldNumber(line.substr(0, NumberColumns)) < 0) return false;
        if (fieldNumber(line.substr(NumberColumns, CountColumns)) < 1) return false;
        for (char c : line.substr(NumberColumns + CountColumns))
            if (c < ' ' || c > '~') return false;
        return true;
    }
    return false;
}

// Reading. The font in Hershey units, each glyph's origin at its left margin, for the
// codes 32 to 126 (the records after the 95th are left out, and a note says
// so). Throws ToolError, naming the line, on a record that is not well formed
// and on a file without records.
OutlineFont readHersheyFont(std::string_view text, const std::string& fileName,
                            std::vector<std::string>& notes) {
    OutlineFont font;
    font.unitsPerEm = HersheyUnitsPerEm;
    font.baseline = HersheyBaseline;
    font.emTop = HersheyEmTop;
    font.emBottom = HersheyEmBottom;
    Lines lines{text};
    int records = 0;
    while (!lines.done()) {
        std::string_view line = lines.take();
        if (line.find_first_not_of(' ') == std::string_view::npos) continue; // blank line
        const int firstLine = lines.number;
        auto broken = [&](const std::string& why) {
            return ToolError(fileName + ": line " + std::to_string(firstLine) +
                             ": broken glyph record: " + why);
        };
        if (line.size() < NumberColumns + CountColumns)
            throw broken("shorter than its number and count");
        if (fieldNumber(line.substr(0, NumberColumns)) < 0)
            throw broken("the number is not a number");
        const int count = fieldNumber(line.substr(NumberColumns, CountColumns));
        if (count < 1) throw broken("the vertex count is not a number of at least 1");

        // The pairs, joined over as many lines as the count needs.
        std::string pairs(line.substr(NumberColumns + CountColumns));
        const std::size_t wanted = 2 * static_cast<std::size_t>(count);
        while (pairs.size() < wanted && !lines.done()) pairs += lines.take();
        if (pairs.size() < wanted) throw broken("the file ends inside the record");
        // Spaces after the last pair are not part of it.
        if (pairs.size() > wanted && pairs.find_first_not_of(' ', wanted) == std::string::npos)
            pairs.resize(wanted);
        if (pairs.size() > wanted) throw broken("more characters than its vertex count says");
        for (char c : pairs)
            if (c < ' ' || c > '~') throw broken("a character outside the coordinate range");

        ++records;
        if (records > HersheyCodes) continue;
        OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(records - 1)];
        glyph.present = true;
        const int left = pairs[0] - Origin;
        const int right = pairs[1] - Origin;
        glyph.advance = right - left;
        bool penDown = false;
        for (std::size_t i = 2; i < wanted; i += 2) {
            if (pairs[i] == ' ') {
                if (pairs[i + 1] != 'R')
                    throw broken("a pair starting with a space is not the pen-up \" R\"");
                penDown = false;
                continue;
            }
            const OutlinePoint point{static_cast<double>(pairs[i] - Origin - left),
                                     static_cast<double>(pairs[i + 1] - Origin)};
            if (!penDown) {
                glyph.pieces.push_back(OutlinePiece{PieceKind::Move, {point}});
                penDown = true;
            } else {
                if (glyph.pieces.back().kind != PieceKind::Lines)
                    glyph.pieces.push_back(OutlinePiece{PieceKind::Lines, {}});
                glyph.pieces.back().points.push_back(point);
            }
        }
    }
    if (records == 0) throw ToolError(fileName + ": no glyph records");
    if (records > HersheyCodes) {
        const int left = records - HersheyCodes;
        notes.push_back(fileName + ": " + std::to_string(left) +
                        (left == 1 ? " glyph after the first 95 (codes 32 to 126) is"
                                   : " glyphs after the first 95 (codes 32 to 126) are") +
                        " not imported");
    }
    return font;
}

// Writing. A font file's outline as a Hershey font: one record a line for
// each of the codes 32 to 126, in order, numbered with the code. The grid is
// taken back to Hershey units (4 grid units to the unit, GridEm.h), curves
// flattened within half a unit and every point rounded to whole units; each
// glyph's left and right bounds lie either side of 'R', their distance its
// advance. A code without a glyph gets an empty record of no width (the
// importer reads the glyphs by their place), and a note says so, as it does
// for the codes from 127 on, which the format leaves out.
constexpr int GridPerUnit = GridUnitsPerEm / HersheyUnitsPerEm;
static_assert(GridPerUnit * HersheyUnitsPerEm == GridUnitsPerEm);
constexpr double FlatteningTolerance = GridPerUnit / 2.0; // half a unit, in grid units
constexpr int LastHersheyCode = 126;
// ' ' is not a coordinate: with 'R' after it, it lifts the pen.
constexpr int MinCoordinate = '!' - HersheyOrigin;
constexpr int MaxCoordinate = '~' - HersheyOrigin;
constexpr int MaxVertices = 999; // the count has three columns

char coordinate(int value) {
    return static_cast<char>(HersheyOrigin + std::clamp(value, MinCoordinate, MaxCoordinate));
}

int unitsOf(double gridUnits) {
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

void appendRecord(std::string& out, int number, const std::string& pairs) {
    appendField(out, number, 5);
    appendField(out, static_cast<int>(pairs.size() / 2), 3);
    out += pairs;
    out += '\n';
}

std::string writeHersheyFont(const OutlineFont& font, std::string_view, Notes& notes) {
    std::string out;
    std::string missing, clamped, cut;
    auto list = [](std::string& codes, int code) {
        codes += (codes.empty() ? "" : ", ") + codeName(code);
    };
    for (int code = FirstCode; code <= LastHersheyCode; ++code) {
        const OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(code - FirstCode)];
        if (!glyph.present) {
            list(missing, code);
            appendRecord(out, code, std::string{HersheyOrigin, HersheyOrigin});
            continue;
        }
        const int advance = static_cast<int>(std::nearbyint(glyph.advance / double{GridPerUnit}));
        const int left = -(advance / 2);
        const int right = left + advance;
        std::string pairs{coordinate(left), coordinate(right)};
        bool outside = false;
        for (const Polyline& polyline : toPolylines(glyph.pieces, FlatteningTolerance)) {
            std::vector<HersheyPoint> points;
            for (const OutlinePoint& point : polyline) {
                // Rounded to the nearest unit: at the grid's last row or
                // column that is the unit just beyond it, which the import
                // cuts back at the edge.
                const int x = left + unitsOf(point.x - font.origin);
                const int y = HersheyBaseline + unitsOf(point.y - font.baseline);
                outside = outside || x < MinCoordinate || x > MaxCoordinate || y < MinCoordinate ||
                          y > MaxCoordinate;
                const HersheyPoint next{std::clamp(x, MinCoordinate, MaxCoordinate),
                                        std::clamp(y, MinCoordinate, MaxCoordinate)};
                if (points.empty() || !(points.back() == next)) points.push_back(next);
            }
            if (points.size() < 2) continue;
            std::string stroke;
            if (pairs.size() > 2) stroke += " R";
            for (const HersheyPoint& point : points) {
                stroke += coordinate(point.x);
                stroke += coordinate(point.y);
            }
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
        if (font.glyphs[static_cast<std::size_t>(k)].present) ++later;
    if (later > 0)
        notes.push_back(std::to_string(later) + (later == 1 ? " glyph" : " glyphs") +
                        " of the codes 127 to 155 not written (the format holds 32 to 126)");
    return out;
}

} // namespace

extern const Format HersheyFormat;
const Format HersheyFormat{
    .name = "hershey",
    .extension = ".jhf",
    .read = readHersheyFont,
    .write = writeHersheyFont,
    .holds = [](int code) { return code <= LastHersheyCode; },
    .leftOut = "",
    .importHelp = "Convert a Hershey font (.jhf) into a font file: codes 32 to 126 from its first "
                  "95 glyphs",
    .sourceHelp = "Hershey font, .jhf text",
    .exportHelp = "Write a font file's codes 32 to 126 as a Hershey font (.jhf)",
    .targetHelp = ".jhf font to write",
    .importManual = R"troff(Convert the Hershey font
.I IN
(the
.B .jhf
text format) into the font file
.IR OUT :
codes 32 to 126 from its first 95 glyphs.
Glyphs after the first 95 are not imported, and the tool says how many.
)troff",
    .exportManual = R"troff(Write the codes 32 to 126 of the font file
.I IN
as the Hershey font
.IR OUT ,
one record a line in code order: curves flattened within half a Hershey
unit, every point rounded to whole units, each glyph's left and right bounds
from its advance.
A code without a glyph gets an empty record of no width; the codes from 127
on are left out, with a note.
)troff",
    .recognises = recogniseHershey,
    .title = "a Hershey font (.jhf)",
};

} // namespace fonted::font
