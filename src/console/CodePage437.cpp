/*
 * Maps codes to Unicode by table index, and back by linear search.
 */
#include "console/CodePage437.h"

#include "console/CharacterSet.h"

namespace fonted {

char32_t unicodeOf(std::uint8_t code) {
    return codePage437Unicode[code];
}

int codeForUnicode(char32_t character) {
    if (character >= 32 && character <= 126) return static_cast<int>(character);
    // Starts at 1, since 0 as a result means no match.
    for (int code = 1; code < 256; ++code) {
        if (code >= 32 && code <= 126) continue;
        if (codePage437Unicode[static_cast<std::size_t>(code)] == character) return code;
    }
    return 0;
}

} // namespace fonted
