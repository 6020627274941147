/*
 * Records changes to the font as a ring of steps and moves the document back and forth along them.
 * A glyph change takes two calls, openGlyphStep before it and closeGlyphStep after, while
 * replaceDocument swaps in a whole font and records it in one. Both get their slot from newStep,
 * which discards redoable steps and evicts old ones. Undo and redo swap one step's content with
 * the document and move `done`, so steps have to be taken strictly in order.
 */
#include "document/UndoHistory.h"

#include <algorithm>
#include <utility>

namespace fonted {

namespace {

// `index` counts from the oldest step and wraps round the ring: with `first` at 2047, index 1 is
// slot 0.
HistoryStep& stepAt(UndoHistory& history, int index) {
    return history.steps[static_cast<std::size_t>((history.first + index) % HistoryCapacity)];
}
const HistoryStep& stepAt(const UndoHistory& history, int index) {
    return history.steps[static_cast<std::size_t>((history.first + index) % HistoryCapacity)];
}

// Empties a step, giving back its snapshot.
void release(UndoHistory& history, HistoryStep& step) {
    if (step.font) {
        history.snapshotBytes -= sizeof(FontDocument);
        step.font.reset();
    }
    step.glyph = NoStep;
}

// The state the dropped step led to becomes the earliest one reachable, so its revision becomes
// the base. The step must be in effect, or `done` would be wrong; newStep ensures this by removing
// the redoable steps first.
void dropOldest(UndoHistory& history) {
    HistoryStep& oldest = stepAt(history, 0);
    history.baseRevision = oldest.revision;
    release(history, oldest);
    history.first = (history.first + 1) % HistoryCapacity;
    --history.count;
    --history.done;
}

// The newest step when a change of pointer action `action` on `glyph`
// continues it, else null.
HistoryStep* continuedStep(UndoHistory& history, int glyph, std::uint32_t action) {
    if (action == 0 || history.done == 0 || history.done != history.count) return nullptr;
    HistoryStep& newest = stepAt(history, history.done - 1);
    return newest.glyph == glyph && newest.action == action ? &newest : nullptr;
}

// Makes room for a step whose snapshot takes `bytes`: the steps that could be
// redone go, then the oldest while the ring is full or the budget would be
// passed. Returns the step to fill in.
HistoryStep& newStep(UndoHistory& history, std::size_t bytes) {
    while (history.count > history.done) release(history, stepAt(history, --history.count));
    // The ring's own size comes off the budget first, because snapshotBytes counts only the
    // documents on the heap.
    const std::size_t budget = HistoryBudget - sizeof(UndoHistory);
    while (history.count > 0 &&
           (history.count == HistoryCapacity || history.snapshotBytes + bytes > budget))
        dropOldest(history);
    HistoryStep& step = stepAt(history, history.count);
    ++history.count;
    ++history.done;
    // Numbers are not reused, even when redoable steps are discarded: save at revision 5, undo,
    // make another change, and the new state is 6, so it does not pass for the saved one.
    step.revision = ++history.lastRevision;
    step.action = 0;
    return step;
}

// Swaps the step's version with the one in place; returns what it touched.
int swapStep(HistoryStep& step, FontDocument& document) {
    // After an undo the step holds the newer version, which the matching redo swaps back in.
    if (step.glyph == WholeFont) {
        std::swap(*step.font, document);
    } else {
        std::swap(step.record, document.glyphTable[static_cast<std::size_t>(step.glyph)]);
    }
    return step.glyph;
}

} // namespace

void clearHistory(UndoHistory& history) {
    for (int i = 0; i < history.count; ++i) release(history, stepAt(history, i));
    history.first = 0;
    history.count = 0;
    history.done = 0;
    history.baseRevision = history.lastRevision;
    history.savedRevision = history.baseRevision;
    history.openGlyph = NoStep;
}

void openGlyphStep(UndoHistory& history, const FontDocument& document, int glyph,
                   std::uint32_t action) {
    // Ignoring a second opening keeps the record from before the first digit of a byte when the
    // second digit opens a step again.
    if (history.openGlyph != NoStep || glyph < 0 || glyph >= GlyphCount) return;
    history.openGlyph = glyph;
    history.openRecord = document.glyphTable[static_cast<std::size_t>(glyph)];
    history.openAction = action;
}

void closeGlyphStep(UndoHistory& history, const FontDocument& document) {
    const int glyph = history.openGlyph;
    if (glyph == NoStep) return;
    // Cleared before the checks below, so that no return leaves the step open.
    history.openGlyph = NoStep;
    const GlyphRecord& record = document.glyphTable[static_cast<std::size_t>(glyph)];
    if (record == history.openRecord) return;
    // The continued step keeps its own older record: a drag that takes a glyph from A to B to C
    // leaves one step holding A, and one undo returns to A.
    if (HistoryStep* continued = continuedStep(history, glyph, history.openAction)) {
        if (record == continued->record) {
            // The action has put the record back as it found it: no step.
            release(history, *continued);
            --history.count;
            --history.done;
        } else {
            // The step now leads to a different state, so a save made before this change must no
            // longer match.
            continued->revision = ++history.lastRevision;
        }
        return;
    }
    HistoryStep& step = newStep(history, 0);
    step.glyph = glyph;
    step.record = history.openRecord;
    step.action = history.openAction;
}

// Only the kept copy is forgotten; what the command did to the document stays.
void cancelGlyphStep(UndoHistory& history) {
    history.openGlyph = NoStep;
}

bool openStepChanges(const UndoHistory& history, const FontDocument& document) {
    return history.openGlyph != NoStep &&
           document.glyphTable[static_cast<std::size_t>(history.openGlyph)] != history.openRecord;
}

void replaceDocument(UndoHistory& history, FontDocument& document,
                     std::unique_ptr<FontDocument> replacement) {
    if (!replacement) return;
    // Swapping contents leaves the document at its address, and the replacement's allocation
    // becomes the snapshot without another copy on the heap.
    std::swap(document, *replacement);
    // The replacement now holds the document replaced.
    if (*replacement == document) return;
    constexpr std::size_t bytes = sizeof(FontDocument);
    // newStep adds `bytes` itself when it checks the budget, so snapshotBytes may rise only
    // afterwards.
    HistoryStep& step = newStep(history, bytes);
    step.glyph = WholeFont;
    step.font = std::move(replacement);
    history.snapshotBytes += bytes;
}

int undoTarget(const UndoHistory& history) {
    return history.done > 0 ? stepAt(history, history.done - 1).glyph : NoStep;
}

int redoTarget(const UndoHistory& history) {
    return history.done < history.count ? stepAt(history, history.done).glyph : NoStep;
}

int undoStep(UndoHistory& history, FontDocument& document) {
    if (history.done == 0) return NoStep;
    // With `done` at 3, undo lowers it to 2 and swaps index 2; redo raises it to 3 and swaps index
    // 2 again.
    --history.done;
    return swapStep(stepAt(history, history.done), document);
}

int redoStep(UndoHistory& history, FontDocument& document) {
    if (history.done == history.count) return NoStep;
    ++history.done;
    return swapStep(stepAt(history, history.done - 1), document);
}

int undoCount(const UndoHistory& history) {
    return history.done;
}

int redoCount(const UndoHistory& history) {
    return history.count - history.done;
}

// A step's revision names the state after it, so the newest step in effect gives the current one.
// If 5 was saved, undoing to 4 reads as unsaved and redoing to 5 as saved again.
std::uint64_t currentRevision(const UndoHistory& history) {
    return history.done > 0 ? stepAt(history, history.done - 1).revision : history.baseRevision;
}

void markSaved(UndoHistory& history) {
    history.savedRevision = currentRevision(history);
}

bool hasUnsavedSteps(const UndoHistory& history) {
    return currentRevision(history) != history.savedRevision;
}

std::size_t historyBytes(const UndoHistory& history) {
    return sizeof(UndoHistory) + history.snapshotBytes;
}

} // namespace fonted
