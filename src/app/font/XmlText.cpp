/*
 * Both string functions pass characters through xmlCharacter, which escapes markup and replaces
 * what XML cannot hold; xmlText first decodes UTF-8, while xmlAttribute maps each byte on its own.
 */
#include "app/font/XmlText.h"

#include "app/font/outline/CharacterCodes.h"
#include "base/CodePage437.h"
#include "base/Utf8.h"

namespace fonted::font {

std::string xmlCharacter(char32_t character) {
    switch (character) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        break;
    }
    // Tabs and new lines end up as '?' here too, so a caller that keeps them must catch them
    // first, as xmlText does.
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFE ||
        character == 0xFFFF || character > 0x10FFFF)
        return "?";
    std::string out;
    appendUtf8(out, character);
    return out;
}

std::string xmlText(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        // The loop has no step of its own: it ends only because decodeUtf8At moves `at` on.
        const std::optional<char32_t> character = decodeUtf8At(utf8, at);
        if (!character)
            out += '?';
        else if (*character == '\n' || *character == '\t' || *character == '"')
            out += static_cast<char>(*character);
        else
            out += xmlCharacter(*character);
    }
    return out;
}

std::string xmlAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += xmlCharacter(byte < 128 ? char32_t{byte} : unicodeOf(byte));
    }
    return out;
}

} // namespace fonted::font
