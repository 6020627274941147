// fonted: the stroke font editor in a window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/window/WindowPlatform.h"
#include "console/ProgramEnd.h"
#include "console/RecordFile.h"
#include "shell/Editor.h"

namespace {

using namespace fonted;

constexpr int ExitDone = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The fatal report as the editor prints it: "Error 75  at pgm-ctr: 12 ".
std::string reportLine(const ProgramEnd& end) {
    return fileErrorReport(end.errorNumber, end.place);
}

// Keeps showing the screen until a key is pressed or the window is closed.
void showUntilKey(WindowPlatform& platform, const Screen& screen) {
    platform.discardKeys();
    while (platform.pollKey().empty()) platform.waitForEvent(screen);
}

int runWindow() {
    WindowPlatform platform;
    auto editor = std::make_unique<Editor>();
    editor->console.platform = &platform;
    platform.attach(*editor);
    try {
        runEditor(*editor);
    } catch (const ProgramEnd& end) {
        if (end.reason == ProgramEnd::Reason::Exit) return ExitDone;
        std::fprintf(stderr, "%s\n", reportLine(end).c_str());
        showUntilKey(platform, editor->console.screen);
        return ExitFailure;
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
    try {
        return runWindow();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fonted: %s\n", error.what());
        return ExitFailure;
    }
}
