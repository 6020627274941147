#pragma once
// Key scripts of the headless runner. Tokens are separated by white space; in
// a file, '#' outside quotes starts a comment to the end of the line.
//   "text"        each character of the text ( \" and \\ are escapes )
//   one character that character: + - y A 7
//   Enter Esc Backspace Tab Space F1..F10 Home End Up Down Left Right PgUp
//   PgDn Ins Del Ctrl+Left Ctrl+Right Ctrl+Y (code 25) Ctrl+Z (code 26)
//   Close         the request to close the editor, as closing the window
//   Code:N        the one-character key with code N (1..255)
//   Scan:N        the extended key with scan code N (0..255)
// A NUL byte, in a file or a token, is refused like Code:0.
// and the pointer, in screen pixels (-10000..10000):
//   Click:X,Y           press and release at (X, Y)
//   Drag:X1,Y1,X2,Y2    press at (X1, Y1), move through the pixels drawLine
//                       sets from there to (X2, Y2), in that order, release
//                       at (X2, Y2); the press takes every point on the
//                       pressed point's grid point
//   ShiftDrag:X1,Y1,X2,Y2  the same with Shift held at the press: the
//                       pressed point alone
//   ViewClick:X,Y  ViewDrag:X1,Y1,X2,Y2  ViewShiftDrag:X1,Y1,X2,Y2
//                       the same on the glyph view, in its pixels (grid
//                       units, -10000..10000); pixels off the view, like
//                       those off the screen, are walked through without a
//                       move
//   Wheel:N             N steps of the wheel (-255..255), positive towards
//                       the user
// A bad token is named in the error by at most its first 80 bytes, each byte
// outside printable ASCII as \xHH.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/Platform.h"
#include "shell/PointerKeys.h"

namespace fonted {

struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Appends the keys and pointer events of a script (file contents, comments
// allowed) to items.
void parseScript(std::string_view script, std::vector<InputItem>& items);
// Appends the keys or pointer events of one token (a command-line argument).
void parseToken(std::string_view token, std::vector<InputItem>& items);

// The same for scripts of keys alone: a pointer token is no key.
void parseKeyScript(std::string_view script, std::vector<KeyText>& keys);
void parseKeyToken(std::string_view token, std::vector<KeyText>& keys);

// A whole run's input: the key file's contents (comments allowed), then the
// argument tokens, each one token. Every token is checked when the input is
// made; its keys and pointer events are only produced when they are read, one
// at a time, so that what the input holds stays the size of its text: a drag
// is walked pixel by pixel as it is read, as the window's pointer moves.
class ScriptInput {
  public:
    // Throws KeyScriptError, naming the first bad token, when any is bad.
    explicit ScriptInput(std::string file, std::vector<std::string> tokens = {});

    // The next key or pointer event; nothing when the input is used up.
    std::optional<InputItem> next();
    bool empty() const { return pending_.kind == Pending::Kind::None; }

    // Keys not read yet, and pointer actions (clicks, drags and turns of the
    // wheel) whose press or turn has not been read yet.
    std::size_t keysLeft() const;
    std::size_t pointerActionsLeft() const;

  private:
    // The token being read: what it still has to give.
    struct Pending {
        enum class Kind : std::uint8_t { None, Key, Text, Press, Walk, Release, Wheel };
        Kind kind = Kind::None;
        KeyText key;
        // The rest of a quoted text, escapes as written: bytes [textAt,
        // textEnd) of the file (textToken < 0) or of argument textToken.
        std::size_t textAt = 0, textEnd = 0;
        std::ptrdiff_t textToken = -1;
        int x = 0, y = 0;   // the press, or the walk's pixel
        int x2 = 0, y2 = 0; // the release
        bool drag = false;  // a press followed by a walk
        Surface surface = Surface::Screen;
        bool alone = false; // the press takes the pressed point alone
        std::int64_t err = 0, dx = 0, dy = 0;
        int stepX = 0, stepY = 0;
        int steps = 0; // the wheel's
    };

    // Moves to the next token that gives anything, if any.
    void settle();
    // Starts reading a token; false when it gives nothing (Wheel:0, "").
    bool start(std::string_view token, std::ptrdiff_t tokenIndex);
    std::string_view textOf(const Pending& pending) const;

    std::string file_;
    std::vector<std::string> tokens_;
    std::size_t filePosition_ = 0;
    std::size_t tokenIndex_ = 0;
    Pending pending_;
};

// Convenience for tests: the items, or the keys, of a whole script.
std::vector<InputItem> scriptItems(std::string_view script);
std::vector<KeyText> keyScript(std::string_view script);

} // namespace fonted
