/*
 * Translates the editor's current mode, one to one, into the screen number the page understands,
 * without changing the editor.
 */
#include "app/web/ScreenInUse.h"

#include "shell/Editor.h"

namespace fonted {

ScreenInUse screenInUse(const Editor& editor) {
    switch (editor.mode) {
    case EditorMode::MainScreen:
        return ScreenInUse::Main;
    case EditorMode::EditMode:
        return ScreenInUse::EditMode;
    case EditorMode::CodePrompt:
        return ScreenInUse::CodePrompt;
    case EditorMode::ExitQuestion:
        return ScreenInUse::ExitQuestion;
    case EditorMode::OverwriteQuestion:
        return ScreenInUse::OverwriteQuestion;
    case EditorMode::FileErrorReport:
        return ScreenInUse::FileErrorReport;
    case EditorMode::LinePrompt:
        break;
    }
    // Reached through LinePrompt's break, but also by a mode with no case above, so a new mode
    // left out would be reported as a line prompt.
    return ScreenInUse::LinePrompt;
}

} // namespace fonted
