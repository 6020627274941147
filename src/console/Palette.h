#pragma once
// The standard 16-colour palette as 0xRRGGBB, and the colour each index is
// displayed in.
#include <array>
#include <cstdint>

#include "console/Screen.h"

namespace fonted {

inline constexpr std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour a host shows for a palette index on this screen.
inline std::uint32_t displayedColour(const Screen& screen, int index) {
    if (index == 0 && screen.backgroundCyan) return Palette[3];
    return Palette[index & 15];
}

// The colours a host shows for the 16 indices on this screen.
inline std::array<std::uint32_t, 16> displayedPalette(const Screen& screen) {
    std::array<std::uint32_t, 16> shown{};
    for (int i = 0; i < 16; ++i) shown[static_cast<std::size_t>(i)] = displayedColour(screen, i);
    return shown;
}

} // namespace fonted
