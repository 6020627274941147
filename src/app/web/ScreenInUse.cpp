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
    case EditorMode::LinePrompt:
    case EditorMode::FileErrorReport:
        break;
    }
    // A file error's report shows the keys of the line prompt, as it always
    // has: any key acknowledges it, and the page has no table of its own for
    // it.
    return ScreenInUse::LinePrompt;
}

} // namespace fonted
