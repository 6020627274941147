/*
 * Translates between character codes, Unicode characters and UTF-8 text, and words codes for
 * messages. The code page 437 table serves both lookups, one by scanning it and one by indexing
 * it. The decoder checks its input strictly, while the encoder writes whatever value it is given,
 * so its callers must pass a real character.
 */
#include "app/font/CharacterCodes.h"

#include <cstdio>

#include "console/CharacterSet.h"

namespace fonted::font {

int codeForCharacter(char32_t character) {
    // The scan covers the font codes alone, so a character the table holds at some other code also
    // gives -1.
    for (int code = FirstFontCode; code <= LastFontCode; ++code)
        if (codePage437Unicode[static_cast<std::size_t>(code)] == character) return code;
    return -1;
}

char32_t characterForCode(int code) {
    // The mask keeps the index within 0..255: code 321 reads entry 65.
    return codePage437Unicode[static_cast<std::size_t>(code & 0xFF)];
}

bool decodeUtf8(std::string_view text, std::u32string& characters) {
    characters.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            value = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            extra = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            extra = 3;
            value = lead & 0x07;
        } else {
            // A continuation byte without a lead ends here, as do C0 and C1, which could begin
            // only overlong forms. The output then still holds the characters decoded before the
            // failure.
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        characters.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
