#pragma once
// Where the window puts what it presents, computed in one place from the
// size of its drawable area (in device pixels): the screen, scaled by the
// largest whole factor that fits and centred, and the key reference over it.
namespace fonted {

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
    // The key reference's place: scaled by the largest whole factor that
    // fits and centred; in a drawable area smaller than the reference itself,
    // shrunk to fit (then `referenceWhole` is false and the host smooths it).
    WindowRect reference;
    bool referenceWhole = true;
};

WindowLayout layOutWindow(int width, int height);

} // namespace fonted
