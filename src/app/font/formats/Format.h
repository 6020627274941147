#pragma once
// The font formats the tool reads and writes. Each format is one file in this
// folder that defines its entry, and one line of the table (Formats.cpp);
// the tool makes its commands, their help and the manual page's list of them
// from the table alone.
//
// A format reads a source's text into an outline in the source's own units
// (Outline.h), which the tool places on the grid and encodes; and writes an
// outline drawn from a font file's glyph code (GlyphDrawing.h: grid units,
// the grid's origin and baseline) as the format's text.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/font/outline/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

using Notes = std::vector<std::string>;

struct Format {
    // The commands import-NAME and export-NAME.
    std::string_view name;
    // The extension of the format's files, with its dot: the manual page's
    // synopsis names the inputs and outputs with it.
    std::string_view extension;
    // The source's text as an outline; `fileName` names the source in notes
    // and errors. Throws ToolError on a source it cannot read. Null when the
    // format is only written.
    OutlineFont (*read)(std::string_view text, const std::string& fileName, Notes& notes);
    // The same for an import of the codes alone, where the characters beyond
    // them are only counted (OutlineFont::moreLeftOut), not drawn; null when
    // `read` serves there too.
    OutlineFont (*readCodes)(std::string_view text, const std::string& fileName,
                             Notes& notes) = nullptr;
    // The outline as the format's text, under the font's name. Null when the
    // format is only read.
    std::string (*write)(const OutlineFont& font, std::string_view fontName, Notes& notes);
    // The codes the writer holds (unused when the format is only read). A
    // glyph of another code is not drawn and has only `leftOut` as a note
    // (none when it is empty), after its code.
    bool (*holds)(int code);
    std::string_view leftOut;
    // The writer also writes the glyphs of characters beyond the codes
    // (OutlineFont::more), as the export of a font set has them.
    bool writesMore = false;
    // --help: the import command's line and what its input is; the export
    // command's line and what its output is.
    std::string_view importHelp;
    std::string_view sourceHelp;
    std::string_view exportHelp;
    std::string_view targetHelp;
    // The manual page's paragraphs of the two commands, in its markup, after
    // the line that names the command.
    std::string_view importManual;
    std::string_view exportManual;
    // Whether the text is in the format, told by its content alone, never
    // by the file's name: `import` takes the reader by it, and the other
    // readers and `info` refuse the text with the format's name. The texts
    // of the formats differ from their first significant character on, so
    // no text is claimed by two of them (Recognise.h).
    bool (*recognises)(std::string_view text);
    // The format in the tool's messages, with its article: "a Hershey font
    // (.jhf)".
    std::string_view title;
};

// Every format, in the order of the commands.
std::span<const Format* const> formats();
// The format of that name, or nullptr.
const Format* findFormat(std::string_view name);

// The outline a format writes of a font file: one walk over the table, every
// glyph with bytes that the format holds drawn as the editor draws it, with a
// note for each the editor would not draw in full (exported as far as it
// draws); the others present, with their advance and no pieces.
OutlineFont exportOutline(const GlyphTable& table, const Format& format, Notes& notes);
// The font file in the format, under the font's name: its export outline,
// written.
std::string exportFont(const GlyphTable& table, const Format& format, std::string_view fontName,
                       Notes& notes);

} // namespace fonted::font
