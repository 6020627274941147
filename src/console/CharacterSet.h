#pragma once
// The 8 x 8 character set of code page 437, drawn for this editor (the
// Unicode character of each code is in base/CodePage437.h).
#include <array>
#include <cstdint>

namespace fonted {

// Row r of character c is characterSet[c][r]; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 256> characterSet;

} // namespace fonted
