#pragma once
// Test support: font files built byte by byte, hostile ones included, and the
// glyph bytes they are expected to give.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fonted::testing {

// Four leading bytes, L, a name of L letters and 125 offset entries (the last
// one given repeated), then the bytes 1, 2, 3, ... (mod 256), `data` of them.
inline std::vector<std::uint8_t> rawFile(int L, const std::vector<int>& entries, int data) {
    std::vector<std::uint8_t> file = {1, 2, 3, 4, static_cast<std::uint8_t>(L)};
    for (int i = 0; i < L; ++i) file.push_back(static_cast<std::uint8_t>('a' + i % 26));
    for (int j = 0; j < 125; ++j) {
        const int e = j < static_cast<int>(entries.size()) ? entries[j] : entries.back();
        file.push_back(static_cast<std::uint8_t>(e >> 8));
        file.push_back(static_cast<std::uint8_t>(e & 0xFF));
    }
    for (int i = 1; i <= data; ++i) file.push_back(static_cast<std::uint8_t>(i % 256));
    return file;
}

// The bytes from, from + 1, ... (mod 256), count of them.
inline std::vector<int> counting(int from, int count) {
    std::vector<int> bytes;
    for (int i = from; i < from + count; ++i) bytes.push_back(i % 256);
    return bytes;
}

// The bytes followed by 0s up to the length.
inline std::vector<int> padded(std::vector<int> bytes, std::size_t length) {
    bytes.resize(length, 0);
    return bytes;
}

} // namespace fonted::testing
