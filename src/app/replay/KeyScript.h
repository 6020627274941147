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
//                       at (X2, Y2)
//   Wheel:N             N steps of the wheel (-255..255), positive towards
//                       the user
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

// Convenience for tests: the items, or the keys, of a whole script.
std::vector<InputItem> scriptItems(std::string_view script);
std::vector<KeyText> keyScript(std::string_view script);

} // namespace fonted
