// The undo history on its own: steps made only by changes, undo and redo as
// swaps of the two versions, the redo steps dropped by a new change, the
// oldest steps dropped at the ring's size and the memory budget, the
// revision that tells a saved font from a changed one, and the changes of one
// pointer action taken together.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/UndoHistory.h"

namespace fonted {
namespace {

struct Fixture {
    std::unique_ptr<UndoHistory> history = std::make_unique<UndoHistory>();
    std::unique_ptr<FontDocument> document = std::make_unique<FontDocument>();
    GlyphTable* table = &document->glyphTable;
    std::span<std::int16_t> words{document->fontHeader.elements};

    // One command on glyph `glyph` that sets its slot 1 to `value`, given by
    // a key of pointer action `action` (0: typed).
    void setWidth(int glyph, int value, std::uint32_t action = 0) {
        openGlyphStep(*history, *document, glyph, action);
        (*table)[glyph][1] = static_cast<std::int16_t>(value);
        closeGlyphStep(*history, *document);
    }
    // One command on the whole font that sets every width and header
    // element 0: a document replacing the one in place.
    void load(int value) {
        auto replacement = std::make_unique<FontDocument>(*document);
        for (GlyphRecord& record : replacement->glyphTable)
            record[1] = static_cast<std::int16_t>(value);
        replacement->fontHeader.elements[0] = static_cast<std::int16_t>(value);
        replaceDocument(*history, *document, std::move(replacement));
    }
    int undo() { return undoStep(*history, *document); }
    int redo() { return redoStep(*history, *document); }
    int width(int glyph) const { return (*table)[glyph][1]; }
};

TEST(UndoHistory, OnlyACommandThatChangesSomethingIsAStep) {
    Fixture f;
    f.setWidth(3, 0); // the width was 0 already
    f.load(0);        // so was every other
    EXPECT_EQ(undoCount(*f.history), 0);
    EXPECT_EQ(undoTarget(*f.history), NoStep);
    EXPECT_EQ(f.undo(), NoStep);
    EXPECT_EQ(f.redo(), NoStep);

    openGlyphStep(*f.history, *f.document, 3);
    (*f.table)[3][1] = 9;
    cancelGlyphStep(*f.history);
    closeGlyphStep(*f.history, *f.document);
    EXPECT_EQ(undoCount(*f.history), 0);

    // A second open keeps what the first kept: the two digits of a byte are
    // one step.
    openGlyphStep(*f.history, *f.document, 4);
    (*f.table)[4][1] = 0x40;
    openGlyphStep(*f.history, *f.document, 4);
    (*f.table)[4][1] = 0x4A;
    closeGlyphStep(*f.history, *f.document);
    EXPECT_EQ(undoCount(*f.history), 1);
    EXPECT_EQ(f.undo(), 4);
    EXPECT_EQ(f.width(4), 0);
}

TEST(UndoHistory, UndoAndRedoSwapTheTwoVersions) {
    Fixture f;
    f.setWidth(5, 10);
    f.setWidth(7, 20);
    f.load(30);
    f.setWidth(5, 40);
    EXPECT_EQ(undoTarget(*f.history), 5);

    struct Expect {
        int touched, width5, width7, word0;
    };
    const Expect undos[] = {{5, 30, 30, 30}, {WholeFont, 10, 20, 0}, {7, 10, 0, 0}, {5, 0, 0, 0}};
    for (const Expect& e : undos) {
        EXPECT_EQ(f.undo(), e.touched);
        EXPECT_EQ(f.width(5), e.width5);
        EXPECT_EQ(f.width(7), e.width7);
        EXPECT_EQ(f.words[0], e.word0);
    }
    EXPECT_EQ(f.undo(), NoStep);
    EXPECT_EQ(redoCount(*f.history), 4);
    EXPECT_EQ(redoTarget(*f.history), 5);

    EXPECT_EQ(f.redo(), 5);
    EXPECT_EQ(f.redo(), 7);
    EXPECT_EQ(f.redo(), WholeFont);
    EXPECT_EQ(f.width(0), 30);
    EXPECT_EQ(f.words[0], 30);
    EXPECT_EQ(f.redo(), 5);
    EXPECT_EQ(f.width(5), 40);
    EXPECT_EQ(f.redo(), NoStep);

    // What changed in place after a step (the decoding pass's repairs) goes
    // with it both ways.
    (*f.table)[5][2] = 224;
    EXPECT_EQ(f.undo(), 5);
    EXPECT_EQ((*f.table)[5][2], 0);
    EXPECT_EQ(f.redo(), 5);
    EXPECT_EQ((*f.table)[5][2], 224);
}

TEST(UndoHistory, ANewStepDropsTheStepsThatCouldBeRedone) {
    Fixture f;
    f.setWidth(1, 1);
    f.load(2);
    f.setWidth(1, 3);
    f.undo();
    f.undo();
    f.setWidth(2, 4);
    EXPECT_EQ(redoCount(*f.history), 0);
    EXPECT_EQ(undoCount(*f.history), 2);
    EXPECT_EQ(f.history->snapshotBytes, 0u);
    EXPECT_EQ(f.redo(), NoStep);
    EXPECT_EQ(f.undo(), 2);
    EXPECT_EQ(f.undo(), 1);
    EXPECT_EQ(f.width(1), 0);
}

TEST(UndoHistory, KeepsTheNewestGlyphStepsThatTheRingHolds) {
    Fixture f;
    const int made = HistoryCapacity + 500;
    for (int i = 1; i <= made; ++i) f.setWidth(i % 3, i);
    EXPECT_EQ(undoCount(*f.history), HistoryCapacity);
    int undone = 0;
    while (f.undo() != NoStep) ++undone;
    EXPECT_EQ(undone, HistoryCapacity);
    // Back to just before the oldest step kept: step `made - capacity + 1`.
    const int oldest = made - HistoryCapacity + 1;
    EXPECT_EQ(f.width(oldest % 3), oldest - 3);
}

TEST(UndoHistory, KeepsAThousandLoadsWithin64MiB) {
    Fixture f;
    for (int i = 1; i <= 1200; ++i) {
        f.load(i);
        ASSERT_LE(historyBytes(*f.history), HistoryBudget) << i;
    }
    EXPECT_GE(undoCount(*f.history), 1000);
    EXPECT_LT(undoCount(*f.history), 1200);
    // Glyph steps still join a full budget, and every step kept undoes.
    f.setWidth(9, 5000);
    const int kept = undoCount(*f.history);
    for (int i = 0; i < kept; ++i) ASSERT_NE(f.undo(), NoStep);
    EXPECT_EQ(f.undo(), NoStep);
    EXPECT_EQ(f.width(0), 1200 - kept + 1);
}

TEST(UndoHistory, TheRevisionTellsTheSavedFontFromAChangedOne) {
    Fixture f;
    EXPECT_FALSE(hasUnsavedSteps(*f.history));
    f.setWidth(1, 1);
    EXPECT_TRUE(hasUnsavedSteps(*f.history));
    f.undo();
    EXPECT_FALSE(hasUnsavedSteps(*f.history)); // back to the font at the start
    f.redo();
    f.setWidth(1, 2);
    markSaved(*f.history);
    EXPECT_FALSE(hasUnsavedSteps(*f.history));
    f.undo();
    EXPECT_TRUE(hasUnsavedSteps(*f.history));
    f.redo();
    EXPECT_FALSE(hasUnsavedSteps(*f.history));
    // Undone, then changed otherwise: the saved font cannot come back.
    f.undo();
    f.setWidth(1, 2);
    EXPECT_TRUE(hasUnsavedSteps(*f.history));

    // The saved font outlives the steps that led to it: with the oldest
    // dropped, undoing down to it still finds it.
    markSaved(*f.history);
    for (int i = 0; i < HistoryCapacity; ++i) f.setWidth(2, i + 1);
    EXPECT_TRUE(hasUnsavedSteps(*f.history));
    while (f.undo() != NoStep) {
    }
    EXPECT_FALSE(hasUnsavedSteps(*f.history));

    clearHistory(*f.history);
    EXPECT_FALSE(hasUnsavedSteps(*f.history));
    EXPECT_EQ(undoCount(*f.history), 0);
}

TEST(UndoHistory, ConsecutiveChangesOfOnePointerActionAreOneStep) {
    struct Change {
        int glyph, width;
        std::uint32_t action;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        int steps;
    };
    const Case cases[] = {
        {"one action", {{3, 1, 5}, {3, 2, 5}, {3, 3, 5}}, 1},
        {"typed keys", {{3, 1, 0}, {3, 2, 0}}, 2},
        {"two actions", {{3, 1, 5}, {3, 2, 6}}, 2},
        {"one action on two glyphs", {{3, 1, 5}, {4, 2, 5}}, 2},
        {"a typed change between", {{3, 1, 5}, {3, 2, 0}, {3, 3, 5}}, 3},
        {"an action that puts the glyph back", {{3, 1, 5}, {3, 0, 5}}, 0},
        {"and a step before it", {{4, 7, 0}, {3, 1, 5}, {3, 2, 5}, {3, 0, 5}}, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (const Change& change : c.changes)
            f.setWidth(change.glyph, change.width, change.action);
        EXPECT_EQ(undoCount(*f.history), c.steps) << c.what;
        // Undoing every step gives back the glyphs as they were.
        for (int i = 0; i < c.steps; ++i) EXPECT_NE(f.undo(), NoStep) << c.what;
        EXPECT_EQ(f.width(3), 0) << c.what;
        EXPECT_EQ(f.width(4), 0) << c.what;
        EXPECT_FALSE(hasUnsavedSteps(*f.history)) << c.what;
    }

    // One undo takes the whole action back; a redo makes it again, and a
    // change of the same action after the undo is a step of its own.
    Fixture f;
    f.setWidth(3, 9, 0);
    for (int width = 1; width <= 5; ++width) f.setWidth(3, width, 8);
    EXPECT_EQ(f.undo(), 3);
    EXPECT_EQ(f.width(3), 9);
    EXPECT_EQ(f.redo(), 3);
    EXPECT_EQ(f.width(3), 5);
    f.undo();
    f.setWidth(3, 6, 8);
    EXPECT_EQ(undoCount(*f.history), 2);
    EXPECT_EQ(redoCount(*f.history), 0);

    // A change taken into the step is a new revision: the font saved before
    // it is not the font after it.
    Fixture saved;
    saved.setWidth(3, 1, 4);
    markSaved(*saved.history);
    saved.setWidth(3, 2, 4);
    EXPECT_TRUE(hasUnsavedSteps(*saved.history));
}

} // namespace
} // namespace fonted
