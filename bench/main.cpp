// fonted-bench: one run measures the full redraw next to the editor's own fill
// of the screen, the curve flattening and drawing per chord next to cairo's on
// the same curves (per pass, at equal chords and at equal stray from the
// curves), loading and saving the largest font, and the headless runner, then
// prints the figures: times, and instructions and cycles where the
// processor's counters are available.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "BenchSupport.h"
#include "Counters.h"
#include "ProcessorCounters.h"

namespace fonted::bench {

namespace {

// Both the lookup key in replay() and the key verdict() uses to find a note, so it has to equal
// the name the benchmark is registered under, character for character.
constexpr const char* ReplayName = "Replay/10000_keys";

// One result as the summary uses it. Times are always in nanoseconds, whatever unit the benchmark
// reports in. Besides measured runs, cairoAt() and steps() build figures of their own by
// subtracting one result from another, so that perItem() can print them like any other.
struct Figure {
    double realNs = 0;
    benchmark::UserCounters counters;
    bool failed = false;
    std::string error;
};

// The adjusted time is per iteration in the run's own unit, and the multiplier is the number of
// those units in a second. A run of 2.5 ms gives 2.5 / 1e3 * 1e9 = 2,500,000 ns.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

// substr() clamps the length to the text, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The console table, with every redraw also given as a multiple of the
// editor's own fill of the screen measured in the same run ("x_fill"), and a
// summary at the end: times, with the processor's counts of instructions and
// cycles beside them where they are available.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    // With repetitions, each figure is the median of the repetitions, and each
    // redraw is divided by the median screen fill.
    void ReportRuns(const std::vector<Run>& reports) override {
        // The reports are const, and x_fill has to be among the counters before the base class
        // prints them, so the work is done on a copy.
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            const bool median = aggregate && run.aggregate_name == "median";
            // Single runs, means and medians are kept. Other aggregates, such as the deviation,
            // are spreads and not durations, so they get no x_fill and no figure; they still
            // appear in the table, since the whole copy is passed on.
            if (aggregate && !median && run.aggregate_name != "mean") continue;
            // For an aggregate this name ends in its suffix, such as "_median", so aggregates do
            // not collide with the single runs.
            const std::string name = run.benchmark_name();
            // Like is divided by like: a mean redraw by the mean fill under "_mean", a median by
            // the one under "_median", a single run by the latest single fill.
            const std::string reference =
                aggregate ? FillReference + ("_" + run.aggregate_name) : FillReference;
            // The ratio is added only if the fill has been reported earlier, in a previous call or
            // earlier in this loop. The count() test comes before operator[], which would
            // otherwise insert an empty figure that find() would later take for a result.
            if (!run.error_occurred && startsWith(name, "Redraw") &&
                figures_.count(reference) != 0 && figures_[reference].realNs > 0)
                run.counters["x_fill"] = nanoseconds(run) / figures_[reference].realNs;
            Figure figure{nanoseconds(run), run.counters, run.error_occurred, run.error_message};
            // Repetitions share one name, so each overwrites the one before it until the median
            // arrives.
            figures_[name] = figure;
            if (median) {
                // The run name has no aggregate suffix. Storing the median under it replaces the
                // last repetition, so the summary's lookups by plain name get the median with
                // repetitions and the single run without them.
                figures_[run.run_name.str()] = figure;
                medians_ = true;
            }
        }
        // The base class gets every run, including the aggregates skipped above.
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // The library calls this once the runs are over, so every lookup below sees the complete map.
    // Each helper copes with results that are missing or failed, which lets a filtered run print a
    // shorter summary.
    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fflush(out);
        std::fprintf(out, "\nFigures%s\n", medians_ ? " (medians of the repetitions)" : "");
        counterSource(out);
        // Null when the filter left the fill out; redraw() then prints times without a ratio or a
        // verdict.
        const Figure* fill = find(FillReference);
        fillLine(out, FillReference, "one screen fill, the editor's (16-byte stores)");
        fillLine(out, "ScreenFill/std::fill", "one screen fill, the C library's (std::fill)");
        fillLine(out, "ScreenFill/clearScreen", "clearScreen");
        redraw(out, "Redraw/heaviest_202_bytes", "full redraw, heaviest glyph (202 bytes)", fill,
               HeaviestBound);
        // The indented lines are parts of the redraw above them, so they carry no bound of their
        // own.
        redraw(out, "RedrawStep/drawCodeBanner", "  of which drawCodeBanner", fill, NoBound);
        redraw(out, "RedrawStep/listGlyph_heaviest", "  of which listGlyph", fill, NoBound);
        redraw(out, "RedrawStep/renderGlyph_heaviest", "  of which renderGlyph", fill, NoBound);
        redraw(out, "Redraw/dense_202_bytes", "full redraw, 202 bytes of letter-sized strokes",
               fill, NoBound);
        redraw(out, "Redraw/letter_S", "full redraw, typical letter S", fill, LetterBound);
        redraw(out, "Redraw/letter_A", "full redraw, letter A", fill, LetterBound);
        redraw(out, "Redraw/marker_only", "full redraw, one marker (the fixed part)", fill,
               NoBound);
        curve(out, "FlattenCurve/(0,0)(0,0)(0,0)(64,255)", "drawCurve (0,0)(0,0)(0,0)(64,255)");
        curve(out, "FlattenCurve/typical_(100,60)(90,40)(30,40)(25,75)",
              "drawCurve, typical curve");
        chords(out);
        cairo(out);
        steps(out);
        fontFile(out, "FontFile/loadFont_largest", "loadFont, largest font");
        fontFile(out, "FontFile/saveFont_largest", "saveFont, largest font");
        replay(out);
        outputs(out);
        // An allocation count of 0 is the target, yet a counter that is not hooked in would also
        // show 0. This line tells the two apart.
        std::fprintf(out, "  counters checked: file calls %s, heap allocations %s\n",
                     fileCallCountingWorks() ? "seen" : "NOT SEEN (figures above are wrong)",
                     allocationCountingWorks() ? "seen" : "NOT SEEN (figures above are wrong)");
        std::fflush(out);
    }

  private:
    // Null means the benchmark did not run; a failed run is still found, with its failed flag set.
    // The lookup never inserts, and the pointer stays valid when other entries are added, as
    // std::map does not move its nodes.
    const Figure* find(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return nullptr;
        return &it->second;
    }

    // A counter that is absent gives -1, which keeps it distinct from a real count of 0. Callers
    // test >= 0 before using an optional count.
    static double counter(const Figure& figure, const char* name) {
        const auto it = figure.counters.find(name);
        return it == figure.counters.end() ? -1 : it->second.value;
    }

    // A note marked unfinished takes precedence over the measurement, so even a value within its
    // target prints "not measurable yet".
    static const char* verdict(const char* name, bool met) {
        const auto note = summaryNotes().find(name);
        if (note != summaryNotes().end() && note->second.unfinished) return "not measurable yet";
        return met ? "met" : "SHORT";
    }

    // Prints the error of a failed run; true when there is a figure to show.
    bool present(std::FILE* out, const Figure* figure, const char* label) const {
        // A benchmark that did not run is passed over silently, while one that ran and failed
        // leaves a line with its error.
        if (figure == nullptr) return false;
        if (figure->failed) {
            std::fprintf(out, "  %-50s failed: %s\n", label, figure->error.c_str());
            return false;
        }
        return true;
    }

    // Screen fills (the editor's own) a redraw stays within, so that a change
    // that slows it is seen; 0 for none.
    static constexpr double NoBound = 0;
    // The comparison includes the bound: a redraw of 45 fills is met, exactly 60 is still met, and
    // 60.1 is SHORT.
    static constexpr double HeaviestBound = 60;
    static constexpr double LetterBound = 8;

    static bool countersAvailable() { return ProcessorCounters::instance().available(); }

    // Where the instruction and cycle counts come from.
    void counterSource(std::FILE* out) const {
        if (countersAvailable()) {
            std::fprintf(out, "  instructions and cycles: the processor's counters (user space, "
                              "per iteration)\n");
        } else {
            std::fprintf(out,
                         "  instructions and cycles: the processor's counters are not available "
                         "here\n  (%s);\n  the cycles below are times at the clock of the chain "
                         "of additions, and bench/README.md\n  gives the instruction counts "
                         "callgrind makes (bench/count-instructions.sh)\n",
                         ProcessorCounters::instance().unavailableReason().c_str());
        }
        // The rate is in cycles per second, so 3.2e9 prints as 3.20 GHz. Without a usable clock
        // figure the line is left out.
        const double rate = clockRate();
        if (rate > 0) std::fprintf(out, "  %-50s %10.2f GHz\n", "processor clock", rate / 1e9);
    }

    // Cycles per second from the chain of dependent additions, or 0.
    double clockRate() const {
        const Figure* clock = find(ClockName);
        // A missing or failed clock gives 0, and a missing counter gives -1. Callers test for a
        // rate above 0, which rules out both.
        return clock == nullptr || clock->failed ? 0 : counter(*clock, "cycles_per_second");
    }

    // "  12.3 ns   1,234 instr   49 cycles" for the time of `figure` divided
    // by `items`: the instructions and cycles counted, or the cycles the time
    // takes at the clock rate where nothing was counted.
    void perItem(std::FILE* out, const Figure& figure, double items, bool microseconds) const {
        // The stored time covers one whole iteration; `items` is how many chords or cells that
        // iteration handles, or 1 to print it undivided. 1,200 ns over 24 chords gives 50 ns each.
        const double ns = figure.realNs / items;
        if (microseconds) {
            std::fprintf(out, "%9.3f us", ns / 1e3);
        } else {
            std::fprintf(out, "%9.2f ns", ns);
        }
        const double instructions = counter(figure, "instr");
        const double cycles = counter(figure, "cycles");
        // Both counts have to be present; with only one of them the line falls back to the clock
        // estimate.
        if (instructions >= 0 && cycles >= 0) {
            std::fprintf(out, " %9.0f instr %9.0f cycles", instructions / items, cycles / items);
        } else if (clockRate() > 0) {
            // The cycles here are derived from time: 10 ns at 3e9 cycles per second is 30 cycles.
            // The blank field is as wide as the instruction column above, so the cycles line up in
            // either case.
            std::fprintf(out, " %15s %9.0f cycles at the clock", "", ns * clockRate() / 1e9);
        }
    }

    void fillLine(std::FILE* out, const char* name, const char* label) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        std::fprintf(out, "  %-50s ", label);
        perItem(out, *figure, 1, true);
        std::fprintf(out, "\n");
    }

    void redraw(std::FILE* out, const char* name, const char* label, const Figure* fill,
                double bound) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        std::fprintf(out, "  %-50s ", label);
        perItem(out, *figure, 1, true);
        // A fill that is missing, failed or zero leaves the time standing alone, which also keeps
        // the division below defined.
        if (fill != nullptr && !fill->failed && fill->realNs > 0) {
            // Worked out from the stored figures and not read from x_fill, so with repetitions it
            // is median over median. A redraw of 90 us against a fill of 2 us is 45.0 fills.
            const double ratio = figure->realNs / fill->realNs;
            std::fprintf(out, " = %5.1f fills", ratio);
            // NoBound is 0, so lines without a bound show the ratio and no verdict.
            if (bound > 0)
                std::fprintf(out, ", bound <= %g: %s", bound, verdict(name, ratio <= bound));
        }
        std::fprintf(out, "\n");
        printNote(out, name);
    }

    static void printNote(std::FILE* out, const char* name) {
        // Notes are keyed by benchmark name, the same key verdict() uses. Most names need none,
        // and then nothing is printed.
        const auto note = summaryNotes().find(name);
        if (note != summaryNotes().end())
            std::fprintf(out, "  %-50s (%s)\n", "", note->second.text.c_str());
    }

    void curve(std::FILE* out, const char* name, const char* label) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        // The benchmark's own count of chords per iteration turns the time of a whole curve into a
        // time per chord.
        const double chords = counter(*figure, "chords");
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() is good for the whole fprintf call.
        std::fprintf(out, "  %-50s ", (std::string(label) + ", per chord").c_str());
        perItem(out, *figure, chords, false);
        std::fprintf(out, "   (%g chords)\n", chords);
    }

    // The editor's cost per chord of the heaviest glyph's two curves: drawn
    // with their markers, and flattened alone side by side and one by one.
    void chords(std::FILE* out) const {
        const char* label = "per chord, flattening and drawing (22 segments)";
        const Figure* ours = find(CurveGlyphName);
        // The three parts are independent: one that is missing or failed does not hold back the
        // others.
        if (present(out, ours, label)) {
            std::fprintf(out, "  %-50s ", label);
            perItem(out, *ours, counter(*ours, "chords"), false);
            std::fprintf(out, "   (renderGlyph, %g chords, markers and status included)\n",
                         counter(*ours, "chords"));
            printNote(out, CurveGlyphName);
        }
        const Figure* batched = find(BatchedName);
        if (present(out, batched, "flattening alone, side by side")) {
            std::fprintf(out, "  %-50s ", "per chord, flattening alone (11 side by side)");
            perItem(out, *batched, counter(*batched, "chords"), false);
            std::fprintf(out, "   (all 22: %.2f us; stray from the curves %.2f px)\n",
                         batched->realNs / 1e3, counter(*batched, "stray_px"));
        }
        const Figure* oneByOne = find(OneByOneName);
        if (present(out, oneByOne, "flattenCurve, one by one")) {
            std::fprintf(out, "  %-50s ", "per chord, flattenCurve one segment after another");
            perItem(out, *oneByOne, counter(*oneByOne, "chords"), false);
            std::fprintf(out, "\n");
        }
    }

    // cairo on the same curves, per chord and pass, at the editor's chord
    // count and at the editor's stray from the curves; the ratios against the
    // editor's flattening and its flattening and drawing.
    void cairo(std::FILE* out) const {
        // This one result stands for the whole group when nothing ran. A run that failed is not
        // null, so it goes on to cairoAt(), which prints its error.
        if (find(CairoFlatName) == nullptr) {
            std::fprintf(
                out, "  %-50s not run (left out by the filter, or not built: no libcairo2-dev)\n",
                "cairo, the same curves");
            return;
        }
        const Figure* ours = find(CurveGlyphName);
        const Figure* batched = find(BatchedName);
        const bool haveOurs = ours != nullptr && !ours->failed;
        const bool haveBatched = batched != nullptr && !batched->failed;
        // The empty default has a time of 0, which the ratios in cairoAt() take as unknown and
        // leave out.
        const PerChord oursPerChord = haveOurs ? perChord(*ours) : PerChord{};
        const PerChord batchedPerChord = haveBatched ? perChord(*batched) : PerChord{};
        const double oursNs = oursPerChord.ns;
        // The same report is made twice, since equal chord counts and equal stray are different
        // bases for comparison.
        cairoAt(out, CairoFlatName, CairoCountingName, "at the editor's chord count", oursPerChord,
                batchedPerChord);
        cairoAt(out, CairoFlatEqualStrayName, CairoCountingEqualStrayName,
                "at the editor's stray from the curves", oursPerChord, batchedPerChord);
        const Figure* equalStray = find(CairoFlatEqualStrayName);
        const Figure* equalStrayCounting = find(CairoCountingEqualStrayName);
        // All three results are divided or printed together, so all have to be there and to have
        // succeeded. The two ratios are cairo's time over the editor's: above 1 means cairo takes
        // longer.
        if (haveBatched && equalStray != nullptr && !equalStray->failed &&
            equalStrayCounting != nullptr && !equalStrayCounting->failed)
            std::fprintf(out,
                         "  %-50s %9.3f us both passes, %.3f us one; the editor's flattening "
                         "%.3f us (%.2f / %.2f times ours)\n",
                         "  the 22 segments at equal stray", equalStray->realNs / 1e3,
                         equalStrayCounting->realNs / 1e3, batched->realNs / 1e3,
                         equalStray->realNs / batched->realNs,
                         equalStrayCounting->realNs / batched->realNs);
        const Figure* stroke = find(CairoStrokeName);
        if (present(out, stroke, "cairo_stroke")) {
            const double chords = counter(*stroke, "chords");
            std::fprintf(out, "  %-50s ", "cairo_stroke, aliased, one pixel, per chord");
            perItem(out, *stroke, chords, false);
            // oursNs is the divisor and is 0 without the editor's figure, hence the guard.
            if (haveOurs)
                std::fprintf(out, "   = %.2f times our flattening and drawing",
                             stroke->realNs / chords / oursNs);
            std::fprintf(out, "\n");
        }
    }

    // Time and instructions per chord; 0 where not known.
    struct PerChord {
        double ns = 0;
        double instructions = 0;
    };

    // An absent instruction count arrives as -1 and is turned into 0 here, so that users of
    // PerChord need only test for values above 0.
    static PerChord perChord(const Figure& figure) {
        const double chords = counter(figure, "chords");
        const double instructions = counter(figure, "instr");
        return {figure.realNs / chords, instructions >= 0 ? instructions / chords : 0};
    }

    void cairoAt(std::FILE* out, const char* wholeName, const char* countingName, const char* label,
                 const PerChord& ours, const PerChord& batched) const {
        const Figure* whole = find(wholeName);
        const Figure* counting = find(countingName);
        // Both runs are needed, as the writing pass and its counts exist only as the difference
        // between them.
        if (!present(out, whole, wholeName) || !present(out, counting, countingName)) return;
        // The chord count of the whole call divides all three lines, so the counting and writing
        // passes add up to the figure for both.
        const double chords = counter(*whole, "chords");
        std::fprintf(out, "  cairo %s: tolerance %.4g px, %g chords, stray %.2f px\n", label,
                     counter(*whole, "tolerance"), chords, counter(*whole, "stray_px"));
        std::fprintf(out, "  %-50s ", "  cairo_copy_path_flat, both passes, per chord");
        perItem(out, *whole, chords, false);
        std::fprintf(out, "\n  %-50s ", "  its counting pass, per chord");
        perItem(out, *counting, chords, false);
        // The writing pass: the whole call less its counting pass.
        Figure writing;
        // If the whole call takes 10 us and the counting pass 4 us, writing took 6 us. Both runs
        // therefore have to be made on the same curves at the same tolerance.
        writing.realNs = whole->realNs - counting->realNs;
        // A count is subtracted only where both runs have it. Otherwise it stays unset, counter()
        // gives -1 for it, and perItem() falls back to the clock, instead of printing a difference
        // of two placeholders.
        for (const char* name : {"instr", "cycles"})
            if (counter(*whole, name) >= 0 && counter(*counting, name) >= 0)
                writing.counters[name] = counter(*whole, name) - counter(*counting, name);
        std::fprintf(out, "\n  %-50s ", "  its writing pass, per chord");
        perItem(out, writing, chords, false);
        // Both passes flatten every curve: the cost of one flattening.
        PerChord perPass{whole->realNs / chords / 2, 0};
        if (counter(*whole, "instr") >= 0)
            perPass.instructions = counter(*whole, "instr") / chords / 2;
        std::fprintf(out, "\n  %-50s %9.2f ns", "  per chord and pass", perPass.ns);
        if (perPass.instructions > 0) std::fprintf(out, " %9.0f instr", perPass.instructions);
        std::fprintf(out, "\n");
        // Prints cairo's cost per pass over the editor's, so 2.00 means cairo takes twice as long.
        // An editor figure of 0 is unknown and prints nothing; the instruction ratio is added only
        // when both sides were counted.
        const auto ratio = [&](const PerChord& editor, const char* what) {
            if (editor.ns <= 0) return;
            std::fprintf(out, "  %-50s %9.2f times", "", perPass.ns / editor.ns);
            if (perPass.instructions > 0 && editor.instructions > 0)
                std::fprintf(out, " (%.2f in instructions)",
                             perPass.instructions / editor.instructions);
            std::fprintf(out, " %s\n", what);
        };
        ratio(batched, "our flattening alone");
        ratio(ours, "our flattening and drawing");
    }

    // Where the listing's time goes: a cell, and one scroll of the screen.
    void steps(std::FILE* out) const {
        const Figure* listing = find(ListingName);
        const Figure* scroll = find(ScrollName);
        // Both are required before anything is printed, because the cost of a cell is the listing
        // less the scroll.
        if (!present(out, listing, "printListing") || !present(out, scroll, "scrollUp")) return;
        const double cells = counter(*listing, "cells");
        Figure cell;
        // With a listing of 5,000 ns and a scroll of 960 ns, 4,040 ns remain, or 20 ns for each of
        // 202 cells.
        cell.realNs = listing->realNs - scroll->realNs;
        // As in cairoAt(), a count missing on either side is left unset so that perItem() uses the
        // clock.
        for (const char* name : {"instr", "cycles"})
            if (counter(*listing, name) >= 0 && counter(*scroll, name) >= 0)
                cell.counters[name] = counter(*listing, name) - counter(*scroll, name);
        std::fprintf(out, "  %-50s ", "listing, per cell (202 cells, one scroll taken off)");
        perItem(out, cell, cells, false);
        std::fprintf(out, "\n  %-50s ", "one scroll of the whole screen");
        perItem(out, *scroll, 1, false);
        std::fprintf(out, "\n");
    }

    // The target counts system calls: the traced count where tracing is
    // allowed, otherwise the interposed file functions.
    void fontFile(std::FILE* out, const char* name, const char* label) const {
        const Figure* figure = find(name);
        if (!present(out, figure, label)) return;
        const double traced = counter(*figure, "syscalls");
        // A traced count of 0 or more wins. If neither counter is present the result is -1, which
        // the calls >= 0 test below turns into a target not met.
        const double calls = traced >= 0 ? traced : counter(*figure, "file_calls");
        const double ms = figure->realNs / 1e6;
        // Both limits are strict and have to hold together: 1.4 ms with 12 calls is met, while 1.4
        // ms with 100 calls is SHORT.
        std::fprintf(out, "  %-50s %10.3f ms, %g system calls   target < 2 ms, < 100 calls: %s\n",
                     label, ms, calls, verdict(name, ms < 2 && calls >= 0 && calls < 100));
        printNote(out, name);
    }

    void replay(std::FILE* out) const {
        const char* label = "headless runner, 10,000 keys";
        const Figure* figure = find(ReplayName);
        if (!present(out, figure, label)) return;
        // A missing rate reads as -1, below the target, so it cannot pass as met.
        const double rate = counter(*figure, "keys_per_second");
        std::fprintf(out, "  %-50s %10.0f keys/s   target >= 20,000: %s\n", label, rate,
                     verdict(ReplayName, rate >= 20000));
        // The test is for exactly 0, so a missing counter, read as -1, does not count as free of
        // allocations.
        const double allocations = counter(*figure, "allocations");
        std::fprintf(out, "  %-50s %10g           target 0: %s\n",
                     "heap allocations in the key loop (per run)", allocations,
                     verdict(ReplayName, allocations == 0));
        printNote(out, ReplayName);
    }

    // The runner started over nine keys, with and without its three outputs,
    // and the outputs alone, in microseconds and cycles.
    void outputs(std::FILE* out) const {
        const Figure* clock = find(ClockName);
        // Cycles per nanosecond, 3.2 at 3.2 GHz. It is negative when the clock or its counter is
        // missing.
        const double perNs = clock != nullptr ? counter(*clock, "cycles_per_second") / 1e9 : -1;
        // Time in nanoseconds times cycles per nanosecond, in thousands: 250,000 ns at 3.2 is 800
        // k cycles. Where the rate is unknown, -1 is printed in its place.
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
        // The bare run is the divisor of both ratios below, so without it the rest is left out.
        if (!present(out, bare, bareLabel)) return;
        std::fprintf(out, "  %-46s %10.1f us\n", bareLabel, bare->realNs / 1e3);
        const Figure* full = wall(ShortRunOutputsName);
        const char* fullLabel = "  with --screen --state --indices, new files";
        // A run of 1.2 ms with outputs against 0.8 ms without is 1.50 runs, which still meets the
        // target because the limit is included.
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

    // Keyed by full benchmark name, with mean and median also under their suffixed names. Filled
    // by ReportRuns() and read by the summary in Finalize().
    std::map<std::string, Figure> figures_;
    // Set by the first median seen; it only changes the heading of the summary.
    bool medians_ = false;
};

// Exact match only, so another spelling of the same setting is not noticed. It has to run before
// benchmark::Initialize(), which takes the flags it recognises out of argv.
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

// The order matters: our own flags are read and removed first, then the library parses the rest,
// then benchmarks are registered and run.
int main(int argc, char** argv) {
    using namespace fonted::bench;
    // The figures need the console table; any other format gets the library's
    // own reporter and no summary.
    const bool console = !flagStartsWith(argc, argv, "--benchmark_format=") ||
                         hasFlag(argc, argv, "--benchmark_format=console");
    // The library applies its colour and tabular flags to the reporter it creates itself. This
    // reporter is made here, so the same flags have to be turned into options by hand.
    int options = benchmark::ConsoleReporter::OO_None;
    if (hasFlag(argc, argv, "--benchmark_counters_tabular=true"))
        options |= benchmark::ConsoleReporter::OO_Tabular;
    // Colour is kept to terminals, so output sent to a file or pipe has no escape codes in it.
    if (isatty(STDOUT_FILENO) && !hasFlag(argc, argv, "--benchmark_color=false"))
        options |= benchmark::ConsoleReporter::OO_Color;

    // --iterations=N: every benchmark runs exactly N iterations (for counting
    // instructions under an instruction counter); taken out before the
    // library reads the flags.
    for (int i = 1; i < argc; ++i) {
        if (!startsWith(argv[i], "--iterations=")) continue;
        // atoi() gives 0 for text that is not a number, so "--iterations=abc" is refused by the
        // same test as 0 and negative counts. If the flag is repeated, the last one wins.
        fixedIterations() = std::atoi(argv[i] + std::strlen("--iterations="));
        if (fixedIterations() <= 0) {
            std::fprintf(stderr, "fonted-bench: --iterations needs a count above 0\n");
            return 1;
        }
        // Closes the gap by moving the later arguments down one place.
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        // The next argument now sits in the current slot, so the index steps back for the loop to
        // look at it. With "--iterations=5 --x", "--x" moves from place 2 to place 1 and is
        // examined there.
        --i;
    }

    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags the library knows, so whatever is still in argv is a
    // mistake and ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Registration has to precede the run. By default the library runs benchmarks in the order
    // they are registered, and x_fill appears only on redraws reported after the screen fill, so
    // the fill has to stay ahead of them.
    registerRedrawBenchmarks();
    registerCurveBenchmarks();
    registerFontFileBenchmarks();
    registerReplayBenchmarks();
    registerPenOrderBenchmarks();
    registerWindowBenchmarks();
#if FONTED_BENCH_CAIRO
    registerCairoBenchmarks();
#endif

    if (console) {
        // The reporter lives on the stack for the whole run; the library calls its ReportRuns()
        // and Finalize() from within the next call, so the summary is out before it returns.
        FigureReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
