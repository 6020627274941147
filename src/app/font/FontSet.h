#pragma once
// Font sets: a font of more characters than one font file's 124 codes, kept
// as several font files and a set file (NAME.fntset, JSON) that names them
// and, for each, the Unicode character of every code it holds, with what
// the font says of itself (its name, authors, licence and the licence's
// text). The files a set names are plain file names in the set file's own
// folder, so that a set file from elsewhere never makes the tool read or
// write outside that folder.
//
// An imported set's first font file holds the characters the codes stand
// for (CharacterCodes.h) at their codes, as a plain import writes it; the
// others hold the rest, packed in the order of their characters, 124 to a
// font file, from code 32 on. A character is set in the first font of the
// set that has it.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/font/TextSetting.h"
#include "app/font/outline/Outline.h"
#include "app/font/outline/TextLayout.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

struct Format;

inline constexpr std::string_view SetExtension = ".fntset";
inline constexpr std::string_view SetFormatName = "fonted-font-set";
inline constexpr int SetVersion = 1;

struct SetMember {
    std::string file; // a plain file name in the set file's folder
    // The character each code holds (index = code - 32); 0 where it holds none.
    std::array<char32_t, FileGlyphCount> characters{};
};

struct FontSet {
    FontMetadata metadata;
    std::vector<SetMember> fonts;
};

// A name a set may give a font file: a plain name in the set file's folder,
// with no "/", "\\" or "..".
bool plainFileName(const std::string& name);

// True when the path names a set file: it ends in ".fntset" in any letter case.
bool isSetPath(const std::string& path);

// A set file's text, checked: JSON of this tool's set format and version, at
// least one font, each a plain file name (no folder, no "..") once, codes 32
// to 155 each holding one character, no character twice in a font. Throws
// ToolError naming the file otherwise.
FontSet parseFontSet(std::string_view text, const std::string& fileName);
// The set file's text.
std::string fontSetText(const FontSet& set);

// A set with its font files read from the set file's folder.
struct LoadedSet {
    FontSet set;
    std::vector<std::string> paths; // of its font files, in its order
    std::vector<std::unique_ptr<GlyphTable>> tables;
};
LoadedSet loadFontSet(const std::string& path);

// The characters a set holds, each from the first of its fonts that has a
// glyph for it, drawn as the editor draws its glyph code, in one outline in
// grid units (GlyphDrawing.h): the characters the codes stand for at their
// codes, the others beyond them. For an export, `format` says which codes
// the format holds (a glyph of another keeps its advance, with the format's
// note) and whether it holds characters beyond the codes; with none, every
// glyph is drawn. A note for each glyph the editor does not draw in full.
OutlineFont setOutline(const LoadedSet& set, const Format* format, std::vector<std::string>& notes);

// The font a text is set in from a set read from `path`: its glyphs drawn
// as the editor draws them, in grid units, each character from the first
// font of the set that has it. Throws ToolError when the set has no glyphs.
TextFont setTextFont(const LoadedSet& set, const std::string& path);

// What a set holds: its name, authors and licence, and a line for each of
// its fonts with the number of characters it holds.
std::string formatSetReport(const LoadedSet& set);

} // namespace fonted::font
