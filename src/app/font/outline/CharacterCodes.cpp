#include "app/font/outline/CharacterCodes.h"

#include <cstdint>
#include <cstdio>

#include "base/CodePage437.h"
#include "base/Utf8.h"

namespace fonted::font {

int codeForCharacter(char32_t character) {
    const int code = codeForUnicode(character);
    return code >= FirstFontCode && code <= LastFontCode ? code : -1;
}

char32_t characterForCode(int code) {
    return unicodeOf(static_cast<std::uint8_t>(code));
}

std::string characterName(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

std::string codeName(int code) {
    const char32_t character = characterForCode(code);
    std::string name = std::to_string(code);
    if (character == ' ') return name + " (space)";
    name += " \"";
    appendUtf8(name, character);
    return name + "\"";
}

} // namespace fonted::font
