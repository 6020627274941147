#include "app/window/TextInput.h"

#include <cstdint>

#include "console/CharacterSet.h"

namespace fonted {

namespace {

// Decodes one UTF-8 character at text[i], advancing i. Returns -1 for a
// malformed sequence (i then moves past its first byte only).
std::int32_t decodeCharacter(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::int32_t value = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + length > text.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    constexpr std::int32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += length;
    return value;
}

} // namespace

KeyText characterKey(char32_t character) {
    if (character >= 32 && character <= 126)
        return KeyText::character(static_cast<std::uint8_t>(character));
    if (character < 32 || character == 127) return KeyText{};
    for (int code = 1; code < 256; ++code) {
        if (code >= 32 && code <= 126) continue;
        if (codePage437Unicode[code] == character)
            return KeyText::character(static_cast<std::uint8_t>(code));
    }
    return KeyText{};
}

int textInputKeys(std::string_view utf8, std::span<KeyText> keys) {
    int stored = 0;
    std::size_t i = 0;
    while (i < utf8.size() && static_cast<std::size_t>(stored) < keys.size()) {
        const std::int32_t character = decodeCharacter(utf8, i);
        if (character < 0) continue;
        const KeyText key = characterKey(static_cast<char32_t>(character));
        if (!key.empty()) keys[stored++] = key;
    }
    return stored;
}

} // namespace fonted
