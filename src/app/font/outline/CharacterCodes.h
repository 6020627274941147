#pragma once
// Which Unicode character each glyph code of a font stands for, and back:
// 32 to 126 are ASCII, 127 to 155 the characters code page 437 puts there.
#include <string>

namespace fonted::font {

inline constexpr int FirstFontCode = 32;
inline constexpr int LastFontCode = 155;

// The glyph code of a character, or -1 when a font file has no glyph for it.
int codeForCharacter(char32_t character);
// The character of a glyph code 32..155.
char32_t characterForCode(int code);

// "U+00C7" and the like.
std::string characterName(char32_t character);
// A glyph code as the tool's messages name it: 65 "A", 128 "Ç", 32 (space).
std::string codeName(int code);
// A code that holds another character: 65 "á".
std::string codeName(int code, char32_t character);

} // namespace fonted::font
