/*
 * Maps glyph codes to characters and back through code page 437, and builds the names that
 * messages show for both.
 */
#include "app/font/outline/CharacterCodes.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "base/CodePage437.h"
#include "base/Utf8.h"

namespace fonted::font {

int codeForCharacter(char32_t character) {
    const int code = codeForUnicode(character);
    // A character whose code lies outside 32..155 counts as having no glyph.
    return code >= FirstFontCode && code <= LastFontCode ? code : -1;
}

char32_t characterForCode(int code) {
    // The cast keeps only the low eight bits, so the code must already be in range: 321 would be
    // looked up as 65.
    return unicodeOf(static_cast<std::uint8_t>(code));
}

std::string characterName(char32_t character) {
    char digits[8];
    const char* end =
        std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(character), 16).ptr;
    std::string name = "U+";
    // C7 gets two zeros; the min keeps the count from going below zero for five digits, as in
    // 1F600.
    name.append(4 - std::min<std::ptrdiff_t>(end - digits, 4), '0');
    for (const char* c = digits; c != end; ++c)
        name += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    return name;
}

std::string codeName(int code) {
    return codeName(code, characterForCode(code));
}

std::string codeName(int code, char32_t character) {
    std::string name = std::to_string(code);
    if (character == ' ') return name + " (space)";
    name += " \"";
    appendUtf8(name, character);
    return name + "\"";
}

} // namespace fonted::font
