// The curves on their own: flattenCurve of one segment (the reference, one
// split after the other), the heaviest glyph's two curves flattened one
// segment after the other and side by side, and their full drawing per chord;
// the processor clock, to give times in cycles. The timed loops are counted in
// instructions and cycles where the processor's counters are available.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "ChordStray.h"
#include "ProcessorCounters.h"
#include "glyph/CurveFlattening.h"
#include "glyph/CurveFlatteningBatch.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"

namespace fonted::bench {

namespace {

struct ChordCounter final : ChordSink {
    int chords = 0;
    void chord(float, float, float, float) override { ++chords; }
};

void flatten(benchmark::State& state, CurvePiece curve) {
    NeverAskedPlatform platform;
    auto editor = startedEditor(platform);
    CountedLoop counted(state);
    for (auto _ : state) {
        drawCurve(editor->console.screen, editor->view.grid, editor->view.subdivisionStack, curve);
        benchmark::ClobberMemory();
    }
    counted.finish();
    state.counters["line_px"] = pixelsOfColour(editor->console.screen, LineColour);
    ChordCounter counter;
    flattenCurve(editor->view.subdivisionStack, curve, counter);
    state.counters["chords"] = counter.chords;
}

void registerCurve(const char* name, CurvePiece curve) {
    registerBenchmark(name, [curve](benchmark::State& state) {
        flatten(state, curve);
    })->Unit(benchmark::kNanosecond);
}

// renderGlyph of a glyph of the heaviest glyph's two curves alone: 22
// segments flattened and drawn with their markers and the status line.
void curveGlyph(benchmark::State& state) {
    NeverAskedPlatform platform;
    auto editor = startedEditor(platform);
    constexpr int Index = 33;
    putGlyph(editor->document.glyphTable[Index], heaviestCurvesGlyph());
    editor->session.currentGlyph = Index;
    listGlyph(editor->console, editor->view, currentRecord(*editor),
              editor->session.pendingTransform);
    CountedLoop counted(state);
    for (auto _ : state) {
        drawDecodedGlyph(editor->console, editor->view);
        benchmark::ClobberMemory();
    }
    counted.finish();
    int chords = 0;
    for (const CurvePiece& segment : heaviestCurves()) {
        ChordCounter counter;
        flattenCurve(editor->view.subdivisionStack, segment, counter);
        chords += counter.chords;
    }
    state.counters["chords"] = chords;
    state.counters["line_px"] = pixelsOfColour(editor->console.screen, LineColour);
    if (pixelsOfColour(editor->console.screen, LineColour) == 0)
        summaryNotes()[CurveGlyphName] = {"drew no line pixel", true};
}

// The flattening alone of the heaviest glyph's 22 segments: one segment after
// the other with flattenCurve into a counting sink, each split waiting on the
// one before; and with the batch the renderer uses, a curve command's 11
// segments side by side.
void flattenOneByOne(benchmark::State& state) {
    const std::vector<CurvePiece> segments = heaviestCurves();
    SubdivisionStack stack;
    ChordCounter counter;
    CountedLoop counted(state);
    for (auto _ : state) {
        counter.chords = 0;
        for (const CurvePiece& segment : segments) flattenCurve(stack, segment, counter);
        benchmark::DoNotOptimize(counter.chords);
    }
    counted.finish();
    state.counters["chords"] = counter.chords;
}

void flattenBatched(benchmark::State& state) {
    const std::vector<CurvePiece> segments = heaviestCurves();
    auto batch = std::make_unique<CurveBatch<96>>();
    // Not known to the compiler here, as it is not where the renderer calls.
    int perCommand = 11;
    benchmark::DoNotOptimize(perCommand);
    int chords = 0;
    CountedLoop counted(state);
    for (auto _ : state) {
        chords = 0;
        for (std::size_t from = 0; from < segments.size(); from += perCommand) {
            batch->flatten(segments.data() + from, perCommand);
            for (int j = 0; j < perCommand; ++j)
                chords += static_cast<int>(batch->chords(j).size());
        }
        benchmark::DoNotOptimize(chords);
    }
    counted.finish();
    state.counters["chords"] = chords;
    // How far these chords stray from the true curves, the error cairo is
    // also measured at.
    static const double stray = editorStray(segments);
    state.counters["stray_px"] = stray;
}

// A chain of dependent additions and exclusive ors, one cycle each on every
// processor this runs on: iterations per second give the clock.
void clock(benchmark::State& state) {
    std::uint64_t value = 1;
    std::uint64_t a = 0x9E3779B97F4A7C15u, b = 0xBF58476D1CE4E5B9u;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    constexpr int ChainLength = 1000;
    for (auto _ : state) {
        for (int i = 0; i < ChainLength; ++i) value = (value + a) ^ b;
        benchmark::DoNotOptimize(value);
    }
    state.counters["cycles_per_second"] =
        benchmark::Counter(2.0 * ChainLength, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

void registerCurveBenchmarks() {
    // x0..x3, then y0..y3.
    registerCurve("FlattenCurve/(0,0)(0,0)(0,0)(64,255)", {0, 0, 0, 64, 0, 0, 0, 255});
    // The first segment of the "S" of the redraw benchmark.
    registerCurve("FlattenCurve/typical_(100,60)(90,40)(30,40)(25,75)",
                  {100, 90, 30, 25, 60, 40, 40, 75});
    registerBenchmark(CurveGlyphName, curveGlyph)->Unit(benchmark::kMicrosecond);
    registerBenchmark(OneByOneName, flattenOneByOne)->Unit(benchmark::kMicrosecond);
    registerBenchmark(BatchedName, flattenBatched)->Unit(benchmark::kMicrosecond);
    registerBenchmark(ClockName, clock)->Unit(benchmark::kNanosecond);
}

} // namespace fonted::bench
