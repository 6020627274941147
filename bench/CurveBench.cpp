// flattenCurve on the steep segment that needs the deepest stack of any
// glyph-sized curve, and on a segment of a typical letter.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "glyph/CurveFlattening.h"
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
    for (auto _ : state) {
        drawCurve(editor->glyphs, editor->console, curve);
        benchmark::ClobberMemory();
    }
    state.counters["line_px"] = pixelsOfColour(editor->console.screen, LineColour);
    ChordCounter counter;
    flattenCurve(editor->glyphs.subdivisionStack, curve, counter);
    state.counters["chords"] = counter.chords;
}

void registerCurve(const char* name, CurvePiece curve) {
    benchmark::RegisterBenchmark(name, [curve](benchmark::State& state) {
        flatten(state, curve);
    })->Unit(benchmark::kNanosecond);
}

} // namespace

void registerCurveBenchmarks() {
    // x0..x3, then y0..y3.
    registerCurve("FlattenCurve/(0,0)(0,0)(0,0)(64,255)", {0, 0, 0, 64, 0, 0, 0, 255});
    // The first segment of the "S" of the redraw benchmark.
    registerCurve("FlattenCurve/typical_(100,60)(90,40)(30,40)(25,75)",
                  {100, 90, 30, 25, 60, 40, 40, 75});
}

} // namespace fonted::bench
