/*
 * Keeps steps in a ring split by `done`: those below it are in effect, those from it up to `count`
 * can be redone. A glyph command runs between openGlyphStep and closeGlyphStep; a whole-font
 * command calls snapshotFont first and hands the result to closeFontStep. Both closers ignore an
 * unchanged result, and a new step comes from newStep, which drops the redoable part and makes
 * room. Undo and redo move `done` by one and swap the contents of the step crossed.
 */
#include "editor/UndoHistory.h"

#include <algorithm>
#include <utility>

namespace fonted {

namespace {

// Index 0 is the oldest step, whatever its slot: with `first` at 2047, index 1 wraps to slot 0.
HistoryStep& stepAt(UndoHistory& history, int index) {
    return history.steps[static_cast<std::size_t>((history.first + index) % HistoryCapacity)];
}
const HistoryStep& stepAt(const UndoHistory& history, int index) {
    return history.steps[static_cast<std::size_t>((history.first + index) % HistoryCapacity)];
}

// Counts the capacity, not the size. swapWords exchanges elements and leaves the vector's storage
// alone, so release subtracts the same figure that closeFontStep added.
std::size_t snapshotSize(const FontSnapshot& snapshot) {
    return sizeof(FontSnapshot) + snapshot.words.capacity() * sizeof(std::int16_t);
}

// Empties a step, giving back its snapshot.
void release(UndoHistory& history, HistoryStep& step) {
    if (step.font) {
        history.snapshotBytes -= snapshotSize(*step.font);
        step.font.reset();
    }
    step.glyph = NoStep;
}

// The state the oldest step led to becomes the base, so undoing all the others still gives the
// right revision. Lowering `done` as well relies on that step being in effect, which newStep
// ensures by discarding the redoable steps first.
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
    // While steps can be redone, merging into the newest one in effect would change the state that
    // those later steps swap against.
    if (action == 0 || history.done == 0 || history.done != history.count) return nullptr;
    HistoryStep& newest = stepAt(history, history.done - 1);
    return newest.glyph == glyph && newest.action == action ? &newest : nullptr;
}

// Makes room for a step whose snapshot takes `bytes`: the steps that could be
// redone go, then the oldest while the ring is full or the budget would be
// passed. Returns the step to fill in.
HistoryStep& newStep(UndoHistory& history, std::size_t bytes) {
    while (history.count > history.done) release(history, stepAt(history, --history.count));
    const std::size_t budget = HistoryBudget - sizeof(UndoHistory);
    while (history.count > 0 &&
           (history.count == HistoryCapacity || history.snapshotBytes + bytes > budget))
        dropOldest(history);
    HistoryStep& step = stepAt(history, history.count);
    ++history.count;
    ++history.done;
    // Numbers are not reused: save at revision 3, undo to 2, then change a glyph, and the new
    // state is 4, so hasUnsavedSteps cannot mistake it for the saved one.
    step.revision = ++history.lastRevision;
    // release leaves the old action in the slot, and a whole-font step would otherwise inherit it.
    step.action = 0;
    return step;
}

void swapWords(std::vector<std::int16_t>& kept, std::span<std::int16_t> words) {
    const std::size_t n = std::min(kept.size(), words.size());
    std::swap_ranges(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), words.begin());
}

// Swaps the step's version with the one in place; returns what it touched.
int swapStep(HistoryStep& step, GlyphTable& table, std::span<std::int16_t> words) {
    if (step.glyph == WholeFont) {
        std::swap(step.font->table, table);
        swapWords(step.font->words, words);
    } else {
        std::swap(step.record, table[static_cast<std::size_t>(step.glyph)]);
    }
    return step.glyph;
}

} // namespace

void clearHistory(UndoHistory& history) {
    // Must run before `first` and `count` are reset, since they locate the steps to free.
    for (int i = 0; i < history.count; ++i) release(history, stepAt(history, i));
    history.first = 0;
    history.count = 0;
    history.done = 0;
    history.baseRevision = history.lastRevision;
    history.savedRevision = history.baseRevision;
    history.openGlyph = NoStep;
}

void openGlyphStep(UndoHistory& history, const GlyphTable& table, int glyph, std::uint32_t action) {
    if (history.openGlyph != NoStep || glyph < 0 || glyph >= GlyphCount) return;
    history.openGlyph = glyph;
    history.openRecord = table[static_cast<std::size_t>(glyph)];
    history.openAction = action;
}

void closeGlyphStep(UndoHistory& history, const GlyphTable& table) {
    const int glyph = history.openGlyph;
    if (glyph == NoStep) return;
    history.openGlyph = NoStep;
    const GlyphRecord& record = table[static_cast<std::size_t>(glyph)];
    if (record == history.openRecord) return;
    if (HistoryStep* continued = continuedStep(history, glyph, history.openAction)) {
        if (record == continued->record) {
            // The action has put the record back as it found it: no step.
            release(history, *continued);
            // With the step gone, currentRevision falls back to the number before the action, so a
            // font saved at that point counts as saved again.
            --history.count;
            --history.done;
        } else {
            // The record kept stays the one from before the action; the revision moves because the
            // step now leads to a different state.
            continued->revision = ++history.lastRevision;
        }
        return;
    }
    HistoryStep& step = newStep(history, 0);
    step.glyph = glyph;
    step.record = history.openRecord;
    step.action = history.openAction;
}

void cancelGlyphStep(UndoHistory& history) {
    history.openGlyph = NoStep;
}

bool openStepChanges(const UndoHistory& history, const GlyphTable& table) {
    return history.openGlyph != NoStep &&
           table[static_cast<std::size_t>(history.openGlyph)] != history.openRecord;
}

std::unique_ptr<FontSnapshot> snapshotFont(const GlyphTable& table,
                                           std::span<const std::int16_t> words) {
    auto snapshot = std::make_unique<FontSnapshot>();
    snapshot->table = table;
    snapshot->words.assign(words.begin(), words.end());
    return snapshot;
}

void closeFontStep(UndoHistory& history, std::unique_ptr<FontSnapshot> before,
                   const GlyphTable& table, std::span<const std::int16_t> words) {
    if (!before) return;
    if (before->table == table &&
        std::equal(before->words.begin(), before->words.end(), words.begin(), words.end()))
        return;
    const std::size_t bytes = snapshotSize(*before);
    HistoryStep& step = newStep(history, bytes);
    step.glyph = WholeFont;
    step.font = std::move(before);
    // Added only after newStep, whose budget test already adds `bytes` itself.
    history.snapshotBytes += bytes;
}

int undoTarget(const UndoHistory& history) {
    return history.done > 0 ? stepAt(history, history.done - 1).glyph : NoStep;
}

int redoTarget(const UndoHistory& history) {
    return history.done < history.count ? stepAt(history, history.done).glyph : NoStep;
}

int undoStep(UndoHistory& history, GlyphTable& table, std::span<std::int16_t> words) {
    if (history.done == 0) return NoStep;
    // With 3 steps done, this makes `done` 2 and swaps step 2; redoStep raises it to 3 and swaps
    // the same step back.
    --history.done;
    return swapStep(stepAt(history, history.done), table, words);
}

int redoStep(UndoHistory& history, GlyphTable& table, std::span<std::int16_t> words) {
    if (history.done == history.count) return NoStep;
    ++history.done;
    return swapStep(stepAt(history, history.done - 1), table, words);
}

int undoCount(const UndoHistory& history) {
    return history.done;
}

int redoCount(const UndoHistory& history) {
    return history.count - history.done;
}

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
