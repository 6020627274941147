#include "shell/PointerKeys.h"

#include <algorithm>
#include <cstdlib>

#include "view/GlyphRenderer.h"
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
    if (editor.edit.waitingForKey) return Place::EditMode;
    if (editor.waitingForCommand) return Place::MainScreen;
    return Place::Elsewhere;
}

bool glyphShown(const GlyphState& glyphs) {
    return glyphs.currentGlyph >= 0 && glyphs.drawingShown;
}

bool onScreen(int x, int y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

int byteCount(const GlyphState& glyphs) {
    return glyphs.glyphTable[static_cast<std::size_t>(glyphs.currentGlyph)][0];
}

// True when the point whose x byte is at `slot` may be written: both its
// bytes before the glyph's last byte and at or before byte 200, so that
// typing them neither lengthens the glyph nor reaches past the listing.
bool pointBytesEditable(const GlyphState& glyphs, int slot) {
    return slot >= 1 && slot + 1 < byteCount(glyphs) && slot + 1 <= LastEditableByte;
}

// True when point i of the last decoding pass can be taken by the pointer.
bool draggable(const GlyphState& glyphs, int i) {
    return i < glyphs.pointCount && i < PointListSize &&
           pointBytesEditable(glyphs, glyphs.pointSlots[static_cast<std::size_t>(i)]);
}

// The draggable point whose marker is under the pixel, -1 for none. Only the
// markers the last redraw drew count: a point read after a stop, or the point
// of a move that no command draws from, has none to press. Markers are drawn
// in the order of the points (a point drawn again as the pen of the next
// command comes before the points after it), so the last one drawn is the one
// of the highest index.
int markerAt(const GlyphState& glyphs, int x, int y) {
    if (!glyphShown(glyphs)) return -1;
    for (int i = std::min(glyphs.pointCount, PointListSize) - 1; i >= 0; --i) {
        if (!glyphs.pointMarked[static_cast<std::size_t>(i)] || !draggable(glyphs, i)) continue;
        const auto index = static_cast<std::size_t>(i);
        const PixelPoint pixel =
            glyphToPixel(glyphs.grid, static_cast<float>(glyphs.pointList.X[index]),
                         static_cast<float>(glyphs.pointList.Y[index]));
        if (std::abs(x - pixel.x) <= MarkerReach && std::abs(y - pixel.y) <= MarkerReach) return i;
    }
    return -1;
}

// The byte whose listing cell (the two text cells edit mode's cursor draws it
// in) holds the pixel, 0 for none: bytes 1 to the smaller of the byte count
// and 200.
int listingByteAt(const GlyphState& glyphs, int x, int y) {
    const int row = y / CellSize + 1;
    const int column = x / CellSize + 1;
    const int last = std::min(byteCount(glyphs), LastEditableByte);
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
int pointAtCursor(const GlyphState& glyphs, int cursor) {
    if (!glyphShown(glyphs)) return 0;
    for (int i = 0; i < std::min(glyphs.pointCount, PointListSize); ++i) {
        const int slot = glyphs.pointSlots[static_cast<std::size_t>(i)];
        if ((cursor == slot || cursor == slot + 1) && draggable(glyphs, i)) return slot;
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

GridPoint gridPointAt(int x, int y) {
    auto clamped = [](long long v) { return static_cast<int>(std::clamp(v, 0LL, 255LL)); };
    return {clamped(2LL * (x - GridAreaLeft)), clamped(2LL * (y - GridAreaTop))};
}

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
    const GlyphState& glyphs = editor.glyphs;
    if (place == Place::Elsewhere || glyphs.currentGlyph < 0 || !onScreen(x, y)) return keys;
    if (place == Place::MainScreen && !glyphShown(glyphs)) return keys;
    // On the main screen, F4 comes first and puts the cursor on byte 1.
    const bool mainScreen = place == Place::MainScreen;
    const int cursor = mainScreen ? 1 : editor.edit.editCursor;

    if (const int point = markerAt(glyphs, x, y); point >= 0) {
        if (mainScreen) keys.push(EditKey);
        dragSlot_ = glyphs.pointSlots[static_cast<std::size_t>(point)];
        dragLast_ = gridPointAt(x, y);
        return keys;
    }
    if (const int n = listingByteAt(glyphs, x, y); n > 0) {
        if (mainScreen) keys.push(EditKey);
        moveCursorTo(keys, n);
        return keys;
    }
    // Byte 1, where F4 leaves the cursor, is no point's: this acts in edit
    // mode only.
    if (inGridArea(x, y)) {
        if (const int slot = pointAtCursor(glyphs, cursor); slot > 0) {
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
    if (placeOf(editor) != Place::EditMode || !pointBytesEditable(editor.glyphs, dragSlot_)) {
        dragSlot_ = 0;
        return keys;
    }
    movePointKeys(keys, dragSlot_, to);
    return keys;
}

bool PointerKeys::overDraggableMarker(const Editor& editor, int x, int y) {
    const Place place = placeOf(editor);
    if (place == Place::Elsewhere || editor.glyphs.currentGlyph < 0 || !onScreen(x, y))
        return false;
    return markerAt(editor.glyphs, x, y) >= 0;
}

} // namespace fonted
