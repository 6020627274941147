#pragma once
// The one narrow interface between the editor and the host it runs in (the
// window, the headless runner, the browser page). The editor blocks in plain
// procedures; a host decides what waiting means.
#include <cstdint>

namespace fonted {

struct Screen;

// A key as the keyboard reports it: one character for an ordinary key, or a
// zero character followed by the scan code for an extended key. Length 0 means
// "no key waiting". A host also hands out, in order with the keys, the request
// to close the editor (the window's close button): a text of its own that no
// key has.
struct KeyText {
    std::uint8_t bytes[2] = {0, 0};
    std::uint8_t length = 0;

    static constexpr KeyText character(std::uint8_t code) { return KeyText{{code, 0}, 1}; }
    static constexpr KeyText extended(std::uint8_t scanCode) { return KeyText{{0, scanCode}, 2}; }
    static constexpr KeyText closeRequest() { return KeyText{{0, 0}, CloseRequestLength}; }
    constexpr bool empty() const { return length == 0; }
    constexpr bool isCloseRequest() const { return length == CloseRequestLength; }
    // Code of the first character; 0 for an extended key and for no key.
    constexpr int code() const { return length == 0 ? 0 : bytes[0]; }
    constexpr bool isCharacter(char c) const {
        return length == 1 && bytes[0] == static_cast<std::uint8_t>(c);
    }
    constexpr bool isExtended(int scanCode) const {
        return length == 2 && bytes[0] == 0 && bytes[1] == scanCode;
    }
    friend constexpr bool operator==(const KeyText&, const KeyText&) = default;

  private:
    static constexpr std::uint8_t CloseRequestLength = 3;
};

// What waitKey throws when the host asks to close the editor; the command loop
// catches it.
struct CloseRequested {};

// Scan codes of the extended keys the editor reads.
namespace ScanCode {
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68;
inline constexpr int Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PageDown = 81, Insert = 82, Delete = 83;
inline constexpr int CtrlLeft = 115, CtrlRight = 116;
} // namespace ScanCode

namespace KeyCode {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
// Ctrl+Y and Ctrl+Z, as a PC keyboard gives them.
inline constexpr int CtrlY = 25, CtrlZ = 26;
} // namespace KeyCode

class Platform {
  public:
    virtual ~Platform() = default;
    // The next key from the keyboard buffer (or a close request), or an empty
    // key when none waits. Never blocks.
    virtual KeyText pollKey() = 0;
    // Called when the editor has found no key: show the screen and wait until
    // something may have happened (a key, a window event). May return at any
    // time; the caller polls again. A host without further keys may end the
    // run here by throwing.
    virtual void waitForEvent(const Screen& screen) = 0;
    // The pointer action that gave the key pollKey returned last: 0 for a
    // typed key; every key of one pointer action (a press to its release)
    // carries the same number, and no other key does, so that the changes
    // the keys of one action make are one undo step.
    virtual std::uint32_t lastKeyAction() const { return 0; }
};

} // namespace fonted
