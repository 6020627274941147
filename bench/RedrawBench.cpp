// The full redraw of a glyph (banner and grid, decoding pass, drawing) next to
// the editor's own fill of the 64,000-pixel screen, the clear of every cell in
// its 16-byte stores; the C library's fill (std::fill, the widest stores the
// processor has) and clearScreen beside it. Each timed loop is also counted in
// instructions and cycles where the processor's counters are available.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "ProcessorCounters.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphListing.h"
#include "view/GlyphPicture.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted::bench {

namespace {

void fillScreen(benchmark::State& state) {
    auto screen = std::make_unique<Screen>();
    std::uint8_t colour = 0;
    CountedLoop counted(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen->pixels.data());
        std::fill(screen->pixels.begin(), screen->pixels.end(), colour);
        benchmark::ClobberMemory();
        colour ^= 1;
    }
    counted.finish();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(screen->pixels.size()));
}

void clearWholeScreen(benchmark::State& state) {
    NeverAskedPlatform platform;
    auto editor = startedEditor(platform);
    CountedLoop counted(state);
    for (auto _ : state) {
        clearScreen(editor->console);
        benchmark::ClobberMemory();
    }
    counted.finish();
}

// The reference: every cell of the text grid cleared as one block, the fill
// the editor's own clears are made of.
void clearEveryCell(benchmark::State& state) {
    NeverAskedPlatform platform;
    auto editor = startedEditor(platform);
    Console& console = editor->console;
    console.screen.pixels.fill(1);
    CountedLoop counted(state);
    for (auto _ : state) {
        clearCellBlock(console, 1, 1, TextRows, TextColumns);
        benchmark::ClobberMemory();
    }
    counted.finish();
    if (pixelsOfColour(console.screen, 0) != static_cast<int>(console.screen.pixels.size()))
        state.SkipWithError("the clear left pixels of another colour");
}

// Record 33 (code 65) holds the glyph; the banner names it.
constexpr int GlyphIndex = 33;

// An editor after start-up with the glyph current and named by the banner.
std::unique_ptr<Editor> editorShowing(Platform& platform, const std::vector<int>& bytes) {
    auto editor = startedEditor(platform);
    putGlyph(editor->document.glyphTable[GlyphIndex], bytes);
    editor->session.currentGlyph = GlyphIndex;
    editor->session.otherGlyph = GlyphIndex;
    return editor;
}

void fullRedraw(benchmark::State& state, const std::string& name, const std::vector<int>& bytes,
                bool drawsLines) {
    NeverAskedPlatform platform;
    auto editor = editorShowing(platform, bytes);
    Console& console = editor->console;

    CountedLoop counted(state);
    for (auto _ : state) {
        drawCodeBanner(console, editor->view.grid, editor->session.otherGlyph);
        listGlyph(console, editor->view, currentRecord(*editor), editor->session.pendingTransform);
        drawDecodedGlyph(console, editor->view);
        benchmark::ClobberMemory();
    }
    counted.finish();

    // What one redraw leaves, so that the run shows the work was done.
    int points = 0;
    for (std::int16_t x : editor->view.decoding.pointList.X) points += x != EmptySlot ? 1 : 0;
    const int linePixels = pixelsOfColour(console.screen, LineColour);
    state.counters["points"] = points;
    state.counters["line_px"] = linePixels;
    if (drawsLines && linePixels == 0)
        summaryNotes()[name] = {"drew no line pixel: the drawing is not in yet", true};
}

void registerRedraw(const char* name, std::vector<int> bytes, bool drawsLines = true) {
    registerBenchmark(name, [name = std::string(name), bytes, drawsLines](benchmark::State& state) {
        fullRedraw(state, name, bytes, drawsLines);
    })->Unit(benchmark::kMicrosecond);
}

// The three steps of the redraw of the heaviest glyph one by one, to show
// where its time goes. The drawing step reads the lists of one decoding pass.
enum class Step { Banner, Decode, Render };

void redrawStep(benchmark::State& state, Step step) {
    NeverAskedPlatform platform;
    auto editor = editorShowing(platform, heaviestGlyph());
    Console& console = editor->console;
    drawCodeBanner(console, editor->view.grid, editor->session.otherGlyph);
    listGlyph(console, editor->view, currentRecord(*editor), editor->session.pendingTransform);
    CountedLoop counted(state);
    for (auto _ : state) {
        switch (step) {
        case Step::Banner:
            drawCodeBanner(console, editor->view.grid, editor->session.otherGlyph);
            break;
        case Step::Decode:
            listGlyph(console, editor->view, currentRecord(*editor),
                      editor->session.pendingTransform);
            break;
        case Step::Render:
            drawDecodedGlyph(console, editor->view);
            break;
        }
        benchmark::ClobberMemory();
    }
    counted.finish();
}

// The listing of the heaviest glyph's 202 cells from the top left, with the
// scroll its 26 rows make; and one scroll of the screen on its own.
void listing(benchmark::State& state) {
    NeverAskedPlatform platform;
    auto editor = editorShowing(platform, heaviestGlyph());
    Console& console = editor->console;
    GlyphDecoding decoding;
    decodeGlyph(currentRecord(*editor), editor->session.pendingTransform, decoding);
    CountedLoop counted(state);
    for (auto _ : state) {
        moveCursor(console, 1, 1);
        printListing(console, decoding);
        benchmark::ClobberMemory();
    }
    counted.finish();
    state.counters["cells"] = decoding.cellCount;
}

void scroll(benchmark::State& state) {
    NeverAskedPlatform platform;
    auto editor = startedEditor(platform);
    Console& console = editor->console;
    CountedLoop counted(state);
    for (auto _ : state) {
        scrollUp(console, 1);
        benchmark::ClobberMemory();
    }
    counted.finish();
}

// The glyph view's picture of a glyph redrawn once: what a host with a view
// spends on it for each screen it presents, beside the redraw; hosts without
// a view never draw it.
void glyphPicture(benchmark::State& state, const std::vector<int>& bytes) {
    NeverAskedPlatform platform;
    auto editor = editorShowing(platform, bytes);
    Console& console = editor->console;
    drawCodeBanner(console, editor->view.grid, editor->session.otherGlyph);
    redrawGlyph(console, editor->view, currentRecord(*editor), editor->session.pendingTransform);
    auto picture = std::make_unique<GlyphPicture>();
    CountedLoop counted(state);
    for (auto _ : state) {
        drawGlyphPicture(editor->view, *picture);
        benchmark::ClobberMemory();
    }
    counted.finish();
    int linePixels = 0;
    for (const std::uint8_t pixel : picture->pixels) linePixels += pixel == LineColour ? 1 : 0;
    state.counters["line_px"] = linePixels;
}

void registerStep(const char* name, Step step) {
    registerBenchmark(name, [step](benchmark::State& state) {
        redrawStep(state, step);
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

void registerRedrawBenchmarks() {
    // The reference first: the reporter divides every redraw by it.
    registerBenchmark(FillReference, clearEveryCell)->Unit(benchmark::kMicrosecond);
    registerBenchmark("ScreenFill/std::fill", fillScreen)->Unit(benchmark::kMicrosecond);
    registerBenchmark("ScreenFill/clearScreen", clearWholeScreen)->Unit(benchmark::kMicrosecond);
    registerRedraw("Redraw/heaviest_202_bytes", heaviestGlyph());
    registerRedraw("Redraw/dense_202_bytes", denseGlyph());
    registerRedraw("Redraw/letter_S", letterS());
    registerRedraw("Redraw/letter_A", letterA());
    registerRedraw("Redraw/marker_only", markerOnlyGlyph(), false);
    registerStep("RedrawStep/drawCodeBanner", Step::Banner);
    registerStep("RedrawStep/listGlyph_heaviest", Step::Decode);
    registerStep("RedrawStep/renderGlyph_heaviest", Step::Render);
    registerBenchmark(ListingName, listing)->Unit(benchmark::kMicrosecond);
    registerBenchmark(ScrollName, scroll)->Unit(benchmark::kMicrosecond);
    registerBenchmark("GlyphPicture/heaviest_202_bytes", [](benchmark::State& state) {
        glyphPicture(state, heaviestGlyph());
    })->Unit(benchmark::kMicrosecond);
    registerBenchmark("GlyphPicture/letter_A", [](benchmark::State& state) {
        glyphPicture(state, letterA());
    })->Unit(benchmark::kMicrosecond);
}

} // namespace fonted::bench
