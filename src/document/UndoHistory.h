#pragma once
// The undo history of the document. Each step is one command that changed it
// and keeps the other version of what that command changed: one glyph record,
// or, for a command on the whole font (a load), the whole document. Undoing or
// redoing a step swaps that version with the one in place, so one copy serves
// both ways, and whatever the decoding pass repaired since goes with it.
//
// Glyph steps live in a ring of fixed size inside the value, so that recording
// one never allocates; a whole document kept by a step is on the heap. When the ring is
// full, or a snapshot would take the history past its budget, the oldest steps
// go.
//
// Each state the steps lead to has a revision number, so that the shell can
// tell whether the font in memory is the one it saved last.
//
// The keys of one pointer action (a drag from press to release, a click, a
// turn of the wheel) carry the action's number: consecutive changes to one
// glyph made by keys of the same non-zero number are one step, which keeps
// the record as the action found it. An action that ends with the record as
// it found it leaves no step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/FontDocument.h"

namespace fonted {

inline constexpr int HistoryCapacity = 2048;
// The ring and every document kept by a step together stay within this.
inline constexpr std::size_t HistoryBudget = std::size_t{64} << 20;

// What a step touched, as undoTarget and redoTarget give it: a record number
// 0..124, or one of these.
inline constexpr int WholeFont = -1;
inline constexpr int NoStep = -2;

struct HistoryStep {
    int glyph = NoStep;                 // the record it changed, or WholeFont
    std::uint64_t revision = 0;         // of the state the step leads to
    GlyphRecord record{};               // a glyph step: the record's other version
    std::uint32_t action = 0;           // the pointer action that made it, 0 for none
    std::unique_ptr<FontDocument> font; // a whole-font step: the document's other version
};

struct UndoHistory {
    std::array<HistoryStep, HistoryCapacity> steps{};
    int first = 0; // ring index of the oldest step
    int count = 0; // steps held
    int done = 0;  // of them, the oldest `done` are in effect; the rest can be redone
    std::size_t snapshotBytes = 0; // heap taken by the documents the steps keep
    // The revision of the state before the oldest step held, of the newest
    // step made, and of the state saved last.
    std::uint64_t baseRevision = 0;
    std::uint64_t lastRevision = 0;
    std::uint64_t savedRevision = 0;
    // A glyph step being made: the record as it was when the command began,
    // and the pointer action of the key that began it (0 for a typed key).
    int openGlyph = NoStep;
    GlyphRecord openRecord{};
    std::uint32_t openAction = 0;
};

// Forgets every step; the font as it is counts as saved.
void clearHistory(UndoHistory& history);

// A command on one glyph begins, given by a key of pointer action `action`
// (0 for a typed key): keeps the record of `glyph` as it is now. While a step
// is open, opening one again does nothing.
void openGlyphStep(UndoHistory& history, const FontDocument& document, int glyph,
                   std::uint32_t action = 0);
// The command has ended: when the record differs from the one kept, the step
// joins the history (and the steps that could be redone are gone), unless it
// continues the newest step, made by the same non-zero pointer action on the
// same glyph with nothing to redo since: then that step takes it in (and goes
// when the record is back as that step keeps it).
void closeGlyphStep(UndoHistory& history, const FontDocument& document);
// The command turned out not to be a change: the open step is dropped.
void cancelGlyphStep(UndoHistory& history);
// A step is open and its glyph already differs from the record kept (a byte
// typed half).
bool openStepChanges(const UndoHistory& history, const FontDocument& document);

// A command on the whole font (a load): `replacement` takes the place of the
// document. When the two differ, the step joins the history and keeps the
// document replaced; otherwise the command is no step.
void replaceDocument(UndoHistory& history, FontDocument& document,
                     std::unique_ptr<FontDocument> replacement);

// What the next undo or redo would touch: a record number, WholeFont or NoStep.
int undoTarget(const UndoHistory& history);
int redoTarget(const UndoHistory& history);
// Takes the last step in effect back, or makes the first undone step again;
// returns what it touched, or NoStep (changing nothing) when there is none.
int undoStep(UndoHistory& history, FontDocument& document);
int redoStep(UndoHistory& history, FontDocument& document);

// Steps that can be undone, and redone (an open step is not one yet).
int undoCount(const UndoHistory& history);
int redoCount(const UndoHistory& history);
// The revision of the font as it is now: it changes with every step made,
// undone or redone, and comes back when the steps lead back.
std::uint64_t currentRevision(const UndoHistory& history);
// The font as it is now has been saved.
void markSaved(UndoHistory& history);
// The font differs from the one saved last (or, before any save, from the one
// at start-up) by steps of the history.
bool hasUnsavedSteps(const UndoHistory& history);
// The bytes the history takes: the value and the documents it keeps.
std::size_t historyBytes(const UndoHistory& history);

} // namespace fonted
