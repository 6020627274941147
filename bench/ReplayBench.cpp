// The headless runner over 10,000 keys that step through the font, choose a
// glyph by code, edit bytes, move the edit cursor, mirror and redraw; and the
// heap allocations the key loop makes, counted from the first key read to the
// end of the script.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "Counters.h"
#include "app/replay/Replay.h"

namespace fonted::bench {

namespace {

constexpr std::size_t ScriptLength = 10'000;
constexpr const char* ReplayName = "Replay/10000_keys";

std::vector<KeyText> replayScript() {
    const auto key = [](int c) { return KeyText::character(static_cast<std::uint8_t>(c)); };
    const KeyText enter = KeyText::character(KeyCode::Enter);
    const KeyText esc = KeyText::character(KeyCode::Esc);
    const auto scan = [](int code) { return KeyText::extended(static_cast<std::uint8_t>(code)); };
    // One round, 34 keys. Each round leaves the glyphs as it found them: the
    // typed bytes are the same every time, each mirror is applied twice and
    // every undo is redone.
    const std::vector<KeyText> round = {
        key('+'),
        key('+'),
        key('-'), // step
        scan(ScanCode::F1),
        key('6'),
        key('5'),
        enter,              // choose code 65
        scan(ScanCode::F4), // edit
        scan(ScanCode::Right),
        scan(ScanCode::Right), // to the x of the move
        key('1'),
        key('0'), // overwrite it
        scan(ScanCode::Left),
        scan(ScanCode::Home),
        scan(ScanCode::End),
        scan(ScanCode::Left),
        key('R'), // redraw
        scan(ScanCode::F9),
        scan(ScanCode::F9), // mirror x twice
        scan(ScanCode::F10),
        scan(ScanCode::F10), // mirror y twice
        key(KeyCode::CtrlZ),
        key(KeyCode::CtrlY), // undo and redo the second mirror
        scan(ScanCode::Right),
        scan(ScanCode::Right),
        scan(ScanCode::Right),
        key('A'),
        key('0'), // overwrite the y of the move
        esc,      // leave edit mode
        key(KeyCode::CtrlZ),
        key(KeyCode::CtrlY), // undo and redo the last change on the main screen
        key('-'),            // step back
        esc,
        key('n'), // exit question: no
    };
    std::vector<KeyText> keys;
    while (keys.size() < ScriptLength) keys.push_back(round[keys.size() % round.size()]);
    return keys;
}

// A font to step through: mostly "S", an "A" at code 65 and the heaviest
// glyph next to it.
GlyphTable replayFont() {
    GlyphTable table{};
    for (GlyphRecord& record : table) putGlyph(record, letterS());
    putGlyph(table[33], letterA());
    putGlyph(table[34], heaviestGlyph());
    return table;
}

// Counts the heap allocations from the first key read until the editor waits
// for a key when none is left (before the end of the script unwinds it).
class CountingPlatform : public ScriptedPlatform {
  public:
    using ScriptedPlatform::ScriptedPlatform;

    KeyText pollKey() override {
        if (!started_) {
            started_ = true;
            startCountingAllocations();
        }
        return ScriptedPlatform::pollKey();
    }
    void waitForEvent(const Screen& screen) override {
        if (keysLeft() == 0) stop();
        ScriptedPlatform::waitForEvent(screen);
    }
    void stop() {
        if (countingAllocations()) allocations_ = stopCountingAllocations();
    }
    std::uint64_t allocations() const { return allocations_; }

  private:
    bool started_ = false;
    std::uint64_t allocations_ = 0;
};

void replay(benchmark::State& state) {
    const std::vector<KeyText> script = replayScript();
    const auto font = std::make_unique<GlyphTable>(replayFont());
    const auto prepare = [&font](Editor& editor) { editor.glyphs.glyphTable = *font; };
    std::uint64_t keysRead = 0;
    std::uint64_t allocations = 0;
    bool edited = false;
    bool drew = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        CountingPlatform platform(script);
        state.ResumeTiming();
        const ReplayOutcome outcome = runReplay(*editor, platform, prepare);
        platform.stop();
        state.PauseTiming();
        keysRead += script.size() - outcome.keysLeft;
        allocations += platform.allocations();
        const bool ranOut = outcome.ended == Ending::Keys && outcome.keysLeft == 0;
        // The script overwrites the x of the move of the "A" with 10 (hex).
        edited = editor->glyphs.glyphTable[33][3] == 0x10;
        drew = pixelsOfColour(editor->console.screen, 0) != ScreenWidth * ScreenHeight;
        editor.reset();
        state.ResumeTiming();
        if (!ranOut) {
            state.SkipWithError((std::string("the editor stopped before the end of the keys: ") +
                                 endingName(outcome.ended))
                                    .c_str());
            break;
        }
    }
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(keysRead), benchmark::Counter::kIsRate);
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<std::int64_t>(keysRead));
    if (!edited || !drew)
        summaryNotes()[ReplayName] = {
            !drew ? "the screen stayed blank: the console is not in yet"
                  : "the typed bytes did not reach the glyph: edit mode is not in yet",
            true};
}

} // namespace

void registerReplayBenchmarks() {
    registerBenchmark(ReplayName, replay)->Unit(benchmark::kMillisecond);
}

} // namespace fonted::bench
