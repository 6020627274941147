/*
 * Looks up formats in a fixed table and exports in two steps: exportOutline draws the glyph table
 * into an outline, then the format's own writer turns that into text. Both steps append to the
 * same notes, so those from drawing come before the writer's.
 */
#include "app/font/formats/Format.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"

namespace fonted::font {

// The table of formats, in the order of the commands: each entry is a format
// defined in its own file, declared and listed here.
extern const Format HersheyFormat, SvgFontFormat, LffFormat;

namespace {

constexpr std::array Table{&HersheyFormat, &SvgFontFormat, &LffFormat};

} // namespace

std::span<const Format* const> formats() {
    return Table;
}

const Format* findFormat(std::string_view name) {
    for (const Format* format : Table)
        if (format->name == name) return format;
    return nullptr;
}

OutlineFont exportOutline(const GlyphTable& table, const Format& format, Notes& notes) {
    OutlineFont font = gridOutline();
    for (std::size_t k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        // A glyph without bytes stays as gridOutline left it and gets no note here.
        if (record[0] <= 0) continue;
        const int code = static_cast<int>(k) + FirstCode;
        OutlineGlyph& glyph = font.glyphs[k];
        if (!format.holds(code)) {
            // Marked present though not drawn, so the writer can still count it: the Hershey
            // writer does so for codes from 127 on, and its empty `leftOut` avoids a second note
            // for each.
            glyph.present = true;
            glyph.advance = std::clamp<int>(record[1], 0, GridLast);
            if (!format.leftOut.empty())
                notes.push_back("code " + codeName(code) + ": " + std::string(format.leftOut));
            continue;
        }
        if (!drawGlyph(record, glyph))
            notes.push_back("code " + codeName(code) +
                            ": the editor does not draw it in full; exported as far as it draws");
    }
    return font;
}

std::string exportFont(const GlyphTable& table, const Format& format, std::string_view fontName,
                       Notes& notes) {
    const OutlineFont outline = exportOutline(table, format, notes);
    // `write` is called without a null check, so the format must be one that can be written.
    return format.write(outline, fontName, notes);
}

} // namespace fonted::font
