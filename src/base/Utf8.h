#pragma once
// UTF-8 reading and writing: typed text coming in, screen text and the font
// tool's files going out.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fonted {

// The code point of the UTF-8 sequence at text[at], moving `at` past it. A
// malformed sequence gives none and moves `at` past its first byte only:
// a stray continuation byte or a byte that never starts a sequence (C0, C1,
// F5 to FF), a sequence cut short by the end of the text or by a byte that
// does not continue it, an overlong form, a surrogate (U+D800..U+DFFF) or a
// value past U+10FFFF. `at` must be before the end of the text.
std::optional<char32_t> decodeUtf8At(std::string_view text, std::size_t& at);

// The code points of a UTF-8 text in `points` (replacing what was there),
// with each malformed byte skipped as decodeUtf8At does. True when the text
// held no malformed byte.
bool decodeUtf8(std::string_view text, std::u32string& points);

// Appends the UTF-8 form of a code point up to U+10FFFF (1 to 4 bytes).
void appendUtf8(std::string& out, char32_t point);

} // namespace fonted
