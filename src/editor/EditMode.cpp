#include "editor/EditMode.h"

#include <cstddef>

#include "editor/ByteOperations.h"
#include "view/GlyphListing.h"
#include "view/GlyphRedraw.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

constexpr float MirrorYAxis = 255;

GlyphRecord& editedRecord(const EditTarget& target) {
    return target.document.glyphTable[static_cast<std::size_t>(target.glyph)];
}

// Quotient and remainder of floor division by 16: -1 gives -1 and 15.
int floorDiv16(int v) {
    return v >= 0 ? v / 16 : -((15 - v) / 16);
}
int floorMod16(int v) {
    return v - 16 * floorDiv16(v);
}

// The byte under the cursor joins the glyph when it lies past its end.
void growToCursor(GlyphRecord& record, const EditState& edit) {
    if (edit.editCursor > record[0]) record[0] = static_cast<std::int16_t>(edit.editCursor);
}

// Every start and restart: drawing allowed again, the edit menu, cursor on
// the width byte. The listing and drawing stay as the last redraw left them.
void startEditing(Console& console, const EditTarget& target, EditState& edit) {
    target.view.renderSuppressed = false;
    drawEditMenu(console);
    edit.editCursor = 1;
    edit.nibblePhase = NibblePhase::High;
}

void redrawAndRestart(Console& console, const EditTarget& target, EditState& edit) {
    fullRedraw(console, target.view, editedRecord(target), target.transform, target.glyph);
    startEditing(console, target, edit);
}

// Backspace: the glyph loses its last byte; the cursor steps back with it
// unless it stands on the width byte. A glyph of two bytes or fewer keeps
// them.
void shortenGlyph(Console& console, GlyphRecord& record, EditState& edit) {
    if (record[0] <= 2) return;
    drawByteCell(console, record, edit.editCursor, NormalColour);
    --record[0];
    if (edit.editCursor > 1) --edit.editCursor;
    showEditStatus(console, record, edit);
    edit.nibblePhase = NibblePhase::High;
}

bool isHexDigitKey(int code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'F');
}

// Ctrl+Z and Ctrl+Y: the last change, or the first one undone, is taken back
// or made again when it touched the glyph being edited (a load touches every
// glyph); then the screen is redrawn as R does. Otherwise nothing happens.
void undoOrRedo(Console& console, const EditTarget& target, EditState& edit, bool redo) {
    const int touched = redo ? redoTarget(target.history) : undoTarget(target.history);
    if (touched != target.glyph && touched != WholeFont) return;
    if (redo)
        redoStep(target.history, target.document);
    else
        undoStep(target.history, target.document);
    redrawAndRestart(console, target, edit);
}

// A key that changes the glyph and redraws it. False when the key turned out
// to change nothing of its own (a shift by 0, a mirror about 0, an insertion
// or deletion at the limits of the record), so that what the redraw repaired
// is no step.
bool redrawingChange(Console& console, const EditTarget& target, EditState& edit) {
    const KeyText key = console.lastKey;
    PendingTransform& transform = target.transform;
    bool changes = true;
    if (key.isExtended(ScanCode::F7)) {
        target.mode = EditorMode::LinePrompt;
        transform.xOffset = askOffset(console, 'X');
        changes = transform.xOffset != 0;
    } else if (key.isExtended(ScanCode::F8)) {
        target.mode = EditorMode::LinePrompt;
        transform.yOffset = askOffset(console, 'Y');
        changes = transform.yOffset != 0;
    } else if (key.isExtended(ScanCode::F9)) {
        transform.mirrorX = editedRecord(target)[1];
        changes = transform.mirrorX > 0;
    } else if (key.isExtended(ScanCode::F10)) {
        transform.mirrorY = MirrorYAxis;
    } else if (key.isExtended(ScanCode::CtrlLeft)) {
        // At the limits of the record the key does nothing at all.
        if (!deleteByte(editedRecord(target), edit.editCursor)) return false;
        target.view.renderSuppressed = true;
    } else if (key.isExtended(ScanCode::CtrlRight)) {
        if (!insertByte(editedRecord(target), edit.editCursor)) return false;
        target.view.renderSuppressed = true;
    }
    redrawAndRestart(console, target, edit);
    return changes;
}

bool isRedrawingChange(const KeyText& key) {
    return key.isExtended(ScanCode::F7) || key.isExtended(ScanCode::F8) ||
           key.isExtended(ScanCode::F9) || key.isExtended(ScanCode::F10) ||
           key.isExtended(ScanCode::CtrlLeft) || key.isExtended(ScanCode::CtrlRight);
}

// The keys that change the record in place, if at all: the digits, Backspace
// and the cursor keys (stepping past the last byte lengthens the glyph).
void inPlaceChange(Console& console, GlyphRecord& record, EditState& edit) {
    const KeyText key = console.lastKey;
    const int code = console.lastKeyCode;
    if (code == KeyCode::Backspace) {
        shortenGlyph(console, record, edit);
    } else if (key.isExtended(ScanCode::Home)) {
        moveEditCursor(console, record, edit, CursorStep::First);
    } else if (key.isExtended(ScanCode::End)) {
        moveEditCursor(console, record, edit, CursorStep::Last);
    } else if (isHexDigitKey(code)) {
        typeHexDigit(console, record, edit, code);
    } else if (key.isExtended(ScanCode::Left)) {
        moveEditCursor(console, record, edit, CursorStep::Back);
    } else if (key.isExtended(ScanCode::Right)) {
        moveEditCursor(console, record, edit, CursorStep::Forward);
    }
}

// One key of the loop. False when edit mode ends. Each key that changes the
// glyph is one step of the history, a byte's two digits together, and the
// keys of one pointer action together; a key that redraws first ends a byte
// typed half, as a step of its own.
bool handleKey(Console& console, const EditTarget& target, EditState& edit) {
    const KeyText key = console.lastKey;
    const int code = console.lastKeyCode;
    UndoHistory& history = target.history;
    const FontDocument& document = target.document;

    if (code == KeyCode::Esc) {
        closeGlyphStep(history, document);
        fullRedraw(console, target.view, editedRecord(target), target.transform, target.glyph);
        return false;
    }
    if (code == KeyCode::CtrlZ || code == KeyCode::CtrlY) {
        closeGlyphStep(history, document);
        undoOrRedo(console, target, edit, code == KeyCode::CtrlY);
    } else if (key.isCharacter('R') || key.isCharacter('r')) {
        closeGlyphStep(history, document);
        redrawAndRestart(console, target, edit);
    } else if (isRedrawingChange(key)) {
        closeGlyphStep(history, document);
        openGlyphStep(history, document, target.glyph, console.lastKeyAction);
        if (redrawingChange(console, target, edit))
            closeGlyphStep(history, document);
        else
            cancelGlyphStep(history);
    } else {
        // A step opened by the first digit of a byte stays open until the
        // byte is complete.
        openGlyphStep(history, document, target.glyph, console.lastKeyAction);
        inPlaceChange(console, editedRecord(target), edit);
        if (edit.nibblePhase == NibblePhase::High) closeGlyphStep(history, document);
    }
    return true;
}

} // namespace

void runEditMode(Console& console, EditTarget target, EditState& edit) {
    edit.active = true;
    startEditing(console, target, edit);
    try {
        for (;;) {
            drawByteCell(console, editedRecord(target), edit.editCursor, HighlightColour);
            target.mode = EditorMode::EditMode;
            waitKey(console);
            // A typed digit is echoed in the half of the cell it writes.
            const int column =
                listingCellColumn(edit.editCursor) + (edit.nibblePhase == NibblePhase::Low ? 1 : 0);
            moveCursor(console, listingCellRow(edit.editCursor), column);
            if (!handleKey(console, target, edit)) break;
        }
    } catch (const CloseRequested&) {
        // Leaving for the exit question: a byte typed half is kept as a step.
        closeGlyphStep(target.history, target.document);
        edit.active = false;
        throw;
    }
    edit.active = false;
}

void drawByteCell(Console& console, const GlyphRecord& record, int byte, int colour) {
    const std::int16_t value = record[static_cast<std::size_t>(byte)];
    moveCursor(console, listingCellRow(byte), listingCellColumn(byte));
    setColour(console, colour);
    printText(console, cellText(value).view());
}

void moveEditCursor(Console& console, GlyphRecord& record, EditState& edit, CursorStep step) {
    drawByteCell(console, record, edit.editCursor, NormalColour);
    int& cursor = edit.editCursor;
    switch (step) {
    case CursorStep::Forward:
        ++cursor;
        break;
    case CursorStep::Back:
        if (cursor > 1) --cursor;
        break;
    case CursorStep::First:
        cursor = 1;
        break;
    case CursorStep::Last:
        cursor = record[0] < 1 ? 1 : record[0];
        break;
    }
    // Byte 200 is the last cell of the listing; the cursor stops there.
    if (cursor > LastEditableByte) cursor = LastEditableByte;
    showEditStatus(console, record, edit);
    growToCursor(record, edit);
    edit.nibblePhase = NibblePhase::High;
}

void showEditStatus(Console& console, const GlyphRecord& record, const EditState& edit) {
    moveCursor(console, StatusRow, StatusColumn);
    printText(console, "N=");
    printNumber(console, static_cast<float>(edit.editCursor - 1));
    printText(console, " L=");
    printNumber(console, static_cast<float>(record[0]));
    printText(console, "   ");
}

void typeHexDigit(Console& console, GlyphRecord& record, EditState& edit, int code) {
    printText(console, charText(code));
    const int digit = code >= 'A' ? code - 'A' + 10 : code - '0';
    std::int16_t& slot = record[static_cast<std::size_t>(edit.editCursor)];
    const int v = slot;
    if (edit.nibblePhase == NibblePhase::High) {
        // Of the old value only its low half survives.
        slot = static_cast<std::int16_t>(16 * digit + floorMod16(v));
        edit.nibblePhase = NibblePhase::Low;
        growToCursor(record, edit);
    } else {
        slot = static_cast<std::int16_t>(16 * floorDiv16(v) + digit);
        moveEditCursor(console, record, edit, CursorStep::Forward);
    }
}

} // namespace fonted
