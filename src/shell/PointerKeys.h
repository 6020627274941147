#pragma once
// The pointer as a second way to give the editor its keys. Every pointer
// event is turned into the keys that do the same thing, chosen from the
// editor's state at the moment the editor would read them; those keys are
// then read exactly as typed keys, so the screen, the state and the files
// after a pointer action are those after its keys.
//
// Every pointer event is on one of two surfaces: the screen, or the glyph
// view that hosts may show beside it (view/GlyphPicture.h).
//
// Screen pixel (x, y) stands for the glyph point (2 (x - 194), 2 (y - 8)),
// each clamped to 0..255: the point the renderer draws on that pixel, by the
// inverse of start-up's grid mapping. View pixel (x, y) stands for the glyph
// point (x, y), each clamped to 0..255, so every grid point has a pixel of
// its own there. The
// points the pointer can take (the draggable ones) are those the last
// decoding pass read, at the places it read them (digits typed since do not
// move them), whose x and y bytes both lie before the glyph's last byte and
// at or before byte 200, while the screen shows that pass's drawing. A
// point's marker, when the last redraw drew one, is under the pointer within
// 3 pixels of the point's pixel in each direction on the screen, within 6 on
// the view (the same reach in grid units); of several, the one drawn
// last. A point read after a stop, or the point of a move that no command
// draws from, has no marker, so only the cursor on its bytes reaches it.
//
// In edit mode:
//  - a press on a drawn marker takes for the drag every draggable point that
//    stands on the same grid point as the marker's (the joint of two
//    strokes, the knots of curves that meet), or, when the press asks for
//    the point alone (Shift held), that point only, and gives no key; each
//    move to a pixel whose grid point differs from that of the pixel before
//    gives, for each point taken in the order of their bytes, Home, Right up
//    to the point's x byte, the two hexadecimal digits of the new x and the
//    two of the new y, and then one R;
//  - a press on the two text cells where edit mode's cursor draws byte n (n
//    from 1 to the smaller of the byte count and 200) gives Home and Right up
//    to byte n (the screen only: the view has no listing);
//  - a press elsewhere in the grid area (on the view: anywhere on it) while
//    the cursor stands on a byte of a draggable point moves that point there,
//    with the keys of one step of a drag of that point alone.
// On the main screen with a glyph shown, a press that would act in edit mode
// gives F4 first, then acts as there; the wheel gives "+" for each step
// towards the user and "-" for each step away. Anywhere else (a prompt, the
// exit question) the pointer gives nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

#include "console/Platform.h"
#include "shell/Editor.h"
#include "view/GridMapping.h"

namespace fonted {

// Where a press, move or release is: on the screen, or on the glyph view.
enum class Surface : std::uint8_t { Screen, View };

struct PointerEvent {
    enum class Kind : std::uint8_t { Press, Move, Release, Wheel };
    Kind kind = Kind::Press;
    int x = 0; // the pixel of a press, move or release on its surface
    int y = 0;
    int steps = 0; // the wheel: steps towards the user, negative away
    Surface surface = Surface::Screen;
    // A press that takes the marker's point alone, not the points on it too.
    bool alone = false;

    static constexpr PointerEvent press(int x, int y, Surface surface = Surface::Screen,
                                        bool alone = false) {
        return {Kind::Press, x, y, 0, surface, alone};
    }
    static constexpr PointerEvent move(int x, int y, Surface surface = Surface::Screen) {
        return {Kind::Move, x, y, 0, surface, false};
    }
    static constexpr PointerEvent release(int x, int y, Surface surface = Surface::Screen) {
        return {Kind::Release, x, y, 0, surface, false};
    }
    static constexpr PointerEvent wheel(int steps) {
        return {Kind::Wheel, 0, 0, steps, Surface::Screen, false};
    }
    friend constexpr bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// What a host receives, in the order it arrives: a typed key or a pointer
// event.
using InputItem = std::variant<KeyText, PointerEvent>;

// The grid area: the pixels of glyph points 0..255 on the screen (x 194 to
// 319, y 8 to 135).
inline constexpr int GridAreaLeft = static_cast<int>(StartupGrid.gridOriginX);
inline constexpr int GridAreaTop = static_cast<int>(StartupGrid.gridOriginY);
inline constexpr int GridAreaRight =
    std::min(ScreenWidth - 1, static_cast<int>(pixelX(StartupGrid, 255)));
inline constexpr int GridAreaBottom =
    std::min(ScreenHeight - 1, static_cast<int>(pixelY(StartupGrid, 255)));

// The glyph point a screen pixel stands for, each coordinate clamped to 0..255.
constexpr GridPoint gridPointAt(int x, int y) {
    return pixelToGlyph(StartupGrid, x, y);
}

// The glyph point a pixel of the surface stands for.
constexpr GridPoint gridPointAt(Surface surface, int x, int y) {
    if (surface == Surface::Screen) return gridPointAt(x, y);
    return {std::clamp(x, 0, 255), std::clamp(y, 0, 255)};
}

static_assert(GridAreaLeft == 194 && GridAreaRight == 319 && GridAreaTop == 8 &&
              GridAreaBottom == 135);

// The most points one drag can take together: points whose bytes both lie at
// or before byte 200, the first at bytes 3 and 4.
inline constexpr int MaxDraggedPoints = (LastEditableByte - 3 + 1) / 2;

// The keys of one pointer event. The longest is a drag's first move on the
// main screen with every one of MaxDraggedPoints points taken, at bytes 3, 5,
// ..., 199: F4, then for the point at byte s Home, s - 1 Rights and four
// digits, then R. A wheel event gives at most Capacity keys.
inline constexpr int longestPointerKeys() {
    int keys = 2; // F4 and R
    for (int point = 0; point < MaxDraggedPoints; ++point) keys += (3 + 2 * point) + 4;
    return keys;
}

struct KeySequence {
    static constexpr int Capacity = longestPointerKeys();
    std::array<KeyText, Capacity> keys{};
    int count = 0;

    void push(KeyText key) {
        if (count < Capacity) keys[static_cast<std::size_t>(count++)] = key;
    }
    const KeyText* begin() const { return keys.data(); }
    const KeyText* end() const { return keys.data() + count; }
};

// Turns pointer events into keys. It keeps the one thing a pointer action
// carries from event to event: the point a drag has taken.
class PointerKeys {
  public:
    // The keys `event` stands for in the editor's present state. Must be
    // asked when the editor is about to read its next key, every key given
    // before having been read.
    // Writes them into `keys` (which a host keeps, so that no pointer event
    // puts the longest sequence on the stack).
    void keysFor(const Editor& editor, const PointerEvent& event, KeySequence& keys);
    KeySequence keysFor(const Editor& editor, const PointerEvent& event) {
        KeySequence keys;
        keysFor(editor, event, keys);
        return keys;
    }

    // True when a press at the pixel of the surface would take a point: the
    // host then shows the pointer shape of something that can be dragged.
    static bool overDraggableMarker(const Editor& editor, int x, int y,
                                    Surface surface = Surface::Screen);

    bool dragging() const { return dragCount_ != 0; }

  private:
    void pressKeys(const Editor& editor, const PointerEvent& press, KeySequence& keys);
    void moveKeys(const Editor& editor, const PointerEvent& move, KeySequence& keys);

    // The slots of the x bytes of the points the drag has taken, in order;
    // none: no drag.
    std::array<std::uint8_t, MaxDraggedPoints> dragSlots_{};
    int dragCount_ = 0;
    GridPoint dragLast_;
};

} // namespace fonted
