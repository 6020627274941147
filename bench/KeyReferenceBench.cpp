// What the window draws besides the screen when the screen in use changes
// while the key reference is shown (F12): the layout of the reference of edit
// mode, the largest table, and its drawing into the 640 x 400 picture; and
// the title, worked out before every wait for a key. Each is counted in
// instructions and cycles where the processor's counters are available, and
// in heap allocations, of which none may be made.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "Counters.h"
#include "ProcessorCounters.h"
#include "app/window/KeyReference.h"
#include "app/window/WindowTitle.h"

namespace fonted::bench {

namespace {

void layOutReference(benchmark::State& state) {
    auto text = std::make_unique<ReferenceText>();
    const KeyTable& table = keyTableFor(EditorMode::EditMode);
    startCountingAllocations();
    CountedLoop counted(state);
    for (auto _ : state) {
        layOutKeyReference(table, *text);
        benchmark::DoNotOptimize(text->cells.data());
        benchmark::ClobberMemory();
    }
    counted.finish();
    state.counters["allocs"] = static_cast<double>(stopCountingAllocations());
}

void drawReference(benchmark::State& state) {
    auto text = std::make_unique<ReferenceText>();
    auto pixels = std::make_unique<ReferencePixels>();
    layOutKeyReference(keyTableFor(EditorMode::EditMode), *text);
    startCountingAllocations();
    CountedLoop counted(state);
    for (auto _ : state) {
        drawKeyReference(*text, *pixels);
        benchmark::DoNotOptimize(pixels->data());
        benchmark::ClobberMemory();
    }
    counted.finish();
    state.counters["allocs"] = static_cast<double>(stopCountingAllocations());
}

void titleText(benchmark::State& state) {
    auto editor = std::make_unique<Editor>();
    editor->fontFile.append("SCRIPT.FNT");
    startCountingAllocations();
    CountedLoop counted(state);
    for (auto _ : state) {
        const TitleText title = windowTitle(*editor);
        benchmark::DoNotOptimize(title.chars);
    }
    counted.finish();
    state.counters["allocs"] = static_cast<double>(stopCountingAllocations());
}

} // namespace

void registerWindowBenchmarks() {
    registerBenchmark("KeyReference/layOut_edit_mode", layOutReference)
        ->Unit(benchmark::kMicrosecond);
    registerBenchmark("KeyReference/draw_640x400", drawReference)->Unit(benchmark::kMicrosecond);
    registerBenchmark("WindowTitle/windowTitle", titleText);
}

} // namespace fonted::bench
