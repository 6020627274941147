#pragma once
// The pointer as a second way to give the editor its keys. Every pointer
// event is turned into the keys that do the same thing, chosen from the
// editor's state at the moment the editor would read them; those keys are
// then read exactly as typed keys, so the screen, the state and the files
// after a pointer action are those after its keys.
//
// Screen pixel (x, y) stands for the glyph point (2 (x - 194), 2 (y - 8)),
// each clamped to 0..255: the point the renderer draws on that pixel, by the
// inverse of start-up's grid mapping. The
// points the pointer can take (the draggable ones) are those the last
// decoding pass read, at the places it read them (digits typed since do not
// move them), whose x and y bytes both lie before the glyph's last byte and
// at or before byte 200, while the screen shows that pass's drawing. A
// point's marker, when the last redraw drew one, is under the pointer within
// 3 pixels of the point's pixel in each direction; of several, the one drawn
// last. A point read after a stop, or the point of a move that no command
// draws from, has no marker, so only the cursor on its bytes reaches it.
//
// In edit mode:
//  - a press on a drawn marker takes that point (by the slot of its x byte) for the
//    drag, and gives no key; each move to a pixel whose grid point differs
//    from that of the pixel before gives Home, Right up to the point's x byte,
//    the two hexadecimal digits of the new x, the two of the new y, and R;
//  - a press on the two text cells where edit mode's cursor draws byte n (n
//    from 1 to the smaller of the byte count and 200) gives Home and Right up
//    to byte n;
//  - a press elsewhere in the grid area while the cursor stands on a byte of
//    a draggable point moves that point there, with the keys of one step of a
//    drag.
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

struct PointerEvent {
    enum class Kind : std::uint8_t { Press, Move, Release, Wheel };
    Kind kind = Kind::Press;
    int x = 0; // the screen pixel of a press, move or release
    int y = 0;
    int steps = 0; // the wheel: steps towards the user, negative away

    static constexpr PointerEvent press(int x, int y) { return {Kind::Press, x, y, 0}; }
    static constexpr PointerEvent move(int x, int y) { return {Kind::Move, x, y, 0}; }
    static constexpr PointerEvent release(int x, int y) { return {Kind::Release, x, y, 0}; }
    static constexpr PointerEvent wheel(int steps) { return {Kind::Wheel, 0, 0, steps}; }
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

static_assert(GridAreaLeft == 194 && GridAreaRight == 319 && GridAreaTop == 8 &&
              GridAreaBottom == 135);

// The keys of one pointer event. The longest is F4, Home, 198 Rights, four
// digits and R; a wheel event gives at most Capacity keys.
struct KeySequence {
    static constexpr int Capacity = 256;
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
    KeySequence keysFor(const Editor& editor, const PointerEvent& event);

    // True when a press at the pixel would take a point: the host then shows
    // the pointer shape of something that can be dragged.
    static bool overDraggableMarker(const Editor& editor, int x, int y);

    bool dragging() const { return dragSlot_ != 0; }

  private:
    KeySequence pressKeys(const Editor& editor, int x, int y);
    KeySequence moveKeys(const Editor& editor, int x, int y);

    int dragSlot_ = 0; // the slot of the dragged point's x byte; 0: no drag
    GridPoint dragLast_;
};

} // namespace fonted
