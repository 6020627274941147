// The peer: cairo on the same curves in the same run, at two tolerances: the
// one that gives the chord count nearest to the editor's, and the largest at
// which cairo's chords stray no farther from the true curves than the
// editor's do. cairo_copy_path_flat flattens every curve twice, once to count
// the path's elements and once to write them, so each tolerance is timed for
// the whole call and for its counting pass alone (the same call, with the
// allocation of the path's data refused, which makes cairo stop right after
// counting); the writing pass is the difference. Its one-pixel aliased stroke
// of the curves into a 320 x 200 surface is timed too. Built only where cairo
// is found (FONTED_BENCH_CAIRO).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "ChordStray.h"
#include "Counters.h"
#include "ProcessorCounters.h"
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
    const std::vector<CurvePiece> segments = heaviestCurves();
    cairo_new_path(cr);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const PixelCurve s = onScreen(segments[i]);
        if (i % 11 == 0) cairo_move_to(cr, s.p[0].x, s.p[0].y);
        cairo_curve_to(cr, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y, s.p[3].x, s.p[3].y);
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

// The tolerance whose flattening has the chord count nearest to the
// editor's: the count falls as the tolerance grows, so halving the interval
// finds it. Found once.
double equalChordsTolerance() {
    static const double tolerance = [] {
        Surface s;
        addCurves(s.cr);
        const int chords = editorChords();
        double low = 1e-4, high = 4.0; // in pixels
        for (int step = 0; step < 40; ++step) {
            const double middle = std::sqrt(low * high);
            cairo_set_tolerance(s.cr, middle);
            if (flatChords(s.cr) > chords) {
                low = middle;
            } else {
                high = middle;
            }
        }
        cairo_set_tolerance(s.cr, low);
        const int atLow = flatChords(s.cr);
        cairo_set_tolerance(s.cr, high);
        const int atHigh = flatChords(s.cr);
        return std::abs(atLow - chords) < std::abs(atHigh - chords) ? low : high;
    }();
    return tolerance;
}

// How far cairo's chords stray from the curves at a tolerance: each segment
// flattened on its own, so that its chords are known to be its own.
double cairoStray(double tolerance) {
    Surface s;
    cairo_set_tolerance(s.cr, tolerance);
    double stray = 0;
    for (const CurvePiece& segment : heaviestCurves()) {
        const PixelCurve curve = onScreen(segment);
        cairo_new_path(s.cr);
        cairo_move_to(s.cr, curve.p[0].x, curve.p[0].y);
        cairo_curve_to(s.cr, curve.p[1].x, curve.p[1].y, curve.p[2].x, curve.p[2].y, curve.p[3].x,
                       curve.p[3].y);
        cairo_path_t* path = cairo_copy_path_flat(s.cr);
        std::vector<Chord> chords;
        PixelPoint at;
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const PixelPoint to{path->data[i + 1].point.x, path->data[i + 1].point.y};
            if (path->data[i].header.type == CAIRO_PATH_LINE_TO) chords.push_back({at, to});
            at = to;
        }
        cairo_path_destroy(path);
        stray = std::max(stray, strayOf(curve, chords));
    }
    return stray;
}

// The largest tolerance at which cairo strays no farther than the editor's
// chords: the stray grows with the tolerance. Found once.
double equalStrayTolerance() {
    static const double tolerance = [] {
        const double ours = editorStray(heaviestCurves());
        double low = 1e-3, high = 4.0; // cairo's stray at low is within ours, at high beyond
        for (int step = 0; step < 20; ++step) {
            const double middle = std::sqrt(low * high);
            if (cairoStray(middle) <= ours) {
                low = middle;
            } else {
                high = middle;
            }
        }
        return low;
    }();
    return tolerance;
}

enum class Pass { Both, CountingOnly };

void flatten(benchmark::State& state, double tolerance, Pass pass) {
    Surface s;
    addCurves(s.cr);
    cairo_set_tolerance(s.cr, tolerance);
    // The path's data: two elements a chord and a move.
    cairo_path_t* whole = cairo_copy_path_flat(s.cr);
    const std::size_t dataBytes =
        static_cast<std::size_t>(whole->num_data) * sizeof(cairo_path_data_t);
    cairo_path_destroy(whole);
    bool stoppedAfterCounting = true;
    if (pass == Pass::CountingOnly) refuseAllocationsOf(dataBytes);
    CountedLoop counted(state);
    for (auto _ : state) {
        cairo_path_t* path = cairo_copy_path_flat(s.cr);
        benchmark::DoNotOptimize(path);
        if (pass == Pass::CountingOnly)
            stoppedAfterCounting &= path->status != CAIRO_STATUS_SUCCESS;
        cairo_path_destroy(path);
    }
    counted.finish();
    if (pass == Pass::CountingOnly) {
        const std::uint64_t refusals = refusedAllocations();
        refuseAllocationsOf(0);
        if (!stoppedAfterCounting || refusals != static_cast<std::uint64_t>(state.iterations()) ||
            cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
            state.SkipWithError("cairo did not stop where its path's data is allocated");
    }
    state.counters["chords"] = flatChords(s.cr);
    state.counters["tolerance"] = tolerance;
    static const double atEqualChords = cairoStray(equalChordsTolerance());
    state.counters["stray_px"] =
        tolerance == equalChordsTolerance() ? atEqualChords : cairoStray(tolerance);
}

void stroke(benchmark::State& state) {
    Surface s;
    addCurves(s.cr);
    const double tolerance = equalChordsTolerance();
    cairo_set_tolerance(s.cr, tolerance);
    state.counters["chords"] = flatChords(s.cr);
    cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(s.cr, 1.0);
    CountedLoop counted(state);
    for (auto _ : state) {
        addCurves(s.cr);
        cairo_stroke(s.cr);
        cairo_surface_flush(s.surface);
    }
    counted.finish();
}

void registerFlatten(const char* name, double (*tolerance)(), Pass pass) {
    registerBenchmark(name, [tolerance, pass](benchmark::State& state) {
        flatten(state, tolerance(), pass);
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

void registerCairoBenchmarks() {
    registerFlatten(CairoFlatName, equalChordsTolerance, Pass::Both);
    registerFlatten(CairoCountingName, equalChordsTolerance, Pass::CountingOnly);
    registerFlatten(CairoFlatEqualStrayName, equalStrayTolerance, Pass::Both);
    registerFlatten(CairoCountingEqualStrayName, equalStrayTolerance, Pass::CountingOnly);
    registerBenchmark(CairoStrokeName, stroke)->Unit(benchmark::kMicrosecond);
}

} // namespace fonted::bench
