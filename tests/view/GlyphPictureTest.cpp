// The glyph view's picture: the em box and the baseline where the grid's em
// lies, and the glyph of the last redraw at one pixel per grid unit, the same
// pixels the renderer draws, over the whole 256 rows. The expected picture
// is put together here from the em lines' places and from the renderer
// drawing onto a plain screen, with glyphs moved into its 200 rows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "glyph/GlyphDecoding.h"
#include "view/GlyphPicture.h"
#include "view/GlyphRenderer.h"

namespace fonted::testing {
namespace {

using Picture = std::vector<int>; // 256 x 256, row-major

// The em lines alone: the box from column 64 to 192 and row 48 to the
// baseline, in colour 1, and the baseline, row 176, across the picture in
// colour 8.
Picture emLines() {
    Picture picture(256 * 256, 0);
    for (int x = 64; x <= 192; ++x) picture[48 * 256 + x] = 1;
    for (int y = 48; y <= 176; ++y) picture[y * 256 + 64] = picture[y * 256 + 192] = 1;
    for (int x = 0; x < 256; ++x) picture[176 * 256 + x] = 8;
    return picture;
}

Picture pixelsOf(const GlyphPicture& picture) {
    return Picture(picture.pixels.begin(), picture.pixels.end());
}

// A glyph of polylines and curves from a move, its points' y within
// [low, high]; the slots of the y bytes are noted, for moving it.
struct TestGlyph {
    std::vector<int> bytes;
    std::vector<std::size_t> ySlots; // indices into bytes
};

TestGlyph randomGlyph(std::mt19937& random, int low, int high) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TestGlyph glyph;
    auto point = [&] {
        glyph.bytes.push_back(below(256));
        glyph.ySlots.push_back(glyph.bytes.size());
        glyph.bytes.push_back(low + below(high - low + 1));
    };
    glyph.bytes = {below(256), 96};
    point();
    const int commands = 1 + below(6);
    for (int c = 0; c < commands; ++c) {
        if (below(2) == 0) {
            const int n = 1 + below(5);
            glyph.bytes.push_back(32 + n);
            for (int i = 0; i < n; ++i) point();
        } else {
            const int m = 1 + below(2);
            glyph.bytes.push_back(64 + m);
            for (int i = 0; i < 3 * m; ++i) point();
        }
    }
    glyph.bytes.push_back(224);
    return glyph;
}

GlyphView viewOf(const std::vector<int>& bytes) {
    GlyphRecord record{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    record[0] = static_cast<std::int16_t>(bytes.size());
    GlyphView view;
    decodeGlyph(record, PendingTransform{}, view.decoding);
    view.drawingShown = true;
    return view;
}

// The renderer's pixels of the glyph on a plain 320 x 200 screen at one
// pixel per grid unit, laid over the picture `down` rows lower.
void layRendered(const std::vector<int>& bytes, int down, Picture& picture) {
    constexpr std::uint8_t Untouched = 15; // a colour the renderer never draws in
    auto screen = std::make_unique<Screen>();
    screen->pixels.fill(Untouched);
    GlyphView view = viewOf(bytes);
    renderGlyph(view.decoding, GridMapping{0, 0, 1, 1}, *screen,
                RenderScratch{view.subdivisionStack, view.pointMarked, nullptr});
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < 256; ++x)
            if (screen->at(x, y) != Untouched && y + down < 256)
                picture[(y + down) * 256 + x] = screen->at(x, y);
}

TEST(GlyphPicture, ShowsTheEmLinesAloneWithoutADrawing) {
    auto picture = std::make_unique<GlyphPicture>();
    picture->pixels.fill(9);
    GlyphView view = viewOf({20, 96, 10, 10, 33, 200, 250, 224});
    view.drawingShown = false; // a cleared screen, or a suppressed drawing
    drawGlyphPicture(view, *picture);
    EXPECT_EQ(pixelsOf(*picture), emLines());
}

TEST(GlyphPicture, IsTheRenderersDrawingAtOnePixelPerGridUnitOverAll256Rows) {
    std::mt19937 random(11u);
    auto picture = std::make_unique<GlyphPicture>();
    for (int glyphCase = 0; glyphCase < 200; ++glyphCase) {
        // Glyphs in the top rows, drawn as they are; glyphs reaching the
        // bottom row, drawn 56 rows higher on the plain screen.
        const bool low = glyphCase % 2 == 1;
        TestGlyph glyph = low ? randomGlyph(random, 60, 255) : randomGlyph(random, 0, 190);
        std::vector<int> placed = glyph.bytes;
        if (low)
            for (const std::size_t slot : glyph.ySlots) placed[slot] -= 56;
        Picture expected = emLines();
        layRendered(placed, low ? 56 : 0, expected);
        drawGlyphPicture(viewOf(glyph.bytes), *picture);
        ASSERT_EQ(pixelsOf(*picture), expected) << "glyph case " << glyphCase;
    }
}

} // namespace
} // namespace fonted::testing
