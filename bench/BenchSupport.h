#pragma once
// What the benchmarks share: an editor after start-up, a platform that is
// never asked for keys, key lists, and the notes the final summary prints.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "console/Platform.h"
#include "shell/CommandLoop.h"
#include "shell/Editor.h"

namespace fonted::bench {

// For code that must not read keys: reaching the keyboard is a fault of the
// benchmark, so it stops the run.
class NeverAskedPlatform : public Platform {
  public:
    KeyText pollKey() override { fail(); }
    void waitForEvent(const Screen&) override { fail(); }

  private:
    [[noreturn]] static void fail() {
        std::fprintf(stderr, "fonted-bench: the editor asked for a key where none was expected\n");
        std::abort();
    }
};

// A fresh editor (on the heap: it is large) after start-up and the
// re-initialisation point: grid mapping fixed, table empty, screen clear.
inline std::unique_ptr<Editor> startedEditor(Platform& platform) {
    auto editor = std::make_unique<Editor>();
    editor->console.platform = &platform;
    startUp(*editor);
    reinitialise(*editor);
    return editor;
}

// The keys that type a text and press Enter.
inline std::vector<KeyText> typedLine(std::string_view text) {
    std::vector<KeyText> keys;
    for (char c : text) keys.push_back(KeyText::character(static_cast<std::uint8_t>(c)));
    keys.push_back(KeyText::character(KeyCode::Enter));
    return keys;
}

// Pixels of one palette index on the whole screen.
inline int pixelsOfColour(const Screen& screen, int colour) {
    int count = 0;
    for (std::uint8_t p : screen.pixels) count += p == colour ? 1 : 0;
    return count;
}

// A line for the summary. `unfinished`: the run showed that the code it
// measures does not do its work yet (nothing drawn, no file written), so its
// figure says nothing about the target.
struct SummaryNote {
    std::string text;
    bool unfinished = false;
};

// By benchmark name; the benchmarks fill them in.
inline std::map<std::string, SummaryNote>& summaryNotes() {
    static std::map<std::string, SummaryNote> notes;
    return notes;
}

// Iterations every benchmark runs when set (above 0), instead of as many as
// its time asks for: runs of two different counts under an instruction
// counter then differ by exactly the iterations' instructions.
inline int& fixedIterations() {
    static int iterations = 0;
    return iterations;
}

// benchmark::RegisterBenchmark, with the fixed iterations where they are set.
template <class Function>
benchmark::internal::Benchmark* registerBenchmark(const char* name, Function&& function) {
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(name, std::forward<Function>(function));
    if (fixedIterations() > 0) registered->Iterations(fixedIterations());
    return registered;
}

// Benchmarks the summary reads by name.
inline constexpr const char* FillReference = "ScreenFill/clearCellBlock_every_cell";
inline constexpr const char* CurveGlyphName = "CurveChords/heaviest_two_curves_22_segments";
inline constexpr const char* ClockName = "Clock/dependent_additions";
inline constexpr const char* OneByOneName = "CurveChords/flattenCurve_one_by_one_22_segments";
inline constexpr const char* BatchedName = "CurveChords/batch_side_by_side_22_segments";
inline constexpr const char* CairoFlatName = "Cairo/copy_path_flat_equal_chords";
inline constexpr const char* CairoCountingName = "Cairo/counting_pass_equal_chords";
inline constexpr const char* CairoFlatEqualStrayName = "Cairo/copy_path_flat_equal_stray";
inline constexpr const char* CairoCountingEqualStrayName = "Cairo/counting_pass_equal_stray";
inline constexpr const char* CairoStrokeName = "Cairo/stroke_aliased_equal_chords";
inline constexpr const char* ListingName = "ListingStep/printListing_202_cells";
inline constexpr const char* ScrollName = "ScreenScroll/scrollUp_one_row";
inline constexpr const char* OutputsName = "ReplayOutputs/screen_state_indices_new_files";
inline constexpr const char* OutputsOverwrittenName =
    "ReplayOutputs/screen_state_indices_overwritten";
inline constexpr const char* ShortRunName = "ReplayProcess/nine_keys";
inline constexpr const char* ShortRunOutputsName = "ReplayProcess/nine_keys_outputs_new_files";
inline constexpr const char* ShortRunOverwrittenName =
    "ReplayProcess/nine_keys_outputs_overwritten";

void registerRedrawBenchmarks();
void registerCurveBenchmarks();
void registerFontFileBenchmarks();
void registerReplayBenchmarks();
void registerPenOrderBenchmarks();
void registerWindowBenchmarks();
// Only where the benchmark was built with cairo (FONTED_BENCH_CAIRO).
void registerCairoBenchmarks();

} // namespace fonted::bench
