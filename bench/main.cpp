// fonted-bench: one run measures the full redraw next to one screen fill, the
// curve flattening and drawing per chord next to cairo's on the same curves,
// loading and saving the largest font, and the headless runner, then prints
// the figures against their targets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "BenchSupport.h"
#include "Counters.h"

namespace fonted::bench {

namespace {

constexpr const char* FillReference = "ScreenFill/std::fill";
constexpr const char* ReplayName = "Replay/10000_keys";

struct Figure {
    double realNs = 0;
    benchmark::UserCounters counters;
    bool failed = false;
    std::string error;
};

double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The console table, with every redraw also given as a multiple of one screen
// fill measured in the same run ("x_fill"), and a summary at the end.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    // With repetitions, each figure is the median of the repetitions, and each
    // redraw is divided by the median screen fill.
    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            const bool median = aggregate && run.aggregate_name == "median";
            if (aggregate && !median && run.aggregate_name != "mean") continue;
            const std::string name = run.benchmark_name();
            const std::string reference =
                aggregate ? FillReference + ("_" + run.aggregate_name) : FillReference;
            if (!run.error_occurred && startsWith(name, "Redraw") &&
                figures_.count(reference) != 0 && figures_[reference].realNs > 0)
                run.counters["x_fill"] = nanoseconds(run) / figures_[reference].realNs;
            Figure figure{nanoseconds(run), run.counters, run.error_occurred, run.error_message};
            figures_[name] = figure;
            if (median) {
                figures_[run.run_name.str()] = figure;
                medians_ = true;
            }
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fflush(out);
        std::fprintf(out, "\nFigures against the targets%s\n",
                     medians_ ? " (medians of the repetitions)" : "");
        const Figure* fill = find(FillReference);
        if (fill != nullptr)
            std::fprintf(out, "  one screen fill (std::fill of 64,000 pixels)  %10.3f us\n",
                         fill->realNs / 1e3);
        redraw(out, "Redraw/heaviest_202_bytes", "full redraw, heaviest glyph (202 bytes)", fill,
               HeaviestTarget);
        step(out, "RedrawStep/drawCodeBanner", "  of which drawCodeBanner", fill);
        step(out, "RedrawStep/listGlyph_heaviest", "  of which listGlyph", fill);
        step(out, "RedrawStep/renderGlyph_heaviest", "  of which renderGlyph", fill);
        redraw(out, "Redraw/dense_202_bytes", "full redraw, 202 bytes of letter-sized strokes",
               fill, NoTarget);
        redraw(out, "Redraw/letter_S", "full redraw, typical letter S", fill, LetterTarget);
        redraw(out, "Redraw/letter_A", "full redraw, letter A", fill, LetterTarget);
        redraw(out, "Redraw/marker_only", "full redraw, one marker (the fixed part)", fill,
               NoTarget);
        curve(out, "FlattenCurve/(0,0)(0,0)(0,0)(64,255)", "flattenCurve (0,0)(0,0)(0,0)(64,255)");
        curve(out, "FlattenCurve/typical_(100,60)(90,40)(30,40)(25,75)",
              "flattenCurve, typical curve");
        chords(out);
        steps(out);
        fontFile(out, "FontFile/loadFont_largest", "loadFont, largest font");
        fontFile(out, "FontFile/saveFont_largest", "saveFont, largest font");
        replay(out);
        outputs(out);
        std::fprintf(out, "  counters checked: file calls %s, heap allocations %s\n",
                     fileCallCountingWorks() ? "seen" : "NOT SEEN (figures above are wrong)",
                     allocationCountingWorks() ? "seen" : "NOT SEEN (figures above are wrong)");
        std::fflush(out);
    }

  private:
    const Figure* find(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return nullptr;
        return &it->second;
    }

    static double counter(const Figure& figure, const char* name) {
        const auto it = figure.counters.find(name);
        return it == figure.counters.end() ? -1 : it->second.value;
    }

    static const char* verdict(const char* name, bool met) {
        const auto note = summaryNotes().find(name);
        if (note != summaryNotes().end() && note->second.unfinished) return "not measurable yet";
        return met ? "met" : "SHORT";
    }

    // Prints the error of a failed run; true when there is a figure to show.
    bool present(std::FILE* out, const Figure* figure, const char* label) const {
        if (figure == nullptr) return false;
        if (figure->failed) {
            std::fprintf(out, "  %-46s failed: %s\n", label, figure->error.c_str());
            return false;
        }
        return true;
    }

    // Screen fills a redraw may take; 0 for none.
    static constexpr double NoTarget = 0;
    static constexpr double HeaviestTarget = 30;
    static constexpr double LetterTarget = 4;
    // The editor's cost per chord against cairo's flattening alone.
    static constexpr double ChordTarget = 2;

    void redraw(std::FILE* out, const char* name, const char* label, const Figure* fill,
                double target) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        std::fprintf(out, "  %-46s %10.3f us", label, figure->realNs / 1e3);
        if (fill != nullptr && fill->realNs > 0) {
            const double ratio = figure->realNs / fill->realNs;
            std::fprintf(out, " = %6.2f screen fills", ratio);
            if (target > 0)
                std::fprintf(out, "   target <= %g: %s", target, verdict(name, ratio <= target));
        }
        std::fprintf(out, "   (%g points, %g line pixels)\n", counter(*figure, "points"),
                     counter(*figure, "line_px"));
        printNote(out, name);
    }

    static void printNote(std::FILE* out, const char* name) {
        const auto note = summaryNotes().find(name);
        if (note != summaryNotes().end())
            std::fprintf(out, "  %-46s (%s)\n", "", note->second.text.c_str());
    }

    void step(std::FILE* out, const char* name, const char* label, const Figure* fill) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        std::fprintf(out, "  %-46s %10.3f us", label, figure->realNs / 1e3);
        if (fill != nullptr && fill->realNs > 0)
            std::fprintf(out, " = %6.2f screen fills", figure->realNs / fill->realNs);
        std::fprintf(out, "\n");
    }

    void curve(std::FILE* out, const char* name, const char* label) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        std::fprintf(out, "  %-46s %10.1f ns   (%g chords, %g line pixels)\n", label,
                     figure->realNs, counter(*figure, "chords"), counter(*figure, "line_px"));
    }

    // Cycles per second from the chain of dependent additions, or 0.
    double clockRate() const {
        const Figure* clock = find(ClockName);
        return clock == nullptr || clock->failed ? 0 : counter(*clock, "cycles_per_second");
    }

    // "  12.3 ns = 49 cycles" for a time per item.
    static void perItem(std::FILE* out, double ns, double rate) {
        std::fprintf(out, "%8.2f ns", ns);
        if (rate > 0) std::fprintf(out, " = %5.0f cycles", ns * rate / 1e9);
    }

    // The cost per chord of drawing the heaviest glyph's two curves, against
    // cairo flattening the same curves to as many chords, and stroking them.
    void chords(std::FILE* out) const {
        const double rate = clockRate();
        if (rate > 0) std::fprintf(out, "  %-46s %10.2f GHz\n", "processor clock", rate / 1e9);
        const char* label = "per chord, flattening and drawing (22 segments)";
        const Figure* ours = find(CurveGlyphName);
        if (!present(out, ours, label)) return;
        const double ourChords = counter(*ours, "chords");
        const double ourNs = ours->realNs / ourChords;
        std::fprintf(out, "  %-46s ", label);
        perItem(out, ourNs, rate);
        std::fprintf(out, "   (renderGlyph, %g chords, markers and status included)\n", ourChords);
        printNote(out, CurveGlyphName);
        const Figure* batched = find(BatchedName);
        const Figure* oneByOne = find(OneByOneName);
        if (batched != nullptr && !batched->failed) {
            std::fprintf(out, "  %-46s ", "  of which flattening, 11 segments side by side");
            perItem(out, batched->realNs / counter(*batched, "chords"), rate);
            std::fprintf(out, "\n");
        }
        if (oneByOne != nullptr && !oneByOne->failed) {
            std::fprintf(out, "  %-46s ", "  flattenCurve, one split after another");
            perItem(out, oneByOne->realNs / counter(*oneByOne, "chords"), rate);
            std::fprintf(out, "   (the same segments, nothing drawn)\n");
        }
        const Figure* flat = find(CairoFlatName);
        const Figure* stroke = find(CairoStrokeName);
        if (flat == nullptr) {
            std::fprintf(out, "  %-46s not built: cairo (libcairo2-dev) was not found\n",
                         "cairo, the same curves");
            return;
        }
        if (!present(out, flat, "cairo_copy_path_flat") || !present(out, stroke, "cairo_stroke"))
            return;
        const double cairoChords = counter(*flat, "chords");
        const double flatNs = flat->realNs / cairoChords;
        const double strokeNs = stroke->realNs / cairoChords;
        std::fprintf(out, "  %-46s ", "  cairo_copy_path_flat, per chord");
        perItem(out, flatNs, rate);
        std::fprintf(out, "   (%g chords at tolerance %.4g px) = %.2f times ours\n", cairoChords,
                     counter(*flat, "tolerance"), flatNs / ourNs);
        std::fprintf(out, "  %-46s ", "  cairo_stroke, aliased, one pixel, per chord");
        perItem(out, strokeNs, rate);
        std::fprintf(out, "   = %.2f times ours\n", strokeNs / ourNs);
        std::fprintf(out, "  %-46s %10.2f   target >= %g: %s\n",
                     "  cairo's flattening per chord / ours", flatNs / ourNs, ChordTarget,
                     verdict(CurveGlyphName, flatNs / ourNs >= ChordTarget));
    }

    // Where the listing's time goes: a cell, and one scroll of the screen.
    void steps(std::FILE* out) const {
        const double rate = clockRate();
        const Figure* listing = find(ListingName);
        const Figure* scroll = find(ScrollName);
        if (!present(out, listing, "printListing") || !present(out, scroll, "scrollUp")) return;
        const double cells = counter(*listing, "cells");
        std::fprintf(out, "  %-46s ", "listing, per cell (202 cells, one scroll taken off)");
        perItem(out, (listing->realNs - scroll->realNs) / cells, rate);
        std::fprintf(out, "\n  %-46s ", "one scroll of the whole screen");
        perItem(out, scroll->realNs, rate);
        std::fprintf(out, "\n");
    }

    // The target counts system calls: the traced count where tracing is
    // allowed, otherwise the interposed file functions.
    void fontFile(std::FILE* out, const char* name, const char* label) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        const double traced = counter(*figure, "syscalls");
        const double calls = traced >= 0 ? traced : counter(*figure, "file_calls");
        const double ms = figure->realNs / 1e6;
        std::fprintf(out, "  %-46s %10.3f ms, %g system calls   target < 2 ms, < 100 calls: %s\n",
                     label, ms, calls, verdict(name, ms < 2 && calls >= 0 && calls < 100));
        printNote(out, name);
    }

    void replay(std::FILE* out) const {
        const char* label = "headless runner, 10,000 keys";
        const Figure* figure = find(ReplayName);
        if (!present(out, figure, label)) return;
        const double rate = counter(*figure, "keys_per_second");
        std::fprintf(out, "  %-46s %10.0f keys/s   target >= 20,000: %s\n", label, rate,
                     verdict(ReplayName, rate >= 20000));
        const double allocations = counter(*figure, "allocations");
        std::fprintf(out, "  %-46s %10g           target 0: %s\n",
                     "heap allocations in the key loop (per run)", allocations,
                     verdict(ReplayName, allocations == 0));
        printNote(out, ReplayName);
    }

    // The runner started over nine keys, with and without its three outputs,
    // and the outputs alone, in microseconds and cycles.
    void outputs(std::FILE* out) const {
        const Figure* clock = find(ClockName);
        const double perNs = clock != nullptr ? counter(*clock, "cycles_per_second") / 1e9 : -1;
        const auto alone = [&](const char* name, const char* label) {
            const Figure* figure = find(name);
            if (present(out, figure, label))
                std::fprintf(out, "  %-46s %10.1f us, %.0f k cycles\n", label, figure->realNs / 1e3,
                             perNs > 0 ? figure->realNs * perNs / 1e3 : -1);
        };
        alone(OutputsName, "the runner's three outputs, new files");
        alone(OutputsOverwrittenName, "  the same files overwritten");
        // Timed by the clock on the wall: the time is the child's.
        const auto wall = [&](const char* name) { return find(std::string(name) + "/real_time"); };
        const Figure* bare = wall(ShortRunName);
        const char* bareLabel = "runner process, nine keys";
        if (!present(out, bare, bareLabel)) return;
        std::fprintf(out, "  %-46s %10.1f us\n", bareLabel, bare->realNs / 1e3);
        const Figure* full = wall(ShortRunOutputsName);
        const char* fullLabel = "  with --screen --state --indices, new files";
        if (present(out, full, fullLabel))
            std::fprintf(out, "  %-46s %10.1f us = %5.2f runs without   target <= 1.5: %s\n",
                         fullLabel, full->realNs / 1e3, full->realNs / bare->realNs,
                         verdict(ShortRunOutputsName, full->realNs / bare->realNs <= 1.5));
        const Figure* again = wall(ShortRunOverwrittenName);
        const char* againLabel = "  the same, files overwritten";
        if (present(out, again, againLabel))
            std::fprintf(out, "  %-46s %10.1f us = %5.2f runs without\n", againLabel,
                         again->realNs / 1e3, again->realNs / bare->realNs);
    }

    std::map<std::string, Figure> figures_;
    bool medians_ = false;
};

bool hasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

bool flagStartsWith(int argc, char** argv, const char* prefix) {
    for (int i = 1; i < argc; ++i)
        if (startsWith(argv[i], prefix)) return true;
    return false;
}

} // namespace

} // namespace fonted::bench

int main(int argc, char** argv) {
    using namespace fonted::bench;
    // The figures need the console table; any other format gets the library's
    // own reporter and no summary.
    const bool console = !flagStartsWith(argc, argv, "--benchmark_format=") ||
                         hasFlag(argc, argv, "--benchmark_format=console");
    int options = benchmark::ConsoleReporter::OO_None;
    if (hasFlag(argc, argv, "--benchmark_counters_tabular=true"))
        options |= benchmark::ConsoleReporter::OO_Tabular;
    if (isatty(STDOUT_FILENO) && !hasFlag(argc, argv, "--benchmark_color=false"))
        options |= benchmark::ConsoleReporter::OO_Color;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    registerRedrawBenchmarks();
    registerCurveBenchmarks();
    registerFontFileBenchmarks();
    registerReplayBenchmarks();
#if FONTED_BENCH_CAIRO
    registerCairoBenchmarks();
#endif

    if (console) {
        FigureReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
