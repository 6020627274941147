// fonted-replay: the editor without a window. Keys come from a script, and
// the screen and the state are written out when the run ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/replay/Replay.h"
#include "console/ScreenReader.h"
#include "shell/FileErrors.h"
#include "shell/KeyScript.h"

namespace {

using namespace fonted;

constexpr int ExitDone = 0;
constexpr int ExitFileError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitOutput = 3;

const char* const Name = "fonted-replay";

struct Options {
    std::string directory;
    std::string keysFile;
    std::string screenPng;
    std::string viewPng;
    std::string indices;
    std::string text;
    std::string state;
    std::vector<std::string> tokens;
};

void writeText(const std::string& path, const std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) savedErrno = errno;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(savedErrno));
}

// No key script comes near this; a larger file is refused rather than read.
constexpr std::size_t KeyFileLimit = std::size_t{64} << 20;

// Reads the whole key file, a regular file of at most KeyFileLimit bytes.
// Returns false, with the reason, when it cannot be read or is refused: what
// is not a regular file (a device, a pipe) is never read from.
bool readKeyFile(const std::string& path, std::string& contents, std::string& reason) {
    const auto refuse = [&](const std::string& why) {
        reason = why;
        return false;
    };
    const auto tooLarge = [&] { return refuse("larger than 64 MiB"); };
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > KeyFileLimit) return tooLarge();
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return refuse(std::strerror(errno));
    // What was opened may not be what was looked at.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return refuse("not a regular file");
    }
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            close(descriptor);
            return refuse(std::strerror(code));
        }
        if (got == 0) break;
        contents.append(chunk, static_cast<std::size_t>(got));
        if (contents.size() > KeyFileLimit) {
            close(descriptor);
            return tooLarge();
        }
    }
    close(descriptor);
    return true;
}

// Reads the keys file and takes the key arguments (keys and pointer tokens),
// in that order. Returns nothing (after a message) when the file cannot be
// read or a token is none of the runner's.
std::optional<ScriptInput> collectKeys(const Options& options) {
    try {
        std::string script;
        if (!options.keysFile.empty()) {
            std::string reason;
            if (!readKeyFile(options.keysFile, script, reason)) {
                std::cerr << Name << ": cannot read keys file " << options.keysFile << ": "
                          << reason << "\n";
                return std::nullopt;
            }
        }
        return ScriptInput(std::move(script), options.tokens);
    } catch (const KeyScriptError& error) {
        std::cerr << Name << ": " << error.what() << "\n";
        return std::nullopt;
    }
}

// "3 keys not read", "1 key and 2 pointer actions not read".
void reportUnread(const ReplayOutcome& outcome) {
    const std::size_t keys = outcome.keysLeft;
    const std::size_t actions = outcome.pointerActionsLeft;
    if (keys == 0 && actions == 0) return;
    std::cerr << Name << ": ";
    if (keys > 0) std::cerr << keys << (keys == 1 ? " key" : " keys");
    if (keys > 0 && actions > 0) std::cerr << " and ";
    if (actions > 0)
        std::cerr << actions << (actions == 1 ? " pointer action" : " pointer actions");
    std::cerr << " not read\n";
}

// Writes every output asked for; returns false if any could not be written.
bool writeOutputs(const Options& options, const Editor& editor, Ending ended) {
    bool allWritten = true;
    auto attempt = [&](const std::string& path, auto write) {
        if (path.empty()) return;
        try {
            write(path);
        } catch (const std::exception& error) {
            std::cerr << Name << ": " << error.what() << "\n";
            allWritten = false;
        }
    };
    const Screen& screen = editor.console.screen;
    attempt(options.screenPng, [&](const std::string& path) { writeScreenPng(screen, path); });
    attempt(options.viewPng, [&](const std::string& path) { writeViewPng(editor, path); });
    attempt(options.indices, [&](const std::string& path) { writeScreenIndices(screen, path); });
    attempt(options.text, [&](const std::string& path) { writeText(path, screenText(screen)); });
    attempt(options.state,
            [&](const std::string& path) { writeText(path, stateJson(editor, ended)); });
    return allWritten;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Runs the font editor on scripted keys and writes out its screen and state."};
    app.name(Name);
    app.set_version_flag("--version", std::string(Name) + " " + FONTED_VERSION);
    app.add_option("-C", options.directory,
                   "Working directory for the font names typed at the prompts")
        ->type_name("DIR");
    app.add_option("--keys", options.keysFile,
                   "Key script file, read before the KEY arguments ('#' starts a comment)")
        ->type_name("FILE");
    app.add_option("--screen", options.screenPng,
                   "Write the screen as a 320x200 PNG of its 16 colours (indexed)")
        ->type_name("OUT.png");
    app.add_option("--view", options.viewPng,
                   "Write the glyph view (the glyph of the screen at one pixel per grid unit, "
                   "with the em box and baseline) as a 256x256 PNG of its 16 colours (indexed)")
        ->type_name("OUT.png");
    app.add_option("--indices", options.indices,
                   "Write the 64,000 palette indices of the screen, rows top to bottom")
        ->type_name("OUT");
    app.add_option("--text", options.text,
                   "Write the screen read back as 25 lines of 40 characters")
        ->type_name("OUT.txt");
    app.add_option("--state", options.state, "Write the editor's state as JSON")
        ->type_name("OUT.json");
    app.add_option("KEY", options.tokens,
                   "Keys: \"text\", one character (+ - y 7), Enter Esc Backspace Tab Space "
                   "F1..F10 Home End Up Down Left Right PgUp PgDn Ins Del Ctrl+Left "
                   "Ctrl+Right Ctrl+Y Ctrl+Z, Code:N (1..255), Scan:N (0..255), Close (a "
                   "request to close the editor, as closing the window); the pointer, in "
                   "screen pixels: Click:X,Y Drag:X1,Y1,X2,Y2 (every point on the pressed one "
                   "moves) ShiftDrag:X1,Y1,X2,Y2 (the pressed point alone) Wheel:N (steps, "
                   "positive towards the user); on the glyph view, in grid units: ViewClick:X,Y "
                   "ViewDrag:X1,Y1,X2,Y2 ViewShiftDrag:X1,Y1,X2,Y2");
    app.footer("A file error does not end the run: its report stays on the screen until the "
               "next key, and goes to standard error and the state's \"fileErrors\". Exit "
               "status: 0 keys used up or the editor exited, with no file error, 1 a file error "
               "happened during the run, 2 usage error (nothing is run), 3 an output could not "
               "be written (this takes precedence over 0 and 1).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return ExitUsage;
    }

    std::optional<ScriptInput> script = collectKeys(options);
    if (!script) return ExitUsage;

    // Past a file-size limit a write fails (and is reported) rather than
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    ScriptedPlatform platform(std::move(*script));
    auto editor = std::make_unique<Editor>();
    editor->files.workingDirectory = options.directory;
    const ReplayOutcome outcome = runReplay(*editor, platform);

    // Each file error's report as the screen showed it, in the order they
    // happened.
    const std::vector<FileFailure>& failures = editor->fileErrors;
    for (const FileFailure& failure : failures)
        std::cerr << fileErrorReport(failure.errorNumber, failure.place) << "\n";
    reportUnread(outcome);
    const bool written = writeOutputs(options, *editor, outcome.ended);

    if (!written) return ExitOutput;
    return failures.empty() ? ExitDone : ExitFileError;
}
