// The short order of a machine's strokes (fonted-font hpgl and gcode) for
// texts from a line to a book's chapter: strokes like a text's, three to a
// glyph in cells of 6 by 10 mm, 60 glyphs a line. The local search is capped
// (a window of places, a number of passes), so the time per stroke stays
// level as the texts grow; the counters give the pen-up travel in the
// text's order and in the short one.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ProcessorCounters.h"
#include "app/font/machine/PenOrder.h"

namespace fonted::bench {

namespace {

using font::OutlinePoint;
using font::PenPath;

std::vector<PenPath> textLikeStrokes(int glyphs) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(0, 5), up(0, 8);
    std::vector<PenPath> paths;
    for (int g = 0; g < glyphs; ++g) {
        const double x = 6.0 * (g % 60), y = -12.0 * (g / 60);
        for (int s = 0; s < 3; ++s) {
            PenPath& path = paths.emplace_back();
            for (int p = 0; p < 4; ++p) path.points.push_back({x + across(random), y + up(random)});
        }
    }
    return paths;
}

void shortOrder(benchmark::State& state) {
    const std::vector<PenPath> paths = textLikeStrokes(static_cast<int>(state.range(0)));
    double travel = 0;
    CountedLoop counted(state);
    for (auto _ : state) {
        const std::vector<PenPath> ordered = font::shortOrder(paths);
        travel = font::penUpTravel(ordered);
        benchmark::DoNotOptimize(travel);
    }
    counted.finish();
    state.counters["strokes"] = static_cast<double>(paths.size());
    state.counters["text_mm"] = font::penUpTravel(paths);
    state.counters["short_mm"] = travel;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

} // namespace

void registerPenOrderBenchmarks() {
    registerBenchmark("PenOrder/short_order_glyphs", shortOrder)
        ->Arg(40)
        ->Arg(400)
        ->Arg(4000)
        ->Arg(40000)
        ->Unit(benchmark::kMillisecond);
}

} // namespace fonted::bench
