#pragma once
// Edit mode: the in-place editor for the bytes of the current glyph, with its
// own key loop over the listing.
#include <cstdint>

#include "console/Console.h"
#include "document/FontDocument.h"
#include "document/UndoHistory.h"
#include "editor/EditorMode.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphView.h"

namespace fonted {

enum class NibblePhase { High, Low };

inline constexpr int HighlightColour = 6;
inline constexpr int NormalColour = 1;
inline constexpr int LastEditableByte = 200;

struct EditState {
    bool active = false; // true while the key loop runs
    int editCursor = 1;  // byte under the cursor, 1..200
    NibblePhase nibblePhase = NibblePhase::High;
};

enum class CursorStep { Forward, Back, First, Last };

// What edit mode works on: the document, whose record `glyph` it edits, and
// its undo history, which gets a step for each key that changes the glyph;
// the view that shows the glyph, the transform pending for its next redraw,
// and the editor's mode, which its key loop and its shift prompt set.
struct EditTarget {
    FontDocument& document;
    UndoHistory& history;
    GlyphView& view;
    PendingTransform& transform;
    EditorMode& mode;
    int glyph = 0; // the record edited, 0..124; the banner names it
};

// Runs edit mode until Esc; the screen has been redrawn when it returns. A
// close request (CloseRequested) leaves it too, with every change kept.
void runEditMode(Console& console, EditTarget target, EditState& edit);

// Prints byte `byte` of the record in its listing cell, as the listing writes
// it, in the colour given.
void drawByteCell(Console& console, const GlyphRecord& record, int byte, int colour);
void moveEditCursor(Console& console, GlyphRecord& record, EditState& edit, CursorStep step);
void showEditStatus(Console& console, const GlyphRecord& record, const EditState& edit);
void typeHexDigit(Console& console, GlyphRecord& record, EditState& edit, int code);

} // namespace fonted
