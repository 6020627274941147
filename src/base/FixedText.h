#pragma once
// A text of at most N characters held in place, made without allocation: the
// texts of the per-key paths (a listing cell, a printed number, a typed line,
// a file name) are of this type.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace fonted {

template <std::size_t N> struct FixedText {
    static constexpr std::size_t Capacity = N;
    char chars[N] = {};
    int length = 0;

    constexpr std::string_view view() const { return {chars, static_cast<std::size_t>(length)}; }
    constexpr operator std::string_view() const { return view(); }

    // Appends as much of the text as fits; false when some of it did not.
    constexpr bool append(std::string_view text) {
        const std::size_t room = N - static_cast<std::size_t>(length);
        const std::size_t taken = std::min(room, text.size());
        std::copy_n(text.data(), taken, chars + length);
        length += static_cast<int>(taken);
        return taken == text.size();
    }
    constexpr bool append(char c) { return append(std::string_view(&c, 1)); }
};

} // namespace fonted
