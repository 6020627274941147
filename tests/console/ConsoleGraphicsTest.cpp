/*
 * Checks line and circle drawing by looking at which pixels of a marker-filled screen changed.
 * Single points, rounding and circles are compared with written-out pixels. Lines are compared
 * with a simple reference that walks the whole line and keeps what falls on the screen, so
 * drawLine and drawPixelLines must agree with it pixel for pixel. walkLine is in turn compared
 * with drawLine, which also checks the order of its visits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleChecks.h"
#include "base/Rounding.h"
#include "console/Console.h"

namespace fonted {
namespace {

using consoletest::markedConsole;
using consoletest::Marker;

// The pixels that differ from the marker colour.
std::vector<std::pair<int, int>> paintedPixels(const Screen& screen) {
    // The rows are scanned from the top and each from the left, which fixes the order that
    // expected lists must follow. Anything painted in the marker colour would go unnoticed, so the
    // tests draw in other colours.
    std::vector<std::pair<int, int>> painted;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (screen.at(x, y) != Marker) painted.emplace_back(x, y);
        }
    }
    return painted;
}

using Pixels = std::vector<std::pair<int, int>>;

TEST(ConsoleGraphics, ALineOfNoLengthPaintsItsPixelRoundedHalvesToEven) {
    struct Case {
        float x, y;
        int px, py;
    };
    // Halves go to the even neighbour: 194.5 becomes 194 but 195.5 becomes 196, and 8.5 becomes 8
    // while 7.5 becomes 8 too. -0.5 becomes 0 and so is still on the screen.
    const Case cases[] = {
        {194.5f, 8.0f, 194, 8},     {195.5f, 8.5f, 196, 8}, {0.4f, -0.4f, 0, 0},
        {-0.5f, 3.0f, 0, 3},        {10.6f, 7.5f, 11, 8},   {319.4f, 198.5f, 319, 198},
        {319.0f, 199.0f, 319, 199},
    };
    for (const Case& c : cases) {
        Console console = markedConsole();
        drawLine(console.screen, c.x, c.y, c.x, c.y, 4);
        EXPECT_EQ(paintedPixels(console.screen), (Pixels{{c.px, c.py}}))
            << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(console.screen.at(c.px, c.py), 4);
    }
}

TEST(ConsoleGraphics, PointsOffTheScreenLeaveItUnchanged) {
    // Being off the screen is decided after rounding: 319.5 becomes 320 and 199.5 becomes 200,
    // both one past the last pixel, and -0.6 becomes -1. Huge values and NaN must also paint
    // nothing.
    const std::pair<float, float> points[] = {
        {322, 50},    {319.5f, 50}, {320, 0},     {-0.6f, 50}, {-1, 0},
        {10, 199.5f}, {10, 200},    {10, -1e30f}, {1e30f, 5},  {std::nanf(""), 5},
    };
    for (auto [x, y] : points) {
        Console console = markedConsole();
        drawLine(console.screen, x, y, x, y, 4);
        EXPECT_TRUE(paintedPixels(console.screen).empty()) << "(" << x << ", " << y << ")";
    }
}

// The line in the plain integer form over the whole plane, keeping the
// pixels that fall on the screen.
void referenceLine(Screen& screen, float fx1, float fy1, float fx2, float fy2, int colour) {
    std::int64_t x = roundToPixel(fx1), y = roundToPixel(fy1);
    const std::int64_t x2 = roundToPixel(fx2), y2 = roundToPixel(fy2);
    const std::int64_t dx = std::abs(x2 - x), sx = x < x2 ? 1 : -1;
    const std::int64_t dy = -std::abs(y2 - y), sy = y < y2 ? 1 : -1;
    // dx is zero or positive and dy zero or negative; err weighs the two against each other to
    // tell which axis is due for a step.
    std::int64_t err = dx + dy;
    // The walk takes one step per pixel along the longer axis, on or off the screen, so its time
    // grows with the length of the line.
    for (;;) {
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) {
            screen.at(static_cast<int>(x), static_cast<int>(y)) = static_cast<std::uint8_t>(colour);
        }
        if (x == x2 && y == y2) break;
        // e2 is taken once before both tests because the first branch changes err; when both
        // branches run, the step is diagonal. From (0, 0) to (2, 1), err starts at 1 and e2 at 2,
        // so both run and the pixels are (0, 0), (1, 1), (2, 1). Going back, the same tie gives
        // (1, 0) in the middle, so the direction of a line matters to the comparison.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

::testing::AssertionResult drawsLikeTheReference(float x1, float y1, float x2, float y2) {
    Console console = markedConsole();
    // The copy is taken before drawing, so both screens start out the same and extra pixels show
    // up as well as missing ones.
    Screen expected = console.screen;
    drawLine(console.screen, x1, y1, x2, y2, 12);
    referenceLine(expected, x1, y1, x2, y2, 12);
    if (console.screen.pixels == expected.pixels) return ::testing::AssertionSuccess();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (console.screen.at(x, y) != expected.at(x, y)) {
                return ::testing::AssertionFailure()
                       << "line (" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2
                       << "): first difference at pixel (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionFailure();
}

struct Line {
    float x1, y1, x2, y2;
};

TEST(ConsoleGraphics, LinesOnTheScreenSetBothEndPointsInEveryDirection) {
    const Line lines[] = {
        {10, 10, 50, 20}, {50, 20, 10, 10}, {10, 10, 20, 50}, {20, 50, 10, 10},
        {10, 50, 50, 40}, {50, 40, 10, 50}, {10, 50, 20, 10}, {20, 10, 10, 50},
        {0, 0, 319, 199}, {319, 0, 0, 199}, {5, 7, 300, 7},   {300, 7, 5, 7},
        {9, 3, 9, 190},   {9, 190, 9, 3},   {40, 40, 80, 80}, {30, 30, 30, 30},
    };
    for (const Line& l : lines) {
        EXPECT_TRUE(drawsLikeTheReference(l.x1, l.y1, l.x2, l.y2));
        Console console = markedConsole();
        drawLine(console.screen, l.x1, l.y1, l.x2, l.y2, 12);
        // The ends are also checked without the reference, so an error shared by both drawing
        // methods could not hide a missing end. The casts lose nothing because these coordinates
        // are whole numbers.
        EXPECT_EQ(console.screen.at(static_cast<int>(l.x1), static_cast<int>(l.y1)), 12);
        EXPECT_EQ(console.screen.at(static_cast<int>(l.x2), static_cast<int>(l.y2)), 12);
    }
}

TEST(ConsoleGraphics, LineEndsAreRoundedHalvesToEven) {
    Console console = markedConsole();
    // The ends round to (10, 20) and (12, 20), so the line comes out level although its given ends
    // differ in height.
    drawLine(console.screen, 10.5f, 20.5f, 12.5f, 20.4f, 2);
    EXPECT_EQ(paintedPixels(console.screen), (Pixels{{10, 20}, {11, 20}, {12, 20}}));
}

TEST(ConsoleGraphics, ClippedLinesDrawTheOnScreenPixelsOfTheWholeLine) {
    // A clipped line must keep the pixels of the full one; starting afresh from the point where it
    // meets the edge could shift its steps. Some of these lines leave little or nothing: (319, 0)
    // to (320, 0) keeps one pixel, and (-1, 199) to (0, 200) passes the corner without touching
    // the screen.
    const Line lines[] = {
        {-10, 5, 330, 195},        {160, -100, 160, 300},      {-1000, -1000, 1000, 1000},
        {-300, 100, 700, 101},     {319, 0, 320, 0},           {-1, 199, 0, 200},
        {-10, -10, -1, -50},       {0, -5, 330, -1},           {-100, 150, 150, 300},
        {250.5f, 10, 400, 40.5f},  {200, 190, 180, 260},       {5, 250, 340, -30},
        {-5e6f, 100, 5e6f, 100},   {-5e6f, -5e6f, 5e6f, 5e6f}, {150, 1e7f, 150, -1e7f},
        {-999999, 3, 999999, 196}, {100, 100, 1e6f, 100.5f},
    };
    for (const Line& l : lines) EXPECT_TRUE(drawsLikeTheReference(l.x1, l.y1, l.x2, l.y2));
}

TEST(ConsoleGraphics, RandomLinesAcrossTheEdgesMatchTheReference) {
    // The fixed seed repeats the same lines on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 random(20240611u);
    struct Range {
        int low, high;
        int count;
    };
    // The widest range has only a few lines because the reference may need two million steps for
    // each.
    const Range ranges[] = {{-40, 360, 1500}, {-3000, 3000, 1500}, {-1000000, 1000000, 40}};
    for (const Range& range : ranges) {
        std::uniform_int_distribution<int> coordinate(range.low, range.high);
        for (int i = 0; i < range.count; ++i) {
            const auto x1 = static_cast<float>(coordinate(random));
            const auto y1 = static_cast<float>(coordinate(random));
            // Mostly lines with one end near the screen, so that many cross it.
            const auto x2 = static_cast<float>(i % 2 ? coordinate(random) : 160);
            const auto y2 = static_cast<float>(i % 2 ? coordinate(random) : 100);
            ASSERT_TRUE(drawsLikeTheReference(x1, y1, x2, y2));
        }
    }
}

// walkLine visits the pixels drawLine sets, each once, as one connected walk
// from the first end to the second.
TEST(ConsoleGraphics, WalkLineVisitsTheLinesPixelsInOrderFromTheFirstEnd) {
    std::mt19937 random(20250101u);
    std::uniform_int_distribution<int> coordinate(-60, 380);
    for (int i = 0; i < 2000; ++i) {
        const int x1 = coordinate(random), y1 = coordinate(random);
        // Every third line is short: the remainder keeps the sign of the coordinate, so the second
        // end lies at most 3 pixels away on each axis, in either direction. -7 % 4, for example,
        // is -3.
        const int x2 = i % 3 == 0 ? x1 + (coordinate(random) % 4) : coordinate(random);
        const int y2 = i % 3 == 0 ? y1 + (coordinate(random) % 4) : coordinate(random);
        Console drawn = markedConsole();
        drawLine(drawn.screen, static_cast<float>(x1), static_cast<float>(y1),
                 static_cast<float>(x2), static_cast<float>(y2), 12);
        Console walked = markedConsole();
        Pixels visits;
        // The callback writes to the screen without a bounds check of its own, relying on walkLine
        // to report on-screen pixels only.
        walkLine(x1, y1, x2, y2, [&](int x, int y) {
            visits.emplace_back(x, y);
            walked.screen.at(x, y) = 12;
        });
        std::ostringstream named;
        named << "(" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ")";
        const std::string line = named.str();
        ASSERT_EQ(walked.screen.pixels, drawn.screen.pixels) << line;
        // The painted pixels are already known to be the same, so an equal count means that none
        // was visited twice.
        ASSERT_EQ(visits.size(), paintedPixels(drawn.screen).size()) << line << ": a pixel twice";
        for (std::size_t k = 1; k < visits.size(); ++k) {
            // Off-screen stretches of the line never leave a gap on it: a line
            // crosses the screen once.
            ASSERT_LE(std::abs(visits[k].first - visits[k - 1].first), 1) << line;
            ASSERT_LE(std::abs(visits[k].second - visits[k - 1].second), 1) << line;
        }
        const auto onScreen = [](int x, int y) {
            return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
        };
        // An end off the screen is not visited, and the list may then even be empty, so the first
        // and last visits are checked only for ends on the screen.
        if (onScreen(x1, y1)) {
            ASSERT_EQ(visits.front(), std::make_pair(x1, y1)) << line;
        }
        if (onScreen(x2, y2)) {
            ASSERT_EQ(visits.back(), std::make_pair(x2, y2)) << line;
        }
    }
}

// Lines of whole-pixel ends drawn together, as a curve's chords are: the
// pixels of the reference line for each, in order. Short lines in every direction,
// lines of every slope near the axes, and lines across the edges.
TEST(ConsoleGraphics, PixelLinesDrawTheReferenceLines) {
    std::mt19937 random(77u);
    std::vector<PixelLine> lines;
    // This fan of 361 lines includes the one of no length, where dx and dy are both 0.
    for (int dx = -9; dx <= 9; ++dx)
        for (int dy = -9; dy <= 9; ++dy) lines.push_back({150, 100, 150 + dx, 100 + dy});
    for (int minor = -12; minor <= 12; ++minor) {
        lines.push_back({10, 100, 300, 100 + minor * 8});
        lines.push_back({300, 100 + minor, 10, 100});
        lines.push_back({160, 5, 160 + minor * 5, 195});
        lines.push_back({160 + minor, 195, 160, 5});
    }
    std::uniform_int_distribution<int> near(-20, 340);
    std::uniform_int_distribution<int> step(-7, 7);
    for (int i = 0; i < 3000; ++i) {
        // Scaling by two thirds fits the range to the screen's height: y runs from -13 to 226, a
        // little past both edges.
        const int x = near(random), y = near(random) * 2 / 3;
        lines.push_back({x, y, x + step(random), y + step(random)});
    }
    // These two lines start on the top left and bottom right corner pixels and leave the screen at
    // once.
    for (int corner : {0, 1})
        lines.push_back({319 * corner, 199 * corner, 319 * corner + 3, 199 * corner - 4});

    // The 3463 lines are drawn in batches of 97 on a fresh screen each, and std::min cuts the last
    // batch to the 68 that remain.
    for (std::size_t from = 0; from < lines.size(); from += 97) {
        const std::size_t count = std::min<std::size_t>(97, lines.size() - from);
        Console drawn = markedConsole();
        Console expected = markedConsole();
        drawPixelLines(drawn.screen, {lines.data() + from, count}, 11);
        for (std::size_t k = from; k < from + count; ++k) {
            const PixelLine& l = lines[k];
            referenceLine(expected.screen, static_cast<float>(l.x1), static_cast<float>(l.y1),
                          static_cast<float>(l.x2), static_cast<float>(l.y2), 11);
        }
        ASSERT_TRUE(drawn.screen.pixels == expected.screen.pixels) << "lines " << from << " on";
    }
}

TEST(ConsoleGraphics, CircleOfRadiusOneSetsExactlyTheFourNeighbours) {
    struct Case {
        float x, y;
        Pixels pixels; // in screen order
    };
    // The centre is rounded first, so 100.5 counts as 100, and the centre pixel itself stays
    // unpainted. Neighbours off the screen are dropped: a centre at (0, 0) keeps two, and one at
    // (320, 100), itself off the screen, still paints (319, 100).
    const Case cases[] = {
        {100.5f, 50, {{100, 49}, {99, 50}, {101, 50}, {100, 51}}},
        {0, 0, {{1, 0}, {0, 1}}},
        {319, 199, {{319, 198}, {318, 199}}},
        {320, 100, {{319, 100}}},
    };
    for (const Case& c : cases) {
        Console console = markedConsole();
        drawCircle(console.screen, c.x, c.y, 1, 13);
        EXPECT_EQ(paintedPixels(console.screen), c.pixels) << "(" << c.x << ", " << c.y << ")";
        for (auto [x, y] : c.pixels) EXPECT_EQ(console.screen.at(x, y), 13);
    }
}

} // namespace
} // namespace fonted
