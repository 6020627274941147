#pragma once
// Code page 437 codes and the Unicode characters they stand for, both ways.
#include <array>
#include <cstdint>

namespace fonted {

// The Unicode code point that code page 437 puts at each code (0 -> U+0000,
// 1 -> U+263A, ... 32..126 as ASCII, 127 -> U+2302, ... 255 -> U+00A0).
extern const std::array<char32_t, 256> codePage437Unicode;

// The Unicode character of a code: 32..126 as ASCII, 0 as U+0000, and the
// symbols the character set draws at 1..31 and 127.
char32_t unicodeOf(std::uint8_t code);

// The code of a Unicode character, or 0 when the code page has none: 32..126
// as themselves. U+0000, the control characters U+0001..U+001F and U+007F
// have none, as the code page puts symbols at those codes.
int codeForUnicode(char32_t character);

} // namespace fonted
