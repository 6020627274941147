#include "shell/PointerKeys.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "view/ScreenLayout.h"

namespace fonted {

namespace {

// A point's marker is under the pointer this many pixels from its pixel, in
// each direction: on the screen, and on the view (the same reach in grid
// units).
constexpr int MarkerReach = 3;
constexpr int ViewMarkerReach = 6;

// The view's mapping: grid point (X, Y) on view pixel (X, Y).
constexpr GridMapping ViewGrid{0.0f, 0.0f, 1.0f, 1.0f};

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

bool onSurface(Surface surface, int x, int y) {
    if (surface == Surface::View) return x >= 0 && x <= 255 && y >= 0 && y <= 255;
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
int markerAt(const Editor& editor, Surface surface, int x, int y) {
    if (!glyphShown(editor)) return -1;
    const GlyphView& view = editor.view;
    const PointList& points = view.decoding.pointList;
    const bool onView = surface == Surface::View;
    const GridMapping& grid = onView ? ViewGrid : view.grid;
    const int reach = onView ? ViewMarkerReach : MarkerReach;
    for (int i = std::min(view.decoding.pointCount, PointListSize) - 1; i >= 0; --i) {
        if (!view.pointMarked[static_cast<std::size_t>(i)] || !draggable(editor, i)) continue;
        const auto index = static_cast<std::size_t>(i);
        const PixelPoint pixel = glyphToPixel(grid, static_cast<float>(points.X[index]),
                                              static_cast<float>(points.Y[index]));
        if (std::abs(x - pixel.x) <= reach && std::abs(y - pixel.y) <= reach) return i;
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

bool inGridArea(Surface surface, int x, int y) {
    if (surface == Surface::View) return onSurface(surface, x, y);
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

// The point whose x byte is at `slot` becomes `to`.
void pointKeys(KeySequence& keys, int slot, GridPoint to) {
    moveCursorTo(keys, slot);
    for (const int value : {to.x, to.y}) {
        keys.push(hexDigitKey(value >> 4));
        keys.push(hexDigitKey(value & 15));
    }
}

// One step of a drag: each point whose x byte is at one of `slots` becomes
// `to`, in the order of the slots, and the glyph is redrawn once.
void movePointsKeys(KeySequence& keys, std::span<const std::uint8_t> slots, GridPoint to) {
    for (const std::uint8_t slot : slots) pointKeys(keys, slot, to);
    keys.push(RedrawKey);
}

} // namespace

void PointerKeys::keysFor(const Editor& editor, const PointerEvent& event, KeySequence& keys) {
    keys.count = 0;
    switch (event.kind) {
    case PointerEvent::Kind::Press:
        pressKeys(editor, event, keys);
        return;
    case PointerEvent::Kind::Move:
        moveKeys(editor, event, keys);
        return;
    case PointerEvent::Kind::Release:
        dragCount_ = 0;
        return;
    case PointerEvent::Kind::Wheel: {
        if (placeOf(editor) != Place::MainScreen) return;
        const KeyText step = KeyText::character(event.steps > 0 ? '+' : '-');
        for (int i = std::abs(event.steps); i > 0; --i) keys.push(step);
        return;
    }
    }
}

void PointerKeys::pressKeys(const Editor& editor, const PointerEvent& press, KeySequence& keys) {
    dragCount_ = 0;
    const Place place = placeOf(editor);
    const Surface surface = press.surface;
    const int x = press.x, y = press.y;
    if (place == Place::Elsewhere || editor.session.currentGlyph < 0 || !onSurface(surface, x, y))
        return;
    if (place == Place::MainScreen && !glyphShown(editor)) return;
    // On the main screen, F4 comes first and puts the cursor on byte 1.
    const bool mainScreen = place == Place::MainScreen;
    const int cursor = mainScreen ? 1 : editor.edit.editCursor;

    if (const int point = markerAt(editor, surface, x, y); point >= 0) {
        if (mainScreen) keys.push(EditKey);
        const GlyphDecoding& decoding = editor.view.decoding;
        const auto pressed = static_cast<std::size_t>(point);
        if (press.alone) {
            dragSlots_[0] = static_cast<std::uint8_t>(decoding.pointSlots[pressed]);
            dragCount_ = 1;
        } else {
            // Every draggable point on the pressed point's grid point, in the
            // order of their bytes (the order the decoding read them in).
            const PointList& points = decoding.pointList;
            for (int i = 0; i < std::min(decoding.pointCount, PointListSize); ++i) {
                const auto index = static_cast<std::size_t>(i);
                if (points.X[index] != points.X[pressed] || points.Y[index] != points.Y[pressed] ||
                    !draggable(editor, i) || dragCount_ == MaxDraggedPoints)
                    continue;
                dragSlots_[static_cast<std::size_t>(dragCount_++)] =
                    static_cast<std::uint8_t>(decoding.pointSlots[index]);
            }
        }
        dragLast_ = gridPointAt(surface, x, y);
        return;
    }
    if (const int n = surface == Surface::Screen ? listingByteAt(editor, x, y) : 0; n > 0) {
        if (mainScreen) keys.push(EditKey);
        moveCursorTo(keys, n);
        return;
    }
    // Byte 1, where F4 leaves the cursor, is no point's: this acts in edit
    // mode only.
    if (inGridArea(surface, x, y)) {
        if (const int slot = pointAtCursor(editor, cursor); slot > 0) {
            if (mainScreen) keys.push(EditKey);
            const std::uint8_t slots[] = {static_cast<std::uint8_t>(slot)};
            movePointsKeys(keys, slots, gridPointAt(surface, x, y));
        }
    }
}

void PointerKeys::moveKeys(const Editor& editor, const PointerEvent& move, KeySequence& keys) {
    if (dragCount_ == 0) return;
    const GridPoint to = gridPointAt(move.surface, move.x, move.y);
    if (to == dragLast_) return;
    dragLast_ = to;
    const std::span<const std::uint8_t> slots(dragSlots_.data(),
                                              static_cast<std::size_t>(dragCount_));
    // Keys typed during the drag may have left edit mode or shortened the
    // glyph: then the drag ends.
    const bool editable = std::all_of(slots.begin(), slots.end(), [&](std::uint8_t slot) {
        return pointBytesEditable(editor, slot);
    });
    if (placeOf(editor) != Place::EditMode || !editable) {
        dragCount_ = 0;
        return;
    }
    movePointsKeys(keys, slots, to);
}

bool PointerKeys::overDraggableMarker(const Editor& editor, int x, int y, Surface surface) {
    const Place place = placeOf(editor);
    if (place == Place::Elsewhere || editor.session.currentGlyph < 0 || !onSurface(surface, x, y))
        return false;
    return markerAt(editor, surface, x, y) >= 0;
}

} // namespace fonted
