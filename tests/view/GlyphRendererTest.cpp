// The renderer: segments, markers and curves on the screen in their drawing
// order, the status line, and the walk over the CommandList on sound and
// hostile glyphs. Each drawing is compared with a reference screen painted
// with the console's own operations on the expected pixels, in the expected
// order.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "support/ChordRecorder.h"
#include "support/GlyphBench.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted::testing {
namespace {

class GlyphRenderer : public GlyphBench {
  public:
    Console reference; // the screen as the pass left it, plus the expected drawing

    // Decodes the glyph and keeps the screen as the pass left it.
    void decode() {
        list();
        reference = console;
    }
    void marker(float x, float y) { drawCircle(reference.screen, x, y, 1, 14); }
    // A curve command's segments as the renderer draws them, one by one onto
    // the reference: each segment's pen marker, its chords from drawCurve
    // (leaving the stack in `stack`), its three points' markers, then the
    // final pen's marker.
    void curveOneByOne(const GridMapping& grid, SubdivisionStack& stack,
                       const std::vector<CurvePiece>& segments) {
        auto px = [&grid](float gx) { return grid.gridOriginX + grid.gridScaleX * gx; };
        auto py = [&grid](float gy) { return grid.gridOriginY + grid.gridScaleY * gy; };
        for (const CurvePiece& c : segments) {
            marker(px(c.x0), py(c.y0));
            drawCurve(reference.screen, grid, stack, c);
            marker(px(c.x1), py(c.y1));
            marker(px(c.x2), py(c.y2));
            marker(px(c.x3), py(c.y3));
        }
        marker(px(segments.back().x3), py(segments.back().y3));
    }
    void line(float x1, float y1, float x2, float y2) {
        drawLine(reference.screen, x1, y1, x2, y2, 6);
    }
    void status(const std::string& text) {
        moveCursor(reference, 21, 26);
        printText(reference, text);
    }
    void expectReference(const char* what) {
        EXPECT_TRUE(console.screen.pixels == reference.screen.pixels)
            << what << ": first difference at "
            << firstDifference(console.screen, reference.screen);
    }
};

TEST(GlyphToPixel, HalvesGoToTheEvenNeighbour) {
    const GridMapping grid{194, 8, 0.5f, 0.5f};
    struct Case {
        float x, y;
        int px, py;
    };
    const Case cases[] = {{0, 0, 194, 8},      {1, 1, 194, 8},       {3, 3, 196, 10},
                          {10, 200, 199, 108}, {250, 255, 319, 136}, {251, 0, 320, 8},
                          {-1, -1, 194, 8}};
    for (const Case& c : cases) {
        const PixelPoint p = glyphToPixel(grid, c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
    }
}

TEST_F(GlyphRenderer, StrokeIsOneSegmentBetweenItsMarkers) {
    setGlyph({20, 96, 10, 10, 33, 10, 200, 224});
    decode();
    render();

    marker(199, 13);
    line(199, 13, 199, 108);
    marker(199, 108);
    status("n= 1  l= 8     ");
    expectReference("stroke");

    EXPECT_EQ(row(21).substr(25), "n= 1  l= 8     ");
    EXPECT_EQ(inkColour(console.screen, 21, 26), 1);
    // The segment runs over the first marker and under the last one.
    EXPECT_EQ(console.screen.at(199, 14), 6);
    EXPECT_EQ(console.screen.at(199, 107), 14);
    EXPECT_EQ(console.screen.at(198, 13), 14);
    EXPECT_EQ(console.screen.at(200, 108), 14);
    EXPECT_EQ(console.screen.at(199, 108), 6);
}

TEST_F(GlyphRenderer, DrawsOnAPlainScreenWithoutTheStatus) {
    // A line and a curve inside the grid: on a screen of its own the drawing
    // is the console's, without the status line.
    setGlyph({20, 96, 10, 10, 33, 10, 200, 65, 40, 40, 90, 20, 120, 120, 224});
    decode();
    render();
    auto plain = std::make_unique<Screen>();
    SubdivisionStack stack;
    PointMarks marks;
    marks.fill(true);
    renderGlyph(view.decoding, view.grid, *plain, RenderScratch{stack, marks});

    EXPECT_EQ(marks, view.pointMarked);
    // Left of the grid the console shows the listing; the drawing lies in
    // the grid, above the status row.
    int lineColour = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool drawing = x >= static_cast<int>(GridOriginX) && y / CellSize + 1 < StatusRow;
            ASSERT_EQ(plain->at(x, y), drawing ? console.screen.at(x, y) : 0) << x << ", " << y;
            lineColour += plain->at(x, y) == LineColour ? 1 : 0;
        }
    EXPECT_GT(lineColour, 100);
}

TEST_F(GlyphRenderer, LongStatusPutsItsSpacesOnTheNextRow) {
    setGlyph({20, 96, 10, 10, 33, 10, 200, 224, 0, 0}, 10);
    list();
    moveCursor(console, 22, 1);
    printText(console, "XXXXXX");
    render();
    EXPECT_EQ(row(21).substr(25, 12), "n= 1  l= 10 ");
    EXPECT_EQ(row(22).substr(0, 6), "    XX");
    EXPECT_EQ(console.cursorRow, 23);
    EXPECT_EQ(console.cursorColumn, 1);
}

TEST_F(GlyphRenderer, CommandsOfTheWalk) {
    struct Case {
        const char* name;
        std::vector<int> bytes;
        int byteCount;
        // Draws the expected picture on the reference.
        void (*expected)(GlyphRenderer&);
    };
    const Case cases[] = {
        {"moves only: nothing, no status",
         {20, 96, 10, 10, 96, 30, 30, 224},
         8,
         [](GlyphRenderer&) {}},
        {"byte 32 marks the pen",
         {20, 96, 10, 10, 32, 224},
         6,
         [](GlyphRenderer& t) {
             t.marker(199, 13);
             t.status("n= 1  l= 6     ");
         }},
        {"an inert byte ends the drawing",
         {20, 96, 10, 10, 33, 10, 200, 5, 33, 100, 100, 224},
         12,
         [](GlyphRenderer& t) {
             t.marker(199, 13);
             t.line(199, 13, 199, 108);
             t.marker(199, 108);
             t.status("n= 1  l= 12 ");
         }},
        {"two polylines: the status shows the second",
         {20, 96, 10, 10, 33, 10, 200, 33, 100, 200, 224},
         11,
         [](GlyphRenderer& t) {
             t.marker(199, 13);
             t.line(199, 13, 199, 108);
             t.marker(199, 108);
             t.marker(199, 108);
             t.line(199, 108, 244, 108);
             t.marker(244, 108);
             t.status("n= 2  l= 11 ");
         }},
        {"a move starts a new stroke",
         {20, 96, 10, 10, 33, 10, 200, 96, 100, 100, 33, 100, 200, 224},
         14,
         [](GlyphRenderer& t) {
             t.marker(199, 13);
             t.line(199, 13, 199, 108);
             t.marker(199, 108);
             t.marker(244, 58);
             t.line(244, 58, 244, 108);
             t.marker(244, 108);
             t.status("n= 3  l= 14 ");
         }},
        {"byte 65: pen marker, curve, markers of P1, P2 and P3 twice",
         {20, 96, 10, 10, 65, 10, 30, 30, 30, 30, 10, 224},
         12,
         [](GlyphRenderer& t) {
             t.marker(199, 13);
             const float chords[6][4] = {{209, 16, 209, 13}, {208, 18, 208, 16},
                                         {204, 20, 208, 18}, {200, 19, 204, 20},
                                         {199, 16, 200, 18}, {199, 13, 200, 16}};
             for (const auto& c : chords) t.line(c[0], c[1], c[2], c[3]);
             t.marker(199, 23);
             t.marker(209, 23);
             t.marker(209, 13);
             t.marker(209, 13);
             t.status("n= 1  l= 12 ");
         }},
        // Past the byte count the walk writes the status of the command and
        // stops: the 33 after the 64 shows p = 33 and draws nothing more.
        {"more points claimed than the byte count",
         {20, 96, 10, 10, 64, 33, 32, 224},
         5,
         [](GlyphRenderer& t) {
             for (int i = 0; i < 32; ++i) {
                 t.marker(i == 0 ? 199 : 193.5f, i == 0 ? 13 : 7.5f);
                 t.line(i == 0 ? 199 : 193.5f, i == 0 ? 13 : 7.5f, 193.5f, 7.5f);
             }
             t.marker(193.5f, 7.5f);
             t.status("n= 33  l= 5 ");
         }},
    };
    for (const Case& c : cases) {
        setGlyph(c.bytes, c.byteCount, 77);
        clearScreen(console);
        decode();
        render();
        c.expected(*this);
        expectReference(c.name);
    }
}

TEST_F(GlyphRenderer, NothingIsDrawnForEmptyOrSuppressedGlyphs) {
    struct Case {
        const char* name;
        std::vector<int> bytes;
        int byteCount;
        bool suppressed;
    };
    const Case cases[] = {
        {"slot 2 not a move", {20, 33, 10, 10, 224}, 5, false},
        {"move failing the length rule", {20, 96, 10, 10, 33, 10, 20, 224}, 4, false},
        {"suppressed", {20, 96, 10, 10, 33, 10, 200, 224}, 8, true},
    };
    for (const Case& c : cases) {
        setGlyph(c.bytes, c.byteCount, 77);
        view.renderSuppressed = c.suppressed;
        clearScreen(console);
        decode();
        render();
        expectReference(c.name);
    }
}

TEST_F(GlyphRenderer, RecordsWhichPointsItDrewMarkersOf) {
    struct Case {
        const char* name;
        std::vector<int> bytes;
        bool suppressed;
        std::vector<int> marked; // indices of the points with a marker
    };
    const Case cases[] = {
        {"a polyline", {20, 96, 10, 10, 34, 10, 200, 30, 30, 224}, false, {0, 1, 2}},
        {"byte 32 marks the pen", {20, 96, 10, 10, 32, 224}, false, {0}},
        {"nothing after a stop",
         {20, 96, 40, 40, 33, 100, 100, 1, 33, 101, 101, 224},
         false,
         {0, 1}},
        {"a move no command draws from",
         {20, 96, 10, 10, 96, 30, 30, 33, 50, 50, 224},
         false,
         {1, 2}},
        {"a curve's four points",
         {20, 96, 10, 10, 65, 10, 30, 30, 30, 30, 10, 224},
         false,
         {0, 1, 2, 3}},
        {"moves only", {20, 96, 10, 10, 96, 30, 30, 224}, false, {}},
        {"suppressed", {20, 96, 10, 10, 33, 10, 200, 224}, true, {}},
    };
    for (const Case& c : cases) {
        setGlyph(c.bytes, static_cast<int>(c.bytes.size()));
        view.renderSuppressed = c.suppressed;
        // Marks left by an earlier drawing must not survive this one.
        view.pointMarked.fill(true);
        decode();
        render();
        std::vector<int> marked;
        for (int i = 0; i < PointListSize; ++i)
            if (view.pointMarked[static_cast<std::size_t>(i)]) marked.push_back(i);
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

TEST_F(GlyphRenderer, WalkEndsAtTheLastEntryThePassStored) {
    // 246 empty polylines up to slot 250: no end value is stored; an entry
    // left over after them must not be drawn.
    setGlyph({20, 96, 10, 10}, 250, 32);
    decode();
    view.decoding.commandList[view.decoding.commandCount] = 33;
    render();
    marker(199, 13);
    // The status line, its four spaces spilling onto row 22.
    status("n= 1  l= 250 ");
    printText(reference, "    ");
    expectReference("250 slots of empty polylines");
}

TEST_F(GlyphRenderer, CurveAskingFor573PointsDrawsThroughUnreadPoints) {
    setGlyph({20, 96, 10, 10, 255, 20, 20, 30, 30, 40, 40, 224}, 11, 77);
    decode();
    render();

    // Segment 1 through the points read; segment 2 from (40, 40) to the
    // unread (-1, -1); segments 3 to 191 all at (-1, -1), whose pixel is
    // (194, 8) even past the end of the PointList.
    const CurvePiece segments[3] = {{10, 20, 30, 40, 10, 20, 30, 40},
                                    {40, -1, -1, -1, 40, -1, -1, -1},
                                    {-1, -1, -1, -1, -1, -1, -1, -1}};
    const float px[4] = {199, 204, 209, 214};
    for (int j = 0; j < 191; ++j) {
        const CurvePiece& s = segments[j < 2 ? j : 2];
        const float x0 = j == 0 ? 199 : (j == 1 ? 214 : 193.5f);
        const float y0 = j == 0 ? 13 : (j == 1 ? 28 : 7.5f);
        marker(x0, y0);
        drawCurve(reference.screen, view.grid, view.subdivisionStack, s);
        for (int k = 1; k <= 3; ++k) {
            if (j == 0)
                marker(px[k], px[k] - 186);
            else
                marker(193.5f, 7.5f);
        }
    }
    marker(193.5f, 7.5f);
    status("n= 1  l= 11 ");
    printText(reference, "    ");
    expectReference("curve byte 255");
    EXPECT_EQ(console.screen.at(195, 8), 14);
}

TEST_F(GlyphRenderer, ManySegmentsDrawAndLeaveTheStackAsFlattenedOneByOne) {
    // A curve of 20 segments (more than one batch of segments) swinging across
    // the grid, one of them far off with more chords than a batch holds.
    constexpr int Segments = 20;
    std::vector<int> bytes = {20, 96, 0, 0, 64 + Segments};
    std::vector<CurvePiece> segments;
    float x = 0, y = 0;
    for (int j = 0; j < Segments; ++j) {
        const int p[3][2] = {{(j * 37) % 256, 255 - (j * 53) % 256},
                             {j == 7 ? 32767 : (j * 91) % 256, (j * 13) % 256},
                             {(j * 59) % 256, j % 2 == 0 ? 255 : 0}};
        for (const auto& point : p) bytes.insert(bytes.end(), {point[0], point[1]});
        segments.push_back(CurvePiece{x, float(p[0][0]), float(p[1][0]), float(p[2][0]), y,
                                      float(p[0][1]), float(p[1][1]), float(p[2][1])});
        x = float(p[2][0]);
        y = float(p[2][1]);
    }
    bytes.push_back(224);
    setGlyph(bytes, static_cast<int>(bytes.size()), 77);
    view.subdivisionStack.x.fill(999);
    view.subdivisionStack.y.fill(999);
    auto flattened = std::make_unique<SubdivisionStack>(view.subdivisionStack);
    decode();
    render();

    curveOneByOne(view.grid, *flattened, segments);
    status("n= 1  l= 126 ");
    expectReference("20 segments");
    EXPECT_EQ(view.subdivisionStack.x, flattened->x);
    EXPECT_EQ(view.subdivisionStack.y, flattened->y);
}

TEST_F(GlyphRenderer, FarOffSegmentsDrawnAgainAreDrawnAsTheFirstTime) {
    // Four segments far off: under the start-up grid one sets no pixel, one
    // along a row crosses the grid in a few dozen of its thousands of chords
    // and two cross it in more; a small grid shows them all. Drawn under one
    // grid, the other, and the first again, each drawing is its segments
    // flattened one by one, with the stack they leave.
    constexpr int Points = 13;
    const int points[Points][2] = {{-32768, 100},  {0, 100},       {0, 100},        {32767, 100},
                                   {32767, 30000}, {30000, 32767}, {31000, 31000},  {-32768, 100},
                                   {0, -32768},    {100, 20000},   {30000, -30000}, {32767, 32767},
                                   {30000, 30000}};
    std::vector<int> bytes = {20, 96, points[0][0], points[0][1], 64 + (Points - 1) / 3};
    for (int i = 1; i < Points; ++i) bytes.insert(bytes.end(), {points[i][0], points[i][1]});
    bytes.push_back(224);
    std::vector<CurvePiece> segments;
    for (int i = 0; i + 3 < Points; i += 3) {
        auto x = [&](int k) { return static_cast<float>(points[i + k][0]); };
        auto y = [&](int k) { return static_cast<float>(points[i + k][1]); };
        segments.push_back({x(0), x(1), x(2), x(3), y(0), y(1), y(2), y(3)});
    }
    setGlyph(bytes, static_cast<int>(bytes.size()), 77);
    decode();
    const Console decoded = reference;
    const GridMapping startUp{194, 8, 0.5f, 0.5f};
    const GridMapping small{160, 100, 0.004f, 0.003f};
    for (const GridMapping& grid : {startUp, small, startUp, small}) {
        view.grid = grid;
        view.subdivisionStack.x.fill(999);
        view.subdivisionStack.y.fill(999);
        auto flattened = std::make_unique<SubdivisionStack>(view.subdivisionStack);
        console = decoded;
        reference = decoded;
        render();

        // The status line comes before the curve, which may cross it.
        status("n= 1  l= 30 ");
        printText(reference, "    ");
        curveOneByOne(grid, *flattened, segments);
        expectReference(grid.gridScaleX == startUp.gridScaleX ? "start-up grid" : "small grid");
        EXPECT_EQ(view.subdivisionStack.x, flattened->x);
        EXPECT_EQ(view.subdivisionStack.y, flattened->y);
    }
    EXPECT_GT(view.longSegments.count, 0);
}

TEST_F(GlyphRenderer, FarOffCoordinatesAreClippedAndTheStackHolds) {
    // Coordinates at the ends of the 16-bit range: a curve that would need
    // more pending pieces than the stack holds, and lines far off the screen.
    setGlyph({20, 96, 0, 0, 65, 32767, 32767, -32768, 32767, 0, 0, 33, 32767, -32768, 224});
    view.subdivisionStack.x.fill(999);
    decode();
    render();
    EXPECT_TRUE(neighboursIntact());
    for (int i = 48; i < SubdivisionStackSize; ++i) EXPECT_EQ(view.subdivisionStack.x[i], 999);
    EXPECT_EQ(row(21).substr(25, 13), "n= 4  l= 15  ");
    EXPECT_EQ(console.screen.at(195, 8), 14);
}

TEST(GlyphToPixel, TheChordsOfAnArchMapToTheirPixels) {
    const CurvePiece Arch{10, 10, 30, 30, 10, 30, 30, 10};
    SubdivisionStack stack;
    ChordRecorder recorder;
    flattenCurve(stack, Arch, recorder);
    const std::vector<Chord>& chords = recorder.chords;
    const GridMapping grid{194, 8, 0.5f, 0.5f};
    const int pixels[6][4] = {{209, 16, 209, 13}, {208, 18, 208, 16}, {204, 20, 208, 18},
                              {200, 19, 204, 20}, {199, 16, 200, 18}, {199, 13, 200, 16}};
    ASSERT_EQ(chords.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const PixelPoint from = glyphToPixel(grid, chords[i].x0, chords[i].y0);
        const PixelPoint to = glyphToPixel(grid, chords[i].x3, chords[i].y3);
        EXPECT_EQ(from.x, pixels[i][0]) << "chord " << i;
        EXPECT_EQ(from.y, pixels[i][1]) << "chord " << i;
        EXPECT_EQ(to.x, pixels[i][2]) << "chord " << i;
        EXPECT_EQ(to.y, pixels[i][3]) << "chord " << i;
    }
}

TEST(DrawCurve, DrawsAnArchOnTheScreenInLineColour) {
    const CurvePiece Arch{10, 10, 30, 30, 10, 30, 30, 10};
    SubdivisionStack stack;
    Console drawn;
    setScreenMode(drawn);
    drawCurve(drawn.screen, GridMapping{194, 8, 0.5f, 0.5f}, stack, Arch);

    Console reference;
    setScreenMode(reference);
    const float pixels[6][4] = {{209, 16, 209, 13}, {208, 18, 208, 16}, {204, 20, 208, 18},
                                {200, 19, 204, 20}, {199, 16, 200, 18}, {199, 13, 200, 16}};
    for (const auto& p : pixels) drawLine(reference.screen, p[0], p[1], p[2], p[3], 6);

    EXPECT_EQ(drawn.screen.at(209, 13), 6);
    EXPECT_TRUE(drawn.screen.pixels == reference.screen.pixels)
        << firstDifference(drawn.screen, reference.screen);
}

TEST(DrawCurve, FarOffSegmentsSetThePixelsOfEveryChordDrawnOneByOne) {
    // Segments of thousands of chords, most of them off the screen, under the
    // start-up grid, a mirrored one and one so large that pixels saturate:
    // the pixels and the stack are those of every chord drawn with drawLine.
    const GridMapping grids[] = {{194, 8, 0.5f, 0.5f}, {314, 136, -0.5f, -0.5f}, {194, 8, 40, 40}};
    std::vector<CurvePiece> segments = {
        {-30000, 30000, -30000, 30000, -30000, 30000, 30000, -30000},
        {20000, 32767, 25000, 32000, 0, 32767, -32768, 100},
        {0, 32767, -32768, 255, 0, 255, 0, 32767},
        {100, 32000, -32000, 150, 100, -32000, 32000, 120},
        {-32768, -32768, -32768, -32768, 0, 0, 0, 0},
    };
    std::mt19937 random(26);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    for (int i = 0; i < 20; ++i) {
        float v[8];
        for (float& value : v) value = static_cast<float>(coordinate(random));
        segments.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    int inked = 0;
    for (const GridMapping& grid : grids) {
        for (const CurvePiece& segment : segments) {
            SubdivisionStack drawnStack = markedStack();
            Console drawn;
            setScreenMode(drawn);
            drawCurve(drawn.screen, grid, drawnStack, segment);

            SubdivisionStack stack = markedStack();
            ChordRecorder recorder;
            flattenCurve(stack, segment, recorder);
            Console reference;
            setScreenMode(reference);
            for (const Chord& c : recorder.chords)
                drawLine(reference.screen, grid.gridScaleX * c.x0 + grid.gridOriginX,
                         grid.gridScaleY * c.y0 + grid.gridOriginY,
                         grid.gridScaleX * c.x3 + grid.gridOriginX,
                         grid.gridScaleY * c.y3 + grid.gridOriginY, LineColour);
            EXPECT_TRUE(drawn.screen.pixels == reference.screen.pixels)
                << "segment from (" << segment.x0 << ", " << segment.y0 << "), grid scale "
                << grid.gridScaleX << ": first difference at "
                << firstDifference(drawn.screen, reference.screen);
            EXPECT_EQ(drawnStack.x, stack.x);
            EXPECT_EQ(drawnStack.y, stack.y);
            inked += drawn.screen.pixels != Console{}.screen.pixels ? 1 : 0;
        }
    }
    // Some of them cross the screen.
    EXPECT_GT(inked, 5);
}

} // namespace
} // namespace fonted::testing
