#pragma once
// Where the drawing stands on the screen: the one mapping between glyph
// points and screen pixels, used by the grid frame, the renderer and the
// pointer alike.
#include <algorithm>
#include <cstdint>

#include "base/Rounding.h"

namespace fonted {

// Glyph point (X, Y) lies at pixel (gridOriginX + gridScaleX * X,
// gridOriginY + gridScaleY * Y); fixed at start-up.
struct GridMapping {
    float gridOriginX = 0;
    float gridOriginY = 0;
    float gridScaleX = 0;
    float gridScaleY = 0;
};

// Start-up's mapping: x = 0 two pixels right of the left edge of text column
// 25, y = 0 on the top pixel row of text row 2, and 256 units spanning 16 text
// cells of 8 pixels in each direction.
inline constexpr float GridOriginX = 8 * 24 + 2;
inline constexpr float GridOriginY = 8;
inline constexpr float GridScale = (16.0f * 8.0f) / 256.0f;
inline constexpr GridMapping StartupGrid{GridOriginX, GridOriginY, GridScale, GridScale};

// The pixel position of a glyph coordinate, before rounding.
constexpr float pixelX(const GridMapping& grid, float x) {
    return grid.gridScaleX * x + grid.gridOriginX;
}
constexpr float pixelY(const GridMapping& grid, float y) {
    return grid.gridScaleY * y + grid.gridOriginY;
}

struct PixelPoint {
    int x;
    int y;
};

// Pixel of a glyph point, each coordinate rounded halves to even.
inline PixelPoint glyphToPixel(const GridMapping& grid, float x, float y) {
    return {roundToPixel(pixelX(grid, x)), roundToPixel(pixelY(grid, y))};
}

struct GridPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const GridPoint&, const GridPoint&) = default;
};

// The inverse: the glyph point a screen pixel stands for, each coordinate
// clamped to 0..255. Under start-up's mapping it is (2 (x - 194), 2 (y - 8)),
// the point whose pixel is (x, y).
constexpr GridPoint pixelToGlyph(const GridMapping& grid, int x, int y) {
    auto coordinate = [](int pixel, float origin, float scale) {
        const double value = (static_cast<double>(pixel) - origin) / scale;
        return static_cast<int>(std::clamp(value, 0.0, 255.0));
    };
    return {coordinate(x, grid.gridOriginX, grid.gridScaleX),
            coordinate(y, grid.gridOriginY, grid.gridScaleY)};
}

} // namespace fonted
