#include "shell/PointerKeys.h"

#include <algorithm>
#include <cstdlib>

#include "view/ScreenLayout.h"

namespace fonted {

namespace {

// A point's marker is under the pointer this many pixels from its pixel, in
// each direction.
constexpr int MarkerReach = 3;

constexpr KeyText HomeKey = KeyText::extended(ScanCode::Home);
constexpr KeyText RightKey = KeyText::extended(ScanCode::Right);
constexpr KeyText EditKey = KeyText::extended(ScanCode::F4);
constexpr KeyText RedrawKey = KeyText::character('R');

// Where the editor is about to read its next key.
enum class Place { MainScreen, EditMode, Elsewhere };

Place placeOf(const Editor& editor) {
    switch (editor.mode) {
    case EditorMode::EditMode:
        return Place::EditMode;
    case EditorMode::MainScreen:
        return Place::MainScreen;
    default:
        return Place::Elsewhere;
    }
}

bool glyphShown(const Editor& editor) {
    return editor.session.currentGlyph >= 0 && editor.view.drawingShown;
}

bool onScreen(int x, int y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

int byteCount(const Editor& editor) {
    return currentRecord(editor)[0];
}

// True when the point whose x byte is at `slot` may be written: both its
// bytes before the glyph's last byte and at or before byte 200, so that
// typing them neither lengthens the glyph nor reaches past the listing.
bool pointBytesEditable(const Editor& editor, int slot) {
    return slot >= 1 && slot + 1 < byteCount(editor) && slot + 1 <= LastEditableByte;
}

// True when point i of the last decoding pass can be taken by the pointer.
bool draggable(const Editor& editor, int i) {
    const GlyphDecoding& decoding = editor.view.decoding;
    return i < decoding.pointCount && i < PointListSize &&
           pointBytesEditable(editor, decoding.pointSlots[static_cast<std::size_t>(i)]);
}

// The draggable point whose marker is under the pixel, -1 for none. Only the
// markers the last redraw drew count: a point read after a stop, or the point
// of a move that no command draws from, has none to press. Markers are drawn
// in the order of the points (a point drawn again as the pen of the next
// command comes before the points after it), so the last one drawn is the one
// of the highest index.
int markerAt(const Editor& editor, int x, int y) {
    if (!glyphShown(editor)) return -1;
    const GlyphView& view = editor.view;
    const PointList& points = view.decoding.pointList;
    for (int i = std::min(view.decoding.pointCount, PointListSize) - 1; i >= 0; --i) {
        if (!view.pointMarked[static_cast<std::size_t>(i)] || !draggable(editor, i)) continue;
        const auto index = static_cast<std::size_t>(i);
        const PixelPoint pixel = glyphToPixel(view.grid, static_cast<float>(points.X[index]),
                                              static_cast<float>(points.Y[index]));
        if (std::abs(x - pixel.x) <= MarkerReach && std::abs(y - pixel.y) <= MarkerReach) return i;
    }
    return -1;
}

// The byte whose listing cell (the two text cells edit mode's cursor draws it
// in) holds the pixel, 0 for none: bytes 1 to the smaller of the byte count
// and 200.
int listingByteAt(const Editor& editor, int x, int y) {
    const int row = y / CellSize + 1;
    const int column = x / CellSize + 1;
    const int last = std::min(byteCount(editor), LastEditableByte);
    for (int n = 1; n <= last; ++n) {
        if (listingCellRow(n) == row &&
            (column == listingCellColumn(n) || column == listingCellColumn(n) + 1))
            return n;
    }
    return 0;
}

bool inGridArea(int x, int y) {
    return x >= GridAreaLeft && x <= GridAreaRight && y >= GridAreaTop && y <= GridAreaBottom;
}

// The slot of the x byte of the draggable point the cursor stands on (its x
// or its y byte), 0 for none; a point without a marker counts too, since the
// listing shows its bytes.
int pointAtCursor(const Editor& editor, int cursor) {
    if (!glyphShown(editor)) return 0;
    const GlyphDecoding& decoding = editor.view.decoding;
    for (int i = 0; i < std::min(decoding.pointCount, PointListSize); ++i) {
        const int slot = decoding.pointSlots[static_cast<std::size_t>(i)];
        if ((cursor == slot || cursor == slot + 1) && draggable(editor, i)) return slot;
    }
    return 0;
}

KeyText hexDigitKey(int digit) {
    return KeyText::character(
        static_cast<std::uint8_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
}

// Home, then Right until the cursor stands on byte n.
void moveCursorTo(KeySequence& keys, int n) {
    keys.push(HomeKey);
    for (int i = 1; i < n; ++i) keys.push(RightKey);
}

// One step of a drag: the point whose x byte is at `slot` becomes `to`, and
// the glyph is redrawn.
void movePointKeys(KeySequence& keys, int slot, GridPoint to) {
    moveCursorTo(keys, slot);
    for (const int value : {to.x, to.y}) {
        keys.push(hexDigitKey(value >> 4));
        keys.push(hexDigitKey(value & 15));
    }
    keys.push(RedrawKey);
}

} // namespace

KeySequence PointerKeys::keysFor(const Editor& editor, const PointerEvent& event) {
    switch (event.kind) {
    case PointerEvent::Kind::Press:
        return pressKeys(editor, event.x, event.y);
    case PointerEvent::Kind::Move:
        return moveKeys(editor, event.x, event.y);
    case PointerEvent::Kind::Release:
        dragSlot_ = 0;
        return {};
    case PointerEvent::Kind::Wheel: {
        KeySequence keys;
        if (placeOf(editor) != Place::MainScreen) return keys;
        const KeyText step = KeyText::character(event.steps > 0 ? '+' : '-');
        for (int i = std::abs(event.steps); i > 0; --i) keys.push(step);
        return keys;
    }
    }
    return {};
}

KeySequence PointerKeys::pressKeys(const Editor& editor, int x, int y) {
    dragSlot_ = 0;
    KeySequence keys;
    const Place place = placeOf(editor);
    if (place == Place::Elsewhere || editor.session.currentGlyph < 0 || !onScreen(x, y))
        return keys;
    if (place == Place::MainScreen && !glyphShown(editor)) return keys;
    // On the main screen, F4 comes first and puts the cursor on byte 1.
    const bool mainScreen = place == Place::MainScreen;
    const int cursor = mainScreen ? 1 : editor.edit.editCursor;

    if (const int point = markerAt(editor, x, y); point >= 0) {
        if (mainScreen) keys.push(EditKey);
        dragSlot_ = editor.view.decoding.pointSlots[static_cast<std::size_t>(point)];
        dragLast_ = gridPointAt(x, y);
        return keys;
    }
    if (const int n = listingByteAt(editor, x, y); n > 0) {
        if (mainScreen) keys.push(EditKey);
        moveCursorTo(keys, n);
        return keys;
    }
    // Byte 1, where F4 leaves the cursor, is no point's: this acts in edit
    // mode only.
    if (inGridArea(x, y)) {
        if (const int slot = pointAtCursor(editor, cursor); slot > 0) {
            if (mainScreen) keys.push(EditKey);
            movePointKeys(keys, slot, gridPointAt(x, y));
        }
    }
    return keys;
}

KeySequence PointerKeys::moveKeys(const Editor& editor, int x, int y) {
    KeySequence keys;
    if (dragSlot_ == 0) return keys;
    const GridPoint to = gridPointAt(x, y);
    if (to == dragLast_) return keys;
    dragLast_ = to;
    // Keys typed during the drag may have left edit mode or shortened the
    // glyph: then the drag ends.
    if (placeOf(editor) != Place::EditMode || !pointBytesEditable(editor, dragSlot_)) {
        dragSlot_ = 0;
        return keys;
    }
    movePointKeys(keys, dragSlot_, to);
    return keys;
}

bool PointerKeys::overDraggableMarker(const Editor& editor, int x, int y) {
    const Place place = placeOf(editor);
    if (place == Place::Elsewhere || editor.session.currentGlyph < 0 || !onScreen(x, y))
        return false;
    return markerAt(editor, x, y) >= 0;
}

} // namespace fonted
