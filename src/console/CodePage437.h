#pragma once
// Code page 437 codes and the Unicode characters they stand for, both ways
// (the table is codePage437Unicode in CharacterSet.h).
#include <cstdint>

namespace fonted {

// The Unicode character of a code: 32..126 as ASCII, 0 as U+0000, and the
// symbols the character set draws at 1..31 and 127.
char32_t unicodeOf(std::uint8_t code);

// The code of a Unicode character, or 0 when the code page has none: 32..126
// as themselves. U+0000, the control characters U+0001..U+001F and U+007F
// have none, as the code page puts symbols at those codes.
int codeForUnicode(char32_t character);

} // namespace fonted
