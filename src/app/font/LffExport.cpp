/*
 * Writes a glyph table as .lff text in three steps. exportGlyph turns each record into finished
 * lines and measures how far right they reach; the letter and word spacing are then chosen from
 * those measures and the width bytes; only then can the header, which holds both spacings, be
 * written with the glyphs under it. Widths and spacings stay in whole grid units until they are
 * written, so they compare exactly.
 */
#include "app/font/LffExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphDrawing.h"
#include "app/font/GridEm.h"
#include "app/font/LffImport.h"
#include "app/font/Polylines.h"
#include "app/font/SvgPathData.h"
#include "base/Utf8.h"

namespace fonted::font {

namespace {

constexpr double UnitsPerGrid = static_cast<double>(LffUnitsPerEm) / GridUnitsPerEm;
constexpr double FlatteningTolerance = 0.1; // grid units
constexpr int SkippedCode = 127;
constexpr int SpaceCode = 32;
constexpr int DefaultWordSpacing = 72; // grid units: 6.75 units

// A number as the format writes it: at most six decimals, no trailing zeros,
// -0 as 0.
void appendLffNumber(std::string& out, double value) {
    // For a finite value six decimals always bring a point, where the stripping of zeros stops:
    // 10.000000 becomes "10." and then 10, not 1. Whole grid units need five decimals at most and
    // lose nothing.
    char text[TextForFixedNumbers];
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    while (end != text && end[-1] == '0') --end;
    if (end != text && end[-1] == '.') --end;
    if (end - text == 2 && text[0] == '-' && text[1] == '0') {
        out += '0';
        return;
    }
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string lffNumber(double value) {
    std::string out;
    appendLffNumber(out, value);
    return out;
}

struct ExportedGlyph {
    int code = 0;
    int width = 0;
    std::vector<std::string> lines;
    bool draws = false;
    int rightmost = 0; // grid units right of the origin, as the importer will find it
};

ExportedGlyph exportGlyph(const GlyphRecord& record, int code, std::vector<std::string>& notes) {
    ExportedGlyph glyph;
    glyph.code = code;
    glyph.width = std::clamp<int>(record[1], 0, GridLast);
    const GlyphDrawing drawing = glyphDrawing(record);
    if (!drawing.complete)
        notes.push_back("code " + codeName(code) +
                        ": the editor does not draw it in full; exported as far as it draws");
    // Starts below every number, so a glyph lying wholly left of the origin gets a negative
    // rightmost point and not 0.
    double rightmost = -HUGE_VAL;
    for (const Polyline& polyline : toPolylines(drawing.pieces, FlatteningTolerance)) {
        std::string line;
        for (const OutlinePoint& point : polyline) {
            if (!line.empty()) line += ';';
            const std::size_t xAt = line.size();
            appendLffNumber(line, (point.x - OriginColumn) * UnitsPerGrid);
            // The rightmost point as the importer reads it: x as written.
            double x = 0;
            std::from_chars(line.data() + xAt, line.data() + line.size(), x);
            rightmost = std::max(rightmost, x);
            line += ',';
            // Subtracted the other way round from x, because rows grow downwards and the format's
            // y upwards: 16 rows above the baseline give 1.5.
            appendLffNumber(line, (BaselineRow - point.y) * UnitsPerGrid);
        }
        glyph.lines.push_back(std::move(line));
    }
    glyph.draws = !glyph.lines.empty();
    // Back to whole grid units, the measure of the width byte: a written x of 3.75 gives 40.
    if (glyph.draws) glyph.rightmost = static_cast<int>(std::nearbyint(rightmost / UnitsPerGrid));
    return glyph;
}

// The value most of the counts hold (the smallest of equals); `fallback`
// when there are none.
int mostCommon(const std::map<int, int>& counts, int fallback) {
    // The map runs through its values in ascending order and only a greater count replaces the
    // best so far: with 5 and 7 counted twice each, the answer is 5.
    int best = fallback, most = 0;
    for (const auto& [value, count] : counts)
        if (count > most) {
            best = value;
            most = count;
        }
    return best;
}

} // namespace

std::string exportLffFont(const GlyphTable& table, std::string_view fontName,
                          std::vector<std::string>& notes) {
    std::vector<ExportedGlyph> glyphs;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[static_cast<std::size_t>(k)];
        if (record[0] <= 0) continue;
        const int code = k + FirstCode;
        if (code == SkippedCode) {
            notes.push_back("code " + codeName(code) +
                            ": not written (.lff fonts are read for "
                            "the codes 32 to 126 and 128 to 155)");
            continue;
        }
        glyphs.push_back(exportGlyph(record, code, notes));
    }

    std::map<int, int> spacings, blanks;
    int space = -1;
    for (const ExportedGlyph& glyph : glyphs) {
        // Each drawn glyph votes for the spacing that would give its width: width 46 with its
        // rightmost point at 40 votes for 6. One narrower than its strokes would need a negative
        // spacing and has no vote.
        if (glyph.draws && glyph.width >= glyph.rightmost)
            ++spacings[glyph.width - glyph.rightmost];
        if (!glyph.draws) ++blanks[glyph.width];
        // Stays at -1 when the table has no space or the space draws something; the blank glyphs'
        // widths then decide.
        if (glyph.code == SpaceCode && !glyph.draws) space = glyph.width;
    }
    const int letterSpacing = mostCommon(spacings, 0);
    const int wordSpacing = space >= 0 ? space : mostCommon(blanks, DefaultWordSpacing);
    std::string differ;
    int differing = 0;
    for (const ExportedGlyph& glyph : glyphs) {
        const int given = glyph.draws ? glyph.rightmost + letterSpacing : wordSpacing;
        if (given == glyph.width) continue;
        ++differing;
        differ += (differing > 1 ? ", " : "") + codeName(glyph.code);
    }
    if (differing > 0)
        notes.push_back(std::to_string(differing) +
                        (differing == 1 ? " glyph's advance is" : " glyphs' advances are") +
                        " not kept (an .lff glyph's advance is its rightmost point plus the "
                        "letter spacing, a blank one's the word spacing): " +
                        differ);

    std::string name(fontName);
    // A line break in the name would end the comment line and leave the rest to be read as a line
    // of its own.
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    std::string out;
    out += "# Format:            LibreCAD Font 1\n";
    out += "# Creator:           fonted-font\n";
    out += "# Name:              " + name + "\n";
    out += "# Encoding:          UTF-8\n";
    out += "# LetterSpacing:     " + lffNumber(letterSpacing * UnitsPerGrid) + "\n";
    out += "# WordSpacing:       " + lffNumber(wordSpacing * UnitsPerGrid) + "\n";
    out += "# LineSpacingFactor: 1\n";
    for (const ExportedGlyph& glyph : glyphs) {
        const char32_t character = characterForCode(glyph.code);
        // The header: the character's code in at least four hexadecimal digits.
        char hex[8];
        // Eight places hold any 32-bit value. to_chars writes small letters and no leading zeros,
        // hence the filling and the capitals below: 0x41 becomes 0041, 0xe9 becomes 00E9.
        const char* end =
            std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(character), 16).ptr;
        out += "\n[";
        out.append(4 - std::min<std::ptrdiff_t>(end - hex, 4), '0');
        for (const char* c = hex; c != end; ++c)
            out += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
        out += ']';
        if (glyph.code != SpaceCode) {
            out += ' ';
            appendUtf8(out, character);
        }
        out += '\n';
        // A blank glyph has no lines; its header alone stands for it, and its advance is the word
        // spacing.
        for (const std::string& line : glyph.lines) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

} // namespace fonted::font
