#pragma once
// The glyph view: a second picture of the glyph on the screen, beside it in
// the hosts that show one, at one pixel per grid unit: 256 x 256 palette
// indices, grid point (X, Y) on pixel (X, Y). It shows the em box and the
// baseline as thin lines (where GridEm.h puts the em) and, while the screen
// shows the drawing of the last decoding pass, that decoding drawn by the
// same renderer, markers included. The editor never draws it: a host draws
// it from the view's state when it shows it (the last redraw's decoding is
// kept there), so a host without a view spends nothing on it.
#include <array>
#include <cstdint>

#include "console/Screen.h"
#include "glyph/CurveFlattening.h"
#include "view/GlyphRenderer.h"
#include "view/GlyphView.h"
#include "view/GridMapping.h"

namespace fonted {

inline constexpr int PictureSize = 256;

// The em box: one em wide from the origin column, one em tall up to the
// baseline; the baseline runs across the whole picture.
inline constexpr int EmBoxColour = 1;
inline constexpr int BaselineColour = 8;

// The renderer draws on a 320 x 200 screen, so the 256 rows are drawn as two
// bands of it: rows 0 to 199 with grid y = 0 on the band's row 0, then rows
// 200 to 255 from a band whose row 0 is grid y = BandShift. The shift is
// even: a coordinate with a half rounds to the same even pixel, shifted, and
// a line's pixels are those of its ends wherever it lies, so the two bands
// join into the picture one band as tall would give.
inline constexpr int BandShift = PictureSize - ScreenHeight;
static_assert(BandShift % 2 == 0 && BandShift > 0);

// Grid point (X, Y) on band pixel (X, Y - shift).
constexpr GridMapping pictureGrid(int shift) {
    return GridMapping{0.0f, -static_cast<float>(shift), 1.0f, 1.0f};
}

// The picture and what drawing it needs, all of fixed size: a host keeps one
// and draws into it again and again without allocating.
struct GlyphPicture {
    // Row-major: pixel (x, y) is pixels[y * PictureSize + x].
    std::array<std::uint8_t, PictureSize * PictureSize> pixels{};
    // The band the renderer draws on, and its own stack and marks, so that
    // drawing the picture changes nothing of the editor's state.
    Screen band;
    SubdivisionStack subdivisionStack;
    PointMarks pointMarked{};
    // The long segments each band flattened alone, kept to draw again as the
    // screen's redraw keeps its own: one memory a band, since the grid is
    // part of what a kept segment is kept for.
    std::array<LongSegmentMemory, 2> longSegments{};

    std::uint8_t at(int x, int y) const { return pixels[y * PictureSize + x]; }
};

// Draws the picture of the view's state: the em lines on colour 0, and the
// last decoding when the screen shows its drawing (view.drawingShown).
void drawGlyphPicture(const GlyphView& view, GlyphPicture& picture);

} // namespace fonted
