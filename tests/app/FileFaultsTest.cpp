// File faults for real, through fonted-replay as a child process: a
// directory given as the font name, a missing directory and a full disk, at
// the load and the save prompt. Each ends the run with the report on the
// screen and on standard error and exit status 1, and no file changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a directory holds: each path with its contents; a directory and a
// link (not followed) by marks of their own.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "directory";
        else
            entries[name] = readFile(entry.path());
    }
    return entries;
}

struct Outcome {
    int status = -1; // exit status, -1 when the child did not exit normally
    std::string err;
};

// Runs fonted-replay with the arguments, standard error captured.
Outcome runReplay(const std::vector<std::string>& args, const fs::path& errPath) {
    std::vector<std::string> copies = args;
    copies.insert(copies.begin(), FONTED_REPLAY_BINARY);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = open("/dev/null", O_WRONLY);
        if (err < 0 || nothing < 0 || dup2(err, 2) < 0 || dup2(nothing, 1) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.err = readFile(errPath);
    return run;
}

class FileFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "fonted-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fonts = dir / "fonts";
        fs::create_directory(fonts);
        fs::create_directory(fonts / "DIR.FNT");
        fs::create_symlink("/dev/full", fonts / "FULL.FNT");
        // A font with one glyph of three bytes, named "k".
        std::string keep = {1, 2, 3, 4, 1, 'k'};
        for (int j = 0; j < 125; ++j) keep += j == 0 ? std::string{0, 0} : std::string{0, 3};
        keep += std::string{20, 96, 5};
        std::ofstream(fonts / "KEEP.FNT", std::ios::binary) << keep;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir, fonts;
};

TEST_F(FileFaults, EndTheRunWithTheReportAndChangeNoFile) {
    struct Case {
        std::vector<std::string> keys;
        int error;
        std::string message; // row 10
    } cases[] = {
        {{"F5", "\"dir\"", "Enter"}, 75, " Read 'dir.FNT'. Please wait !.."},
        {{"F5", "\"keep\"", "Enter", "F6", "\"dir\"", "Enter"},
         75,
         "     WRITE 'dir.FNT'. Please wait !.."},
        {{"F5", "\"no/x\"", "Enter"}, 76, " Read 'no/x.FNT'. Please wait !.."},
        {{"F5", "\"keep\"", "Enter", "F6", "\"no/x\"", "Enter"},
         76,
         "     WRITE 'no/x.FNT'. Please wait !.."},
        {{"F5", "\"keep\"", "Enter", "F6", "\"full\"", "Enter"},
         61,
         "     WRITE 'full.FNT'. Please wait !.."},
        // The link to the full disk loads as an empty file; saving to it fails.
        {{"F5", "\"full\"", "Enter", "F6", "\"full\"", "Enter"},
         61,
         "     WRITE 'full.FNT'. Please wait !.."},
    };
    const auto before = snapshot(fonts);
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& key : c.keys) shown += key + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = {"-C",      fonts.string(),
                                         "--text",  (dir / "screen.txt").string(),
                                         "--state", (dir / "state.json").string()};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        args.push_back("+"); // never read: the run has ended
        const Outcome run = runReplay(args, dir / "stderr.txt");
        EXPECT_EQ(run.status, 1);

        // Standard error: the key left over, then the report on a line of
        // its own, "Error N  at pgm-ctr: PLACE ".
        ASSERT_TRUE(run.err.ends_with(" \n")) << run.err;
        const std::size_t start = run.err.rfind('\n', run.err.size() - 2) + 1;
        const std::string line = run.err.substr(start, run.err.size() - 1 - start);
        const std::string lead = "Error " + std::to_string(c.error) + "  at pgm-ctr: ";
        ASSERT_TRUE(line.starts_with(lead)) << run.err;
        const std::string place = line.substr(lead.size(), line.size() - lead.size() - 1);
        ASSERT_FALSE(place.empty()) << run.err;
        ASSERT_TRUE(std::all_of(place.begin(), place.end(), [](char d) {
            return d >= '0' && d <= '9';
        })) << run.err;
        EXPECT_NE(run.err.find("1 key not read"), std::string::npos) << run.err;
        EXPECT_GT(std::stoi(place), 0);

        // The screen: the message, and the same report two rows below it.
        const std::string text = readFile(dir / "screen.txt");
        std::vector<std::string> rows;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            rows.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[9], c.message + std::string(40 - c.message.size(), ' '));
        EXPECT_EQ(rows[11], line + std::string(40 - line.size(), ' '));

        EXPECT_EQ(nlohmann::json::parse(readFile(dir / "state.json"))["ended"], "error");
        EXPECT_EQ(snapshot(fonts), before);
    }
}

} // namespace
} // namespace fonted::testing
