// The peer: cairo on the same curves in the same run. Its flattening
// (cairo_copy_path_flat) at the tolerance that gives the chord count nearest
// to the editor's, and its one-pixel aliased stroke of the curves into a
// 320 x 200 surface. Built only where cairo is found (FONTED_BENCH_CAIRO).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "view/ScreenLayout.h"

namespace fonted::bench {

namespace {

struct Surface {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A8, ScreenWidth, ScreenHeight);
    cairo_t* cr = cairo_create(surface);
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// The two curves in screen pixels, as the grid maps them.
void addCurves(cairo_t* cr) {
    const auto px = [](float x) { return static_cast<double>(GridOriginX + GridScale * x); };
    const auto py = [](float y) { return static_cast<double>(GridOriginY + GridScale * y); };
    const std::vector<CurvePiece> segments = heaviestCurves();
    cairo_new_path(cr);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const CurvePiece& s = segments[i];
        if (i % 11 == 0) cairo_move_to(cr, px(s.x0), py(s.y0));
        cairo_curve_to(cr, px(s.x1), py(s.y1), px(s.x2), py(s.y2), px(s.x3), py(s.y3));
    }
}

int flatChords(cairo_t* cr) {
    cairo_path_t* path = cairo_copy_path_flat(cr);
    int chords = 0;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
        if (path->data[i].header.type == CAIRO_PATH_LINE_TO) ++chords;
    cairo_path_destroy(path);
    return chords;
}

// The tolerance whose flattening has the chord count nearest to `chords`:
// the count falls as the tolerance grows, so halving the interval finds it.
double matchingTolerance(cairo_t* cr, int chords) {
    double low = 1e-4, high = 4.0; // in pixels
    for (int step = 0; step < 40; ++step) {
        const double middle = std::sqrt(low * high);
        cairo_set_tolerance(cr, middle);
        if (flatChords(cr) > chords) {
            low = middle;
        } else {
            high = middle;
        }
    }
    cairo_set_tolerance(cr, low);
    const int atLow = flatChords(cr);
    cairo_set_tolerance(cr, high);
    const int atHigh = flatChords(cr);
    return std::abs(atLow - chords) < std::abs(atHigh - chords) ? low : high;
}

int editorChords() {
    int chords = 0;
    struct Counter final : ChordSink {
        int* chords;
        explicit Counter(int* c) : chords(c) {}
        void chord(float, float, float, float) override { ++*chords; }
    } counter(&chords);
    SubdivisionStack stack;
    for (const CurvePiece& segment : heaviestCurves()) flattenCurve(stack, segment, counter);
    return chords;
}

void flatten(benchmark::State& state) {
    Surface s;
    addCurves(s.cr);
    cairo_set_tolerance(s.cr, matchingTolerance(s.cr, editorChords()));
    for (auto _ : state) {
        cairo_path_t* path = cairo_copy_path_flat(s.cr);
        benchmark::DoNotOptimize(path);
        cairo_path_destroy(path);
    }
    state.counters["chords"] = flatChords(s.cr);
    state.counters["tolerance"] = cairo_get_tolerance(s.cr);
}

void stroke(benchmark::State& state) {
    Surface s;
    addCurves(s.cr);
    const double tolerance = matchingTolerance(s.cr, editorChords());
    state.counters["chords"] = flatChords(s.cr);
    cairo_set_tolerance(s.cr, tolerance);
    cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(s.cr, 1.0);
    for (auto _ : state) {
        addCurves(s.cr);
        cairo_stroke(s.cr);
        cairo_surface_flush(s.surface);
    }
}

} // namespace

void registerCairoBenchmarks() {
    benchmark::RegisterBenchmark(CairoFlatName, flatten)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(CairoStrokeName, stroke)->Unit(benchmark::kMicrosecond);
}

} // namespace fonted::bench
