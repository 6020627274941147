// fonted: the stroke font editor in a window.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/common/ReportingPlatform.h"
#include "app/window/WindowPlatform.h"
#include "console/ProgramEnd.h"
#include "shell/Editor.h"

namespace {

using namespace fonted;

constexpr int ExitDone = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// A file error does not end the editor: its report is on the screen until the
// next key, and on standard error.
int runWindow() {
    WindowPlatform platform;
    auto editor = std::make_unique<Editor>();
    ReportingPlatform reporting(platform, editor->fileErrors);
    editor->console.platform = &reporting;
    platform.attach(*editor);
    try {
        runEditor(*editor);
    } catch (const ProgramEnd&) {
        return ExitDone;
    }
    return ExitDone;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("Usage: fonted [--help | --version]  opens the stroke font editor in a window "
                  "(Alt+Enter: full screen)");
        return ExitDone;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("fonted " FONTED_VERSION);
        return ExitDone;
    }
    if (argc > 1) {
        std::fprintf(stderr, "Usage: fonted [--help | --version]\n");
        return ExitUsage;
    }
    // Past a file-size limit a save fails (and is reported) rather than
    // ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return runWindow();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fonted: %s\n", error.what());
        return ExitFailure;
    }
}
