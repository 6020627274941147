// The headless runner over 10,000 keys that step through the font, choose a
// glyph by code, edit bytes, move the edit cursor, mirror and redraw; and the
// heap allocations the key loop makes, counted from the first key read to the
// end of the script. Also the runner's outputs of a short run, and the runner
// started as a process over that run, without outputs and with all three.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "Counters.h"
#include "app/replay/Replay.h"
#include "shell/KeyScript.h"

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
    const auto prepare = [&font](Editor& editor) { editor.document.glyphTable = *font; };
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
        edited = editor->document.glyphTable[33][3] == 0x10;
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

// The runner's outputs of a short run as a user makes one: nine keys (steps,
// edit mode, two digits, cursor moves, back to the main screen).
constexpr const char* ShortScript = "+ + F4 4 1 Right Right Esc -";

// A fresh temporary directory for the three outputs, removed with them.
class OutputDirectory {
  public:
    OutputDirectory() {
        char pattern[] = "/tmp/fonted-bench-outputs-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        path = pattern;
        png = path + "/s.png";
        indices = path + "/i.bin";
        json = path + "/s.json";
    }
    ~OutputDirectory() {
        clear();
        if (!path.empty()) rmdir(path.c_str());
    }
    OutputDirectory(const OutputDirectory&) = delete;
    OutputDirectory& operator=(const OutputDirectory&) = delete;
    // Takes the outputs away, so that the next ones are new files.
    void clear() const {
        for (const std::string* file : {&png, &indices, &json}) std::remove(file->c_str());
    }
    std::string path, png, indices, json;
};

// How a benchmark's outputs meet the file system: as new files, or written
// over those of the iteration before. Overwriting a file whose data the
// file system has not written back yet costs more on some file systems
// (ext4 writes the old data back when the truncated file is closed).
enum class Files { New, Overwritten };

// The three outputs of the finished run, written as the runner writes them.
void outputs(benchmark::State& state, Files files) {
    const OutputDirectory dir;
    if (dir.path.empty()) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    auto editor = std::make_unique<Editor>();
    ScriptedPlatform platform(keyScript(ShortScript));
    const ReplayOutcome outcome = runReplay(*editor, platform);
    std::size_t written = 0;
    for (auto _ : state) {
        writeScreenPng(editor->console.screen, dir.png);
        writeScreenIndices(editor->console.screen, dir.indices);
        const std::string text = stateJson(*editor, outcome.ended);
        std::FILE* file = std::fopen(dir.json.c_str(), "wb");
        if (file != nullptr) {
            written = std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        if (files == Files::New) {
            state.PauseTiming();
            dir.clear();
            state.ResumeTiming();
        }
    }
    if (written == 0) state.SkipWithError("the state was not written");
}

// The runner itself, started as a user starts it, over the short script,
// without outputs or with all three.
void process(benchmark::State& state, bool withOutputs, Files files) {
    const OutputDirectory dir;
    if (dir.path.empty()) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    std::vector<std::string> args = {FONTED_REPLAY_BINARY};
    if (withOutputs)
        args.insert(args.end(),
                    {"--screen", dir.png, "--state", dir.json, "--indices", dir.indices});
    for (const std::string_view key : {"+", "+", "F4", "4", "1", "Right", "Right", "Esc", "-"})
        args.emplace_back(key);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the runner did not run to its end");
            break;
        }
        if (withOutputs && files == Files::New) {
            state.PauseTiming();
            dir.clear();
            state.ResumeTiming();
        }
    }
}

} // namespace

void registerReplayBenchmarks() {
    registerBenchmark(ReplayName, replay)->Unit(benchmark::kMillisecond);
    registerBenchmark(OutputsName, [](benchmark::State& state) {
        outputs(state, Files::New);
    })->Unit(benchmark::kMicrosecond);
    registerBenchmark(OutputsOverwrittenName, [](benchmark::State& state) {
        outputs(state, Files::Overwritten);
    })->Unit(benchmark::kMicrosecond);
    registerBenchmark(ShortRunName,
                      [](benchmark::State& state) { process(state, false, Files::New); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    registerBenchmark(ShortRunOutputsName,
                      [](benchmark::State& state) { process(state, true, Files::New); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    registerBenchmark(ShortRunOverwrittenName,
                      [](benchmark::State& state) { process(state, true, Files::Overwritten); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

} // namespace fonted::bench
