// fonted: the stroke font editor in a window.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "app/common/ReportingPlatform.h"
#include "app/window/WindowPlatform.h"
#include "console/ProgramEnd.h"
#include "shell/Editor.h"
#include "shell/FontCommands.h"

namespace {

using namespace fonted;

constexpr int ExitDone = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// A file error does not end the editor: its report is on the screen until the
// next key, and on standard error. A font named is loaded first, from its
// folder, which later names are taken from too.
int runWindow(const std::optional<NamedFont>& font) {
    WindowPlatform platform;
    auto editor = std::make_unique<Editor>();
    if (font) editor->files.workingDirectory = font->folder;
    ReportingPlatform reporting(platform, editor->fileErrors);
    editor->console.platform = &reporting;
    platform.attach(*editor);
    try {
        runEditor(*editor, font ? font->name : LineText{});
    } catch (const ProgramEnd&) {
        return ExitDone;
    }
    return ExitDone;
}

} // namespace

constexpr const char* Usage = "Usage: fonted [--help | --version | [--] FONT]";

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first == "--help") {
        std::printf("%s  opens the stroke font editor in a window, with the font FONT "
                    "loaded (F12: key reference, Alt+Enter: full screen)\n",
                    Usage);
        return ExitDone;
    }
    if (argc == 2 && first == "--version") {
        std::puts("fonted " FONTED_VERSION);
        return ExitDone;
    }
    // At most one font, after "--" when its name begins with "-".
    const int fontArgument = first == "--" ? 2 : 1;
    const bool option = fontArgument == 1 && first.starts_with('-');
    if (argc > fontArgument + 1 || option) {
        std::fprintf(stderr, "%s\n", Usage);
        return ExitUsage;
    }
    std::optional<NamedFont> font;
    if (argc == fontArgument + 1) {
        font = namedFont(argv[fontArgument]);
        if (!font) {
            std::fprintf(stderr,
                         "fonted: %s: not a font name F5 takes (1 to 255 printable characters "
                         "before the .FNT ending)\n%s\n",
                         argv[fontArgument], Usage);
            return ExitUsage;
        }
    }
    // Past a file-size limit a save fails (and is reported) rather than
    // ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return runWindow(font);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fonted: %s\n", error.what());
        return ExitFailure;
    }
}
