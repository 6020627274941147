#include "view/GlyphRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "base/Rounding.h"
#include "console/Screen.h"
#include "glyph/CurveFlatteningBatch.h"
#include "glyph/GlyphCode.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

constexpr int MarkerRadius = 1;

// Point i of the PointList as reals; points past the end of the list count
// as (-1, -1), like the entries the decoding pass did not fill.
struct GlyphPoint {
    float x;
    float y;
};

GlyphPoint pointAt(const PointList& points, int i) {
    if (i < 0 || i >= PointListSize) return {-1.0f, -1.0f};
    return {static_cast<float>(points.X[i]), static_cast<float>(points.Y[i])};
}

// The walk over the CommandList: p is the number of points used so far, the
// pen is point p - 1.
struct Walk {
    const PointList& points;
    // A copy, so that the pixel of a point needs no further pointer after
    // each call that draws.
    const GridMapping grid;
    Screen& screen;
    RenderScratch scratch;
    int p = 0;
};

void drawMarker(Walk& walk, int i) {
    if (i >= 0 && i < PointListSize) walk.scratch.pointMarked[static_cast<std::size_t>(i)] = true;
    const GlyphPoint point = pointAt(walk.points, i);
    drawCircle(walk.screen, pixelX(walk.grid, point.x), pixelY(walk.grid, point.y), MarkerRadius,
               MarkerColour);
}

void drawSegment(Walk& walk, int from, int to) {
    const GlyphPoint a = pointAt(walk.points, from);
    const GlyphPoint b = pointAt(walk.points, to);
    const GridMapping& grid = walk.grid;
    drawLine(walk.screen, pixelX(grid, a.x), pixelY(grid, a.y), pixelX(grid, b.x),
             pixelY(grid, b.y), LineColour);
}

// n straight segments from the pen; each point's marker goes on after the
// segment that arrives there and before the one that leaves it.
void drawPolyline(Walk& walk, int n) {
    for (int i = 1; i <= n; ++i) {
        drawMarker(walk, walk.p - 1);
        drawSegment(walk, walk.p - 1, walk.p);
        ++walk.p;
    }
    drawMarker(walk, walk.p - 1);
}

// The segments of a curve command are flattened together, up to
// CurveBatchLanes at a time, into a batch on the stack (left uninitialised:
// flatten sets what it reads): drawing allocates nothing.
constexpr int BatchChords = LongSegmentLines;
using SegmentBatch = CurveBatch<BatchChords>;

// roundToPixel, in the portable form of Rounding.h with its choices made by
// bit masks, so that the compiler converts four values at once.
std::int32_t pixelOf(float value) {
    constexpr float TwoTo23 = 8388608.0f;
    constexpr float Limit = 1000000.0f;
    const float magnitude = std::fabs(value);
    const float whole = std::copysign((magnitude + TwoTo23) - TwoTo23, value);
    float r = batch::pick(batch::maskOf(magnitude < TwoTo23), whole, value);
    r = batch::pick(batch::maskOf(r >= -Limit), r, -Limit); // NaN included
    r = batch::pick(batch::maskOf(r >= Limit), Limit, r);
    return static_cast<std::int32_t>(r);
}

// Whether the grid maps every glyph coordinate of 16 bits well within the
// range roundToPixel keeps (2^22 and more are far outside it): there
// roundToPixel is batch::wholeNumber.
bool gridStaysSmall(const GridMapping& grid) {
    constexpr float Reach = 32768.0f;
    constexpr float Bound = 500000.0f;
    return std::fabs(grid.gridScaleX) * Reach + std::fabs(grid.gridOriginX) <= Bound &&
           std::fabs(grid.gridScaleY) * Reach + std::fabs(grid.gridOriginY) <= Bound;
}

// The pixel ends of chords under a grid that stays small: each end mapped,
// then rounded by batch::wholeNumber.
#if defined(__wasm_simd128__)
// A chord's four values are a line's four ends, in the same order, so each
// chord is one 16-byte vector: mapped and rounded in a few instructions. Left
// to itself the compiler vectorises across four chords, gathering and
// scattering every value one lane at a time, which in WebAssembly costs more
// than it saves. The rounding is batch::wholeNumber's addition of 1.5 * 2^23,
// which for a value of magnitude below 2^22 (the grid keeps every value below
// 500,000) leaves the rounded value plus 2^22 in the sum's low bits: the sum's
// bits less the shift's are the whole number itself, with no conversion,
// which the browser makes a long sequence for vectors.
void smallChordPixels(const GridMapping& grid, std::span<const Chord> chords, PixelLine* lines) {
    static_assert(sizeof(Chord) == 16 && sizeof(PixelLine) == 16);
    const v128_t scale =
        wasm_f32x4_make(grid.gridScaleX, grid.gridScaleY, grid.gridScaleX, grid.gridScaleY);
    const v128_t origin =
        wasm_f32x4_make(grid.gridOriginX, grid.gridOriginY, grid.gridOriginX, grid.gridOriginY);
    const v128_t shift = wasm_f32x4_splat(12582912.0f);
    for (std::size_t k = 0; k < chords.size(); ++k) {
        const v128_t mapped =
            wasm_f32x4_add(wasm_f32x4_mul(scale, wasm_v128_load(&chords[k])), origin);
        wasm_v128_store(&lines[k], wasm_i32x4_sub(wasm_f32x4_add(mapped, shift), shift));
    }
}
#else
void smallChordPixels(const GridMapping& grid, std::span<const Chord> chords, PixelLine* lines) {
    const auto pixel = [](float value) {
        return static_cast<std::int32_t>(batch::wholeNumber(value));
    };
    for (std::size_t k = 0; k < chords.size(); ++k) {
        const Chord& c = chords[k];
        lines[k] = PixelLine{pixel(pixelX(grid, c.x0)), pixel(pixelY(grid, c.y0)),
                             pixel(pixelX(grid, c.x3)), pixel(pixelY(grid, c.y3))};
    }
}
#endif

// Draws each chord as a line, BatchChords lines at a time; final, so that the
// subdivision calls it directly. A segment far larger than the grid (large
// offsets) has thousands of chords, nearly all off the screen: a chord whose
// ends are both beyond one edge of the screen sets no pixel, since every pixel
// of a line lies between its ends on both axes, and is left out before it
// costs a call. A sink that keeps its lines (for the memory of long segments)
// draws them only when the batch is full or at the end, so that it can tell
// whether it held them all; the other draws a full batch at once.
template <bool Keeping> class LineSink final {
  public:
    LineSink(Screen& screen, const GridMapping& grid)
        : screen_(screen), grid_(grid), small_(gridStaysSmall(grid)) {}
    void chord(float x0, float y0, float x3, float y3) {
        const PixelLine line =
            small_ ? PixelLine{smallPixel(pixelX(grid_, x0)), smallPixel(pixelY(grid_, y0)),
                               smallPixel(pixelX(grid_, x3)), smallPixel(pixelY(grid_, y3))}
                   : PixelLine{pixelOf(pixelX(grid_, x0)), pixelOf(pixelY(grid_, y0)),
                               pixelOf(pixelX(grid_, x3)), pixelOf(pixelY(grid_, y3))};
        if (beyondOneEdge(line)) return;
        if constexpr (Keeping) {
            if (count_ == BatchChords) spill();
            lines_[count_++] = line;
        } else {
            lines_[count_++] = line;
            if (count_ == BatchChords) drawHeld();
        }
    }
    // Whether every line of the segment is still held, none drawn yet.
    bool holdsAll() const { return !spilled_; }
    std::span<const PixelLine> held() const { return {lines_, count_}; }
    // Draws the lines held; called once the segment is flattened.
    void flush() { drawHeld(); }

  private:
    static std::int32_t smallPixel(float value) {
        return static_cast<std::int32_t>(batch::wholeNumber(value));
    }
    static bool beyondOneEdge(const PixelLine& line) {
        return (line.x1 < 0 && line.x2 < 0) || (line.y1 < 0 && line.y2 < 0) ||
               (line.x1 >= ScreenWidth && line.x2 >= ScreenWidth) ||
               (line.y1 >= ScreenHeight && line.y2 >= ScreenHeight);
    }

    Screen& screen_;
    const GridMapping& grid_;
    const bool small_;
    std::size_t count_ = 0;
    bool spilled_ = false;
    PixelLine lines_[BatchChords];

    void drawHeld() {
        drawPixelLines(screen_, {lines_, count_}, LineColour);
        count_ = 0;
    }
    // The batch is full: its lines are drawn to make room.
    void spill() {
        drawHeld();
        spilled_ = true;
    }
};

// Bits, not values: the same bits give the same flattening, NaN included.
template <typename T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Draws what `segment` under `grid` drew and stores what it left in the
// stack, and gives true; or gives false when it is not kept.
bool repeatKept(const LongSegmentMemory& memory, const CurvePiece& segment, const GridMapping& grid,
                Screen& screen, SubdivisionStack& stack) {
    for (int i = 0; i < memory.count; ++i) {
        const LongSegmentMemory::Entry& entry = memory.entries[static_cast<std::size_t>(i)];
        if (!sameBits(entry.segment, segment) || !sameBits(entry.grid, grid)) continue;
        drawPixelLines(screen, {entry.lines.data(), entry.lineCount}, LineColour);
        const auto written = static_cast<std::size_t>(4 * entry.depth);
        std::copy_n(entry.x.begin(), written, stack.x.begin());
        std::copy_n(entry.y.begin(), written, stack.y.begin());
        return true;
    }
    return false;
}

// Keeps `segment`, which under `grid` drew `lines` (at most LongSegmentLines)
// and wrote stack entries 0 .. 4 depth - 1, in place of the oldest kept.
void keep(LongSegmentMemory& memory, const CurvePiece& segment, const GridMapping& grid,
          std::span<const PixelLine> lines, int depth, const SubdivisionStack& stack) {
    LongSegmentMemory::Entry& entry = memory.entries[static_cast<std::size_t>(memory.next)];
    entry.segment = segment;
    entry.grid = grid;
    entry.lineCount = lines.size();
    std::copy(lines.begin(), lines.end(), entry.lines.begin());
    entry.depth = depth;
    const auto written = static_cast<std::size_t>(4 * depth);
    std::copy_n(stack.x.begin(), written, entry.x.begin());
    std::copy_n(stack.y.begin(), written, entry.y.begin());
    memory.next = (memory.next + 1) % LongSegmentMemory::Size;
    memory.count = std::max(memory.count, memory.next == 0 ? LongSegmentMemory::Size : memory.next);
}

// A segment with more chords than the batch holds: flattened alone, unless it
// is kept from before.
void drawLongSegment(Walk& walk, const CurvePiece& segment) {
    SubdivisionStack& stack = walk.scratch.subdivisionStack;
    LongSegmentMemory* memory = walk.scratch.longSegments;
    if (memory == nullptr) {
        drawCurve(walk.screen, walk.grid, stack, segment);
        return;
    }
    if (repeatKept(*memory, segment, walk.grid, walk.screen, stack)) return;
    LineSink<true> sink(walk.screen, walk.grid);
    const int depth = flattenCurveInto(stack, segment, sink);
    if (sink.holdsAll()) keep(*memory, segment, walk.grid, sink.held(), depth, stack);
    sink.flush();
}

// The chords of one segment drawn in LineColour, in their order, from the
// batch (its stack entries are left to storeStacks).
void drawSegmentChords(Walk& walk, const SegmentBatch& batch, int j) {
    const std::span<const Chord> chords = batch.chords(j);
    const GridMapping& grid = walk.grid;
    PixelLine lines[BatchChords];
    if (gridStaysSmall(grid)) {
        smallChordPixels(grid, chords, lines);
    } else {
        for (std::size_t k = 0; k < chords.size(); ++k) {
            const Chord& c = chords[k];
            lines[k] = PixelLine{pixelOf(pixelX(grid, c.x0)), pixelOf(pixelY(grid, c.y0)),
                                 pixelOf(pixelX(grid, c.x3)), pixelOf(pixelY(grid, c.y3))};
        }
    }
    drawPixelLines(walk.screen, {lines, chords.size()}, LineColour);
}

// The stack as flattenCurve leaves it after the batch's segments
// [first, end), one after another: each entry written once, by the last of
// them that reached it.
void storeStacks(Walk& walk, const SegmentBatch& batch, int first, int end) {
    int covered = 0;
    for (int j = end - 1; j >= first; --j) {
        batch.storeStack(j, walk.scratch.subdivisionStack, covered);
        covered = std::max(covered, batch.depth(j));
    }
}

// Whether the segment's points spread over more than the glyph grid's 256
// units across or down. Within the grid a segment has at most 85 chords.
bool spansWide(const CurvePiece& s) {
    const float xMin = std::min({s.x0, s.x1, s.x2, s.x3});
    const float xMax = std::max({s.x0, s.x1, s.x2, s.x3});
    const float yMin = std::min({s.y0, s.y1, s.y2, s.y3});
    const float yMax = std::max({s.y0, s.y1, s.y2, s.y3});
    return xMax - xMin > 255 || yMax - yMin > 255;
}

// m cubic segments from the pen: the pen's marker before each curve, the
// markers of its three points after it, and the final pen once more.
void drawCurves(Walk& walk, int m) {
    SegmentBatch batch;
    for (int done = 0; done < m; done += CurveBatchLanes) {
        const int count = std::min(CurveBatchLanes, m - done);
        CurvePiece segments[CurveBatchLanes];
        // A segment whose points spread over more than the glyph grid may
        // need more chords than a lane holds: it is set aside, and its lane
        // gets a single point, done at the first step, so that it does not
        // keep the other lanes stepping.
        CurvePiece wide[CurveBatchLanes];
        bool alone[CurveBatchLanes];
        const PointList& points = walk.points;
        for (int j = 0; j < count; ++j) {
            const int pen = walk.p - 1 + 3 * j;
            const GlyphPoint p0 = pointAt(points, pen);
            const GlyphPoint p1 = pointAt(points, pen + 1);
            const GlyphPoint p2 = pointAt(points, pen + 2);
            const GlyphPoint p3 = pointAt(points, pen + 3);
            segments[j] = CurvePiece{p0.x, p1.x, p2.x, p3.x, p0.y, p1.y, p2.y, p3.y};
            alone[j] = spansWide(segments[j]);
            if (alone[j]) {
                wide[j] = segments[j];
                segments[j] = CurvePiece{};
            }
        }
        batch.flatten(segments, count);
        // The segments from `unstored` on have not written their stack
        // entries yet.
        int unstored = 0;
        for (int j = 0; j < count; ++j) {
            drawMarker(walk, walk.p - 1);
            if (alone[j] || !batch.complete(j)) {
                // Flattened alone (more chords than the batch holds),
                // after the segments before have left their entries.
                storeStacks(walk, batch, unstored, j);
                drawLongSegment(walk, alone[j] ? wide[j] : segments[j]);
                unstored = j + 1;
            } else {
                drawSegmentChords(walk, batch, j);
            }
            for (int k = 0; k < 3; ++k) {
                ++walk.p;
                drawMarker(walk, walk.p - 1);
            }
        }
        storeStacks(walk, batch, unstored, count);
    }
    drawMarker(walk, walk.p - 1);
}

void writeStatus(Console& console, int p, int byteCount) {
    moveCursor(console, StatusRow, StatusColumn);
    printText(console, "n=");
    printNumber(console, static_cast<float>(p));
    printText(console, " l=");
    printNumber(console, static_cast<float>(byteCount));
    printText(console, "    ");
    newLine(console);
}

} // namespace

void drawCurve(Screen& screen, const GridMapping& grid, SubdivisionStack& stack,
               const CurvePiece& curve) {
    LineSink<false> sink(screen, grid);
    flattenCurveInto(stack, curve, sink);
    sink.flush();
}

void renderGlyph(const GlyphDecoding& decoding, const GridMapping& grid, Screen& screen,
                 RenderScratch scratch, Console* status) {
    scratch.pointMarked.fill(false);
    // A glyph the decoding pass found empty or broken is not drawn.
    if (!decoding.drawable) return;
    const int byteCount = decoding.byteCount;

    Walk walk{decoding.pointList, grid, screen, scratch};
    // Only the entries the pass stored are read; it always stores the byte it
    // ended at, unless it ran to the last slot.
    for (int command = 1; command < decoding.commandCount && command < CommandListSize; ++command) {
        const int b = decoding.commandList[static_cast<std::size_t>(command)];
        if (endsDrawing(b)) return;
        if (commandKind(b) == CommandKind::Move) {
            ++walk.p;
            continue;
        }
        if (status != nullptr) writeStatus(*status, walk.p, byteCount);
        if (byteCount < walk.p) return;
        if (commandKind(b) == CommandKind::Curve) {
            drawCurves(walk, curveSegments(b));
        } else {
            drawPolyline(walk, polylinePoints(b));
        }
    }
}

} // namespace fonted
