#include "app/web/ScreenInUse.h"

#include <string>
#include <string_view>

#include "console/ScreenReader.h"
#include "shell/Editor.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The text of a row from a column on.
std::string textFrom(const Screen& screen, int row, int column) {
    return rowText(screen, row).substr(static_cast<std::size_t>(column - 1));
}

// The first row of the main menu as drawing it on a blank screen gives it,
// without the spaces after it.
std::string mainMenuText() {
    Console scratch;
    drawMainMenu(scratch);
    std::string text = rowText(scratch.screen, PromptRow);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

ScreenInUse screenInUse(const Editor& editor) {
    const Screen& screen = editor.console.screen;
    if (editor.edit.active) {
        const std::string shift = textFrom(screen, OffsetPromptRow, OffsetPromptColumn);
        if (startsWith(shift, "X-OFFSET") || startsWith(shift, "Y-OFFSET"))
            return ScreenInUse::LinePrompt;
        return ScreenInUse::EditMode;
    }
    if (editor.overwriteQuestion) return ScreenInUse::OverwriteQuestion;
    if (startsWith(textFrom(screen, MessageRow, ExitQuestionColumn), "Exit (Y/N)?"))
        return ScreenInUse::ExitQuestion;
    const std::string prompt = rowText(screen, PromptRow);
    if (startsWith(prompt, "ASCII code = ?")) return ScreenInUse::CodePrompt;
    static const std::string mainMenu = mainMenuText();
    return startsWith(prompt, mainMenu) ? ScreenInUse::Main : ScreenInUse::LinePrompt;
}

} // namespace fonted
