#pragma once
// Typed text as the window receives it (UTF-8), turned into the keyboard's
// one-character keys: printable ASCII as itself, any other character as its
// code page 437 code when that code page has it. Control characters and
// characters the code page lacks are dropped.
#include <span>
#include <string_view>

#include "console/Platform.h"

namespace fonted {

// The key of one Unicode character, or an empty key when it has none.
KeyText characterKey(char32_t character);

// Decodes the text and stores its keys in order; returns how many were
// stored. Stops when `keys` is full. Malformed UTF-8 bytes are skipped.
int textInputKeys(std::string_view utf8, std::span<KeyText> keys);

} // namespace fonted
