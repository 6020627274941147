#pragma once
// Where the window puts what it presents, computed in one place from the
// size of its drawable area (in device pixels): the screen and, while it is
// shown, the glyph view beside it, both scaled by the same whole factor, the
// largest that fits (at least 1), side by side, tops aligned, ViewGap screen
// pixels apart, the pair centred; and the key reference over them. With the
// view hidden the screen is placed alone, as it always was.
#include "console/Screen.h"
#include "view/GlyphPicture.h"

namespace fonted {

inline constexpr int ViewGap = 8;
inline constexpr int PaneWidth = ScreenWidth + ViewGap + PictureSize;
inline constexpr int PaneHeight = PictureSize;

// The size the screen and the view take at the scale: the window's least
// size while the view is shown, and its size at start.
inline constexpr int contentWidth(bool viewShown, int scale) {
    return (viewShown ? PaneWidth : ScreenWidth) * scale;
}
inline constexpr int contentHeight(bool viewShown, int scale) {
    return (viewShown ? PaneHeight : ScreenHeight) * scale;
}

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowLayout {
    // Device pixels per screen pixel (at least 1), and the screen's place.
    int screenScale = 1;
    WindowRect screen;
    // The glyph view's place, at the same scale; empty when it is hidden.
    WindowRect view;
    // The key reference's place: scaled by the largest whole factor that
    // fits and centred; in a drawable area smaller than the reference itself,
    // shrunk to fit (then `referenceWhole` is false and the host smooths it).
    WindowRect reference;
    bool referenceWhole = true;
};

WindowLayout layOutWindow(int width, int height, bool viewShown = false);

} // namespace fonted
