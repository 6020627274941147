/*
 * Maps UTF-8 text to editor keys by decoding one character at a time and looking up its code page
 * 437 code, where 0 means no key.
 */
#include "app/window/TextInput.h"

#include <cstdint>
#include <optional>

#include "base/CodePage437.h"
#include "base/Utf8.h"

namespace fonted {

KeyText characterKey(char32_t character) {
    const int code = codeForUnicode(character);
    if (code == 0) return KeyText{};
    return KeyText::character(static_cast<std::uint8_t>(code));
}

int textInputKeys(std::string_view utf8, std::span<KeyText> keys) {
    int stored = 0;
    std::size_t i = 0;
    while (i < utf8.size() && static_cast<std::size_t>(stored) < keys.size()) {
        const std::optional<char32_t> character = decodeUtf8At(utf8, i);
        // Nothing else here moves i, so decodeUtf8At must advance it even past malformed bytes.
        if (!character) continue;
        const KeyText key = characterKey(*character);
        if (!key.empty()) keys[stored++] = key;
    }
    return stored;
}

} // namespace fonted
