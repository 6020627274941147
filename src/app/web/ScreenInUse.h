#pragma once
// Which of the editor's screens waits for a key, so that the page can show the
// keys that work there.
namespace fonted {

struct Editor;

// The numbers are the page's: it names them in the same order.
enum class ScreenInUse {
    Main = 0,              // the main menu
    EditMode = 1,          // the edit menu, a cursor on the listing
    CodePrompt = 2,        // "ASCII code = ?" after F1 and F2
    LinePrompt = 3,        // a typed line: a font name (F5, F6) or a shift (F7, F8)
    ExitQuestion = 4,      // "Exit (Y/N)?"
    OverwriteQuestion = 5, // "Changed on disk; overwrite (Y/N)?" after F6
    FileErrorReport = 6,   // a file error's report, until a key acknowledges it
};

// Told by the editor's mode.
ScreenInUse screenInUse(const Editor& editor);

} // namespace fonted
