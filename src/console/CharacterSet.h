#pragma once
// The 8 x 8 character set of code page 437, drawn for this editor, and the
// Unicode character of each code.
#include <array>
#include <cstdint>

namespace fonted {

// Row r of character c is characterSet[c][r]; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 256> characterSet;

// The Unicode code point that code page 437 puts at each code (0 -> U+0000,
// 1 -> U+263A, ... 32..126 as ASCII, 127 -> U+2302, ... 255 -> U+00A0).
extern const std::array<char32_t, 256> codePage437Unicode;

} // namespace fonted
