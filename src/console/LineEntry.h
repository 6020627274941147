#pragma once
// The line entry: a prompt, a block cursor, typed text of up to 255
// characters, and the number grammar of readNumber.
#include <string_view>

#include "console/Console.h"

namespace fonted {

inline constexpr int LineEntryLimit = 255;

using LineText = FixedText<LineEntryLimit>;

LineText readLine(Console& console, std::string_view prompt);
// Prints the prompt and "? ", runs the line entry and returns the number the
// typed text begins with.
float readNumber(Console& console, std::string_view prompt);

// The value of the number at the start of the text: leading spaces, optional
// sign, digits with an optional decimal point, an optional exponent (E or D,
// either case, optional sign, digits); or &H, &B, &O, &Q or a bare & for a
// 16-bit whole number in base 16, 2 or 8. Anything after the number is
// ignored; a text that does not begin with a number gives 0.
float parseNumber(std::string_view text);

} // namespace fonted
