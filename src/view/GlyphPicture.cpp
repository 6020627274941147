#include "view/GlyphPicture.h"

#include <algorithm>
#include <cstring>

#include "console/Console.h"
#include "glyph/GridEm.h"

namespace fonted {

namespace {

// The em box and the baseline, on a band whose row 0 is grid y = shift.
void drawEmLines(Screen& band, int shift) {
    constexpr int Left = OriginColumn;
    constexpr int Right = OriginColumn + GridUnitsPerEm;
    constexpr int Top = BaselineRow - GridUnitsPerEm;
    constexpr int Bottom = BaselineRow;
    static_assert(Left >= 0 && Right <= GridLast && Top >= 0 && Bottom <= GridLast);
    drawPixelLine(band, Left, Top - shift, Right, Top - shift, EmBoxColour);
    drawPixelLine(band, Left, Top - shift, Left, Bottom - shift, EmBoxColour);
    drawPixelLine(band, Right, Top - shift, Right, Bottom - shift, EmBoxColour);
    drawPixelLine(band, 0, BaselineRow - shift, GridLast, BaselineRow - shift, BaselineColour);
}

// Draws band `band` (0 or 1), whose row 0 is grid y = shift, and copies
// its rows `first` to `last` into the picture.
void drawBand(const GlyphView& view, GlyphPicture& picture, int band, int shift, int first,
              int last) {
    Screen& screen = picture.band;
    screen.pixels.fill(0);
    drawEmLines(screen, shift);
    if (view.drawingShown)
        renderGlyph(view.decoding, pictureGrid(shift), screen,
                    RenderScratch{picture.subdivisionStack, picture.pointMarked,
                                  &picture.longSegments[static_cast<std::size_t>(band)]});
    for (int row = first; row <= last; ++row)
        std::memcpy(&picture.pixels[static_cast<std::size_t>((row + shift) * PictureSize)],
                    &screen.pixels[static_cast<std::size_t>(row * ScreenWidth)], PictureSize);
}

} // namespace

void drawGlyphPicture(const GlyphView& view, GlyphPicture& picture) {
    drawBand(view, picture, 0, 0, 0, ScreenHeight - 1);
    drawBand(view, picture, 1, BandShift, ScreenHeight - BandShift, ScreenHeight - 1);
}

} // namespace fonted
