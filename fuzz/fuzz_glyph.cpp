// The decoding pass and the renderer on arbitrary records and arbitrary
// pending transforms (see GlyphInput.h for the input), on an editor fresh
// from start-up, so that the grid mapping and the screen are the real ones.
// Out-of-bounds reads and writes of the record, the lists, the curve stack and
// the screen are caught by the sanitizers and the library's checked indexing;
// on top of that:
//  - the pass changes only the slots it may change: slot 0 (to 2), slot 2 (to
//    224), the point slots 3..201, and, with no transform pending, nothing but
//    the -1 fill of slots L + 1..200;
//  - no other record changes, and the renderer changes no record at all;
//  - the pending transforms are 0 afterwards;
//  - a second pass, with nothing pending, leaves the record as it is;
//  - every pixel is a palette index 0..15.
#include <cmath>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "GlyphInput.h"
#include "shell/CommandLoop.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"

using namespace fonted;
using namespace fonted::fuzz;

namespace {

// Every other record holds a fixed pattern of values in and out of 0..255,
// with a byte count of 0..250. The pattern is made once; each input starts
// from a copy of it.
const GlyphTable& otherRecords() {
    static const auto table = [] {
        auto made = std::make_unique<GlyphTable>();
        for (int r = 0; r < GlyphCount; ++r) {
            GlyphRecord& slots = (*made)[r];
            for (int s = 0; s < SlotCount; ++s) {
                const std::uint32_t mix =
                    static_cast<std::uint32_t>((r + 1) * (s + 3)) * 2654435761u;
                slots[s] = static_cast<std::int16_t>(mix >> 16);
            }
            slots[0] = static_cast<std::int16_t>((r * 37) % SlotCount);
        }
        return made;
    }();
    return *table;
}

bool identityTransform(const PendingTransform& t) {
    return t.xOffset == 0.0f && t.yOffset == 0.0f && !(t.mirrorX > 0.0f) && !(t.mirrorY > 0.0f);
}

void checkPassChanges(const GlyphRecord& before, const GlyphRecord& after,
                      const PendingTransform& transform) {
    const int L = before[0];
    FUZZ_CHECK(after[0] == before[0] || after[0] == 2);
    FUZZ_CHECK(after[1] == before[1]);
    FUZZ_CHECK(after[2] == before[2] || after[2] == EndCommand);
    for (int s = LastPointSlot + 2; s < SlotCount; ++s) FUZZ_CHECK(after[s] == before[s]);
    if (!identityTransform(transform)) return;
    for (int s = 3; s <= LastPointSlot + 1; ++s) {
        if (after[s] == before[s]) continue;
        FUZZ_CHECK(after[s] == EmptySlot && s > L && s <= LastPointSlot);
    }
}

void checkOtherRecords(const GlyphTable& before, const GlyphTable& after, int except) {
    for (int r = 0; r < GlyphCount; ++r)
        if (r != except) FUZZ_CHECK(after[r] == before[r]);
}

void checkCleared(const Editor& editor) {
    const PendingTransform& t = editor.session.pendingTransform;
    FUZZ_CHECK(t.xOffset == 0.0f && t.yOffset == 0.0f && t.mirrorX == 0.0f && t.mirrorY == 0.0f);
    const int commands = editor.view.decoding.commandCount;
    FUZZ_CHECK(commands >= 0 && commands <= CommandListSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const GlyphInput input = readGlyphInput(data, size);
    // One editor's storage for every input, made fresh again at the end of
    // each: a new editor of 1.3 MB per input would cost more than the pass
    // and the checks.
    static const auto editor = std::make_unique<Editor>();
    startUp(*editor);
    GlyphTable& table = editor->document.glyphTable;
    Console& console = editor->console;

    table = otherRecords();
    table[input.record] = input.slots;
    editor->session.currentGlyph = input.record;
    editor->session.otherGlyph = input.record;
    editor->session.pendingTransform = input.transform;
    editor->view.renderSuppressed = input.renderSuppressed;

    const GlyphTable initial = table;
    listGlyph(console, editor->view, table[input.record], editor->session.pendingTransform);
    checkCleared(*editor);
    checkPassChanges(initial[input.record], table[input.record], input.transform);
    checkOtherRecords(initial, table, input.record);

    const GlyphTable decoded = table;
    drawDecodedGlyph(console, editor->view);
    FUZZ_CHECK(table == decoded);
    FUZZ_CHECK(palettePixelsOnly(console.screen));

    // Once normalised, a glyph stays as it is.
    redrawGlyph(*editor);
    checkCleared(*editor);
    FUZZ_CHECK(table == decoded);
    FUZZ_CHECK(palettePixelsOnly(console.screen));
    resetEditor(*editor);
    return 0;
}
