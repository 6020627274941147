#pragma once
// The 320 x 200 screen of palette indices. Only the front ends turn indices
// into colours (see Palette.h).
#include <array>
#include <cstdint>

namespace fonted {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr int TextColumns = 40;
inline constexpr int TextRows = 25;
inline constexpr int CellSize = 8;

struct Screen {
    // Row-major: pixel (x, y) is pixels[y * ScreenWidth + x].
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};
    // Set once the background has been given as colour 3: from then on index 0
    // is displayed as cyan everywhere.
    bool backgroundCyan = false;

    std::uint8_t at(int x, int y) const { return pixels[y * ScreenWidth + x]; }
    std::uint8_t& at(int x, int y) { return pixels[y * ScreenWidth + x]; }
};

} // namespace fonted
