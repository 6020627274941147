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
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/Platform.h"

namespace fonted {

struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Appends the keys of a script (file contents, comments allowed) to keys.
void parseKeyScript(std::string_view script, std::vector<KeyText>& keys);
// Appends the keys of one token (a command-line argument).
void parseKeyToken(std::string_view token, std::vector<KeyText>& keys);

// Convenience for tests: the keys of a whole script.
std::vector<KeyText> keyScript(std::string_view script);

} // namespace fonted
