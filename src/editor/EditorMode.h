#pragma once
// Which of the editor's screens reads the next key: one value, set by each
// loop before it waits for a key and read by whatever asks which screen is in
// use (the pointer, the page's key reference, the runner's state).
#include <cstdint>

namespace fonted {

enum class EditorMode : std::uint8_t {
    MainScreen,        // the main menu: the command loop
    EditMode,          // the edit menu, a cursor on the listing
    CodePrompt,        // "ASCII code = ?" after F1 and F2
    LinePrompt,        // a typed line: a font name (F5, F6) or a shift (F7, F8)
    ExitQuestion,      // "Exit (Y/N)?"
    OverwriteQuestion, // "Changed on disk; overwrite (Y/N)?" after F6
    FileErrorReport,   // a file error's report, until a key acknowledges it
};

} // namespace fonted
