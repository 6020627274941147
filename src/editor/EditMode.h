#pragma once
// Edit mode: the in-place editor for the bytes of the current glyph, with its
// own key loop over the listing.
#include <cstdint>
#include <span>

#include "console/Console.h"
#include "editor/UndoHistory.h"
#include "glyph/GlyphState.h"

namespace fonted {

enum class NibblePhase { High, Low };

inline constexpr int HighlightColour = 6;
inline constexpr int NormalColour = 1;
inline constexpr int LastEditableByte = 200;

struct EditState {
    bool active = false; // true while the key loop runs
    int editCursor = 1;  // byte under the cursor, 1..200
    NibblePhase nibblePhase = NibblePhase::High;
    // True while the key loop waits for its next key (not while a prompt of
    // edit mode reads one): a key given then is an edit mode key.
    bool waitingForKey = false;
};

enum class CursorStep { Forward, Back, First, Last };

// What edit mode changes besides the glyph state: the undo history, which
// gets a step for each key that changes the glyph, and the words of the font
// header, which undoing or redoing a load puts back.
struct FontUndo {
    UndoHistory& history;
    std::span<std::int16_t> headerWords;
};

// Runs edit mode until Esc; the screen has been redrawn when it returns. A
// close request (CloseRequested) leaves it too, with every change kept.
void runEditMode(Console& console, GlyphState& glyphs, EditState& edit, FontUndo undo);

void drawByteCell(Console& console, const GlyphState& glyphs, int byte, int colour);
void moveEditCursor(Console& console, GlyphState& glyphs, EditState& edit, CursorStep step);
void showEditStatus(Console& console, const GlyphState& glyphs, const EditState& edit);
void typeHexDigit(Console& console, GlyphState& glyphs, EditState& edit, int code);

} // namespace fonted
