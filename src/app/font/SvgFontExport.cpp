/*
 * Turns a glyph table into the text of an SVG font. exportSvgFont writes the font's header
 * elements once, then goes through the table in code order, has glyphDrawing turn each record into
 * pieces and appends those as path data. One placement, shared by all glyphs, moves the grid to
 * the font's origin and turns it upside down about the baseline. The mark on the font element is
 * what lets the importer take each path command as one glyph command.
 */
#include "app/font/SvgFontExport.h"

#include <algorithm>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphDrawing.h"
#include "app/font/GridEm.h"
#include "app/font/SvgFontFormat.h"
#include "app/font/SvgPathData.h"
#include "app/font/XmlText.h"

namespace fonted::font {

namespace {

// Grid units per em of an exported font, and where its em box lies: the
// grid's own (GridEm.h), the baseline at y = 0 and the origin at x = 0.
constexpr int ExportUnitsPerEm = GridUnitsPerEm;
constexpr int ExportAscent = BaselineRow;
// The baseline splits the grid's 255 units: with row 176 as the baseline, 176 lie above it and 255
// - 176 = 79 below.
constexpr int ExportDescent = GridLast - BaselineRow;

// An XML name for the font's id: letters, digits, '-', '_' and '.', not
// starting with a digit, '-' or '.'.
std::string fontId(std::string_view name) {
    // Bytes that do not fit become '_' once the id has begun and are dropped before that, so "2 My
    // Font" gives "My_Font".
    std::string id;
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (letter || (other && !id.empty()))
            id += c;
        else if (!id.empty())
            id += '_';
    }
    return id.empty() ? "font" : id;
}

} // namespace

std::string exportSvgFont(const GlyphTable& table, std::string_view fontName,
                          std::vector<std::string>& notes) {
    // The width is read only when the first glyph has bytes; otherwise half an em, 64 units,
    // stands in.
    const int defaultAdvance = table[0][0] > 0 ? table[0][1] : ExportUnitsPerEm / 2;
    const std::string name = xmlAttribute(fontName);

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:";
    out += FontNamespacePrefix;
    out += "=\"";
    out += FontNamespace;
    out += "\" version=\"1.1\">\n<defs>\n";
    out += "<font id=\"" + fontId(fontName) + "\" horiz-adv-x=\"" + std::to_string(defaultAdvance) +
           "\" " + FontNamespacePrefix + ":" + CommandsAttribute + "=\"" + GlyphCodeCommands +
           "\">\n";
    out += "<font-face font-family=\"" + name + "\" units-per-em=\"" +
           std::to_string(ExportUnitsPerEm) + "\" ascent=\"" + std::to_string(ExportAscent) +
           "\" descent=\"" + svgNumber(-ExportDescent) + "\"/>\n";
    out += "<missing-glyph horiz-adv-x=\"" + std::to_string(defaultAdvance) + "\"/>\n";

    // x becomes x - 64 and y becomes 176 - y, so grid point (74, 100) is written as (10, 76).
    PathPlacement placement;
    placement.dx = -OriginColumn;
    placement.flip = true;
    placement.flipAbout = BaselineRow;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[static_cast<std::size_t>(k)];
        if (record[0] <= 0) continue;
        const int code = k + FirstCode;
        const GlyphDrawing drawing = glyphDrawing(record);
        if (!drawing.complete)
            notes.push_back("code " + codeName(code) +
                            ": the editor does not draw it in full; exported as far as it draws");
        out += "<glyph unicode=\"";
        out += xmlCharacter(characterForCode(code));
        out += "\" horiz-adv-x=\"";
        appendSvgNumber(out, std::clamp<int>(record[1], 0, 255));
        out += '"';
        // A glyph that draws nothing (the space) has only its advance.
        if (drawsStrokes(drawing)) {
            out += " d=\"";
            appendPathData(out, drawing.pieces, placement);
            out += '"';
        }
        out += "/>\n";
    }
    out += "</font>\n</defs>\n</svg>\n";
    return out;
}

} // namespace fonted::font
