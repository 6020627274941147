// File faults for real, through fonted-replay as a child process. A file
// error is reported (on the screen, on standard error and in the state's
// "fileErrors"), the font stays as it was and the run goes on with the next
// keys; the exit status is 1. Whatever happens during a save (a full disk, a
// file-size limit, the runner killed at any moment), the font file holds
// exactly its old bytes or exactly the new ones, and after a reported failure
// no other file is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileBytes.h"
#include "support/Processes.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a directory holds: each path with its contents; a directory, a link
// (not followed) and a pipe by marks of their own.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "directory";
        else if (entry.is_regular_file())
            entries[name] = readFile(entry.path());
        else
            entries[name] = "pipe";
    }
    return entries;
}

// A font file: four leading bytes, the name, 125 offset entries, then glyph
// k of `lengths[k]` bytes (the rest empty), each byte from `seed`.
std::string fontBytes(const std::string& name, const std::vector<int>& lengths, int seed) {
    std::string file = {1, 2, 3, 4, static_cast<char>(name.size())};
    file += name;
    int total = 0;
    for (int j = 0; j < 125; ++j) {
        file += static_cast<char>(total >> 8);
        file += static_cast<char>(total & 0xFF);
        if (j < static_cast<int>(lengths.size())) total += lengths[j];
    }
    for (int i = 0; i < total; ++i) file += static_cast<char>((seed + i * 7) % 251);
    return file;
}

struct Outcome {
    int status = -1; // exit status, -1 when the child did not exit normally
    std::string err;
};

// Starts fonted-replay with the arguments, standard error to `errPath`;
// `setUp` runs in the child before the runner starts.
pid_t startReplay(const std::vector<std::string>& args, const fs::path& errPath,
                  const std::function<void()>& setUp = {}) {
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
        if (setUp) setUp();
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

Outcome runReplay(const std::vector<std::string>& args, const fs::path& errPath,
                  const std::function<void()>& setUp = {}) {
    const pid_t child = startReplay(args, errPath, setUp);
    Outcome run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.err = readFile(errPath);
    return run;
}

std::vector<std::string> screenRows(const std::string& text) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        rows.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return rows;
}

std::string padded(const std::string& text) {
    return text + std::string(40 - text.size(), ' ');
}

class FileFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "fonted-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fonts = dir / "fonts";
        sources = dir / "sources";
        fs::create_directory(fonts);
        fs::create_directory(sources);
        // A small font and a large one to save over it.
        writeFile(sources / "SMALL.FNT", fontBytes("small", {3, 0, 5}, 1));
        writeFile(sources / "LARGE.FNT", fontBytes("large", std::vector<int>(124, 250), 2));
    }
    void TearDown() override {
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the runner in `fonts` with the keys, the state and the screen
    // written.
    Outcome replay(const std::vector<std::string>& keys, const std::function<void()>& setUp = {}) {
        std::vector<std::string> args = {"-C",      fonts.string(),
                                         "--text",  (dir / "screen.txt").string(),
                                         "--state", (dir / "state.json").string()};
        args.insert(args.end(), keys.begin(), keys.end());
        return runReplay(args, dir / "stderr.txt", setUp);
    }
    json state() const { return json::parse(readFile(dir / "state.json")); }
    // The name of a source font as typed at a prompt (".FNT" is appended).
    std::string source(const std::string& name) const {
        std::string quoted(1, '"');
        quoted += (sources / name).string();
        quoted += '"';
        return quoted;
    }

    // Mounts a small file system at `at`; false when this machine does not
    // allow it.
    bool mountSmall(const fs::path& at, const char* size) {
        fs::create_directory(at);
        if (mount("fonted-test", at.c_str(), "tmpfs", 0, size) != 0) return false;
        mounted = at;
        return true;
    }

    // Mounts a 1 MB ext2 image, a file system that cannot reserve room for
    // a file, at `at`; false with the reason when this machine does not
    // allow it (it needs the super-user, loop devices and mkfs.ext2).
    bool mountExt2(const fs::path& at, std::string& why) {
        fs::create_directory(at);
        const fs::path image = dir / "ext2.img";
        std::ofstream(image, std::ios::binary).close();
        fs::resize_file(image, 1 << 20);
        const std::string quiet = " >/dev/null 2>&1";
        if (std::system(("mkfs.ext2 -q -F " + image.string() + quiet).c_str()) != 0) {
            why = "mkfs.ext2 failed or is missing";
            return false;
        }
        if (std::system(("mount -o loop " + image.string() + " " + at.string() + quiet).c_str()) !=
            0) {
            why = "a loop mount is not allowed";
            return false;
        }
        mounted = at;
        return true;
    }

    fs::path dir, fonts, sources, mounted;
};

TEST_F(FileFaults, EachIsReportedAndTheRunGoesOn) {
    fs::create_directory(fonts / "DIR.FNT");
    fs::create_symlink("/dev/full", fonts / "FULL.FNT");
    ASSERT_EQ(mkfifo((fonts / "PIPE.FNT").c_str(), 0644), 0);
    const std::string keep = fontBytes("keep", {3}, 5);
    writeFile(fonts / "KEEP.FNT", keep);
    const std::string tooLong = "\"" + std::string(255, 'n') + "\"";
    struct Case {
        std::vector<std::string> keys;
        int error;
        int place;
        std::string message; // row 10
    } cases[] = {
        {{"F5", "\"dir\"", "Enter"}, 75, 10, " Read 'dir.FNT'. Please wait !.."},
        {{"F6", "\"dir\"", "Enter"}, 75, 20, "     WRITE 'dir.FNT'. Please wait !.."},
        {{"F5", "\"no/x\"", "Enter"}, 76, 10, " Read 'no/x.FNT'. Please wait !.."},
        {{"F6", "\"no/x\"", "Enter"}, 76, 20, "     WRITE 'no/x.FNT'. Please wait !.."},
        {{"F5", "\"full\"", "Enter"}, 75, 10, " Read 'full.FNT'. Please wait !.."},
        {{"F6", "\"full\"", "Enter"}, 75, 20, "     WRITE 'full.FNT'. Please wait !.."},
        {{"F5", "\"pipe\"", "Enter"}, 75, 10, " Read 'pipe.FNT'. Please wait !.."},
        {{"F6", "\"pipe\"", "Enter"}, 75, 20, "     WRITE 'pipe.FNT'. Please wait !.."},
        {{"F5", tooLong, "Enter"}, 51, 10, ""},
        {{"F6", tooLong, "Enter"}, 51, 20, ""},
    };
    const auto before = snapshot(fonts);
    ASSERT_EQ(replay({"F5", "\"keep\"", "Enter"}).status, 0);
    const json loaded = state();
    for (const Case& c : cases) {
        std::string shown = c.keys[0] + " " + c.keys[1].substr(0, 10);
        SCOPED_TRACE(shown);
        std::vector<std::string> keys = {"F5", "\"keep\"", "Enter"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        Outcome run = replay(keys);
        const std::string report = "Error" + std::string(c.error < 10 ? "  " : " ") +
                                   std::to_string(c.error) +
                                   "  at pgm-ctr: " + std::to_string(c.place) + " ";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, report + "\n");
        // The screen: the message, and the report two rows below it.
        const std::vector<std::string> rows = screenRows(readFile(dir / "screen.txt"));
        ASSERT_EQ(rows.size(), 25u);
        if (!c.message.empty()) {
            EXPECT_EQ(rows[9], padded(c.message));
            EXPECT_EQ(rows[11], padded(report));
        }
        const json failed = state();
        EXPECT_EQ(failed["ended"], "keys");
        EXPECT_EQ(failed["fileErrors"], (json{{{"error", c.error}, {"place", c.place}}}));
        EXPECT_EQ(failed["GlyphTable"], loaded["GlyphTable"]);
        EXPECT_EQ(failed["FontHeader"], loaded["FontHeader"]);

        // The key after the report only ends it; the keys after that are
        // the editor's, and a second error is reported after the first.
        keys.insert(keys.end(), {"+", "+", "F6", "\"no/y\"", "Enter", "Space", "Esc", "y", "+"});
        run = replay(keys);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, report + "\nError 76  at pgm-ctr: 20 \nfonted-replay: 1 key not read\n");
        const json goneOn = state();
        EXPECT_EQ(goneOn["ended"], "exit");
        EXPECT_EQ(goneOn["currentGlyph"], 0);
        EXPECT_EQ(goneOn["fileErrors"],
                  (json{{{"error", c.error}, {"place", c.place}}, {{"error", 76}, {"place", 20}}}));
        EXPECT_EQ(snapshot(fonts), before);
    }
}

// A save that cannot be written in full: on a small file system that fills
// up (with a larger font, and with a smaller one over a larger file, whose
// surplus bytes must be kept), and past a file-size limit. The font file keeps
// its old bytes, nothing else is left beside it, and the font in the editor
// is the one loaded: saved elsewhere after the failure, it is whole.
TEST_F(FileFaults, ASaveThatDoesNotFitLeavesTheOldFontAndTheEditorsFont) {
    struct Case {
        const char* what;
        const char* saved;  // the source font loaded and saved, by its name
        const char* target; // the source font the font file starts as
        bool sizeLimit;     // a file-size limit rather than a full disk
    } cases[] = {
        {"a full disk, a larger font", "large", "SMALL", false},
        {"a full disk, a smaller font over a larger file", "small", "LARGE", false},
        {"a file-size limit", "large", "SMALL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path where = fonts / "plain";
        if (!c.sizeLimit) {
            where = fonts / "small";
            if (mounted.empty() && !mountSmall(where, "size=64k")) {
                std::cout << "cannot mount a file system here (" << std::strerror(errno)
                          << "): the full disk is not tried\n";
                continue;
            }
        } else {
            fs::create_directories(where);
        }
        for (const auto& entry : fs::directory_iterator(where)) fs::remove_all(entry);
        const std::string old = readFile(sources / (std::string(c.target) + ".FNT"));
        writeFile(where / "FONT.FNT", old);
        // Room for the old font, and less than either font besides.
        if (!c.sizeLimit) {
            std::ofstream filler(where / "FILLER", std::ios::binary);
            const std::string chunk(4096, 'f');
            while (filler.write(chunk.data(), chunk.size())) filler.flush();
        }
        fs::remove(fonts / "COPY.FNT");
        fs::remove(fonts / "EXPECTED.FNT");
        const auto before = snapshot(where);
        const std::string name = "\"" + where.filename().string() + "/font\"";
        const std::string loaded = source(c.saved);
        const std::vector<std::string> keys = {"F5",    loaded,  "Enter", "F6",       name,
                                               "Enter", "Space", "F6",    "\"copy\"", "Enter"};
        if (c.sizeLimit) {
            // Under the limit the state would not fit either: the report is
            // read from standard error only.
            std::vector<std::string> args = {"-C", fonts.string()};
            args.insert(args.end(), keys.begin(), keys.end());
            const Outcome run = runReplay(args, dir / "stderr.txt", [] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{16384, 16384};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
            // The copy does not fit under the limit either.
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err, "Error 61  at pgm-ctr: 23 \nError 61  at pgm-ctr: 23 \n");
            EXPECT_EQ(snapshot(where), before) << "the old font, and nothing more";
            continue;
        } else {
            const Outcome run = replay(keys);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err, "Error 61  at pgm-ctr: 23 \n");
            EXPECT_EQ(state()["fileErrors"], (json{{{"error", 61}, {"place", 23}}}));
        }
        EXPECT_EQ(snapshot(where), before) << "the old font, and nothing more";

        // The editor's font, saved again, is the one loaded.
        ASSERT_EQ(replay({"F5", loaded, "Enter", "F6", "\"expected\"", "Enter"}).status, 0);
        EXPECT_EQ(readFile(fonts / "COPY.FNT").substr(255 + 4),
                  readFile(fonts / "EXPECTED.FNT").substr(255 + 8));
    }
}

// A font of two names is saved in place (each name must see the new bytes).
// On a file system that cannot reserve room, with too little room left for
// the new font, the save is refused before a byte of the old font changes:
// both names keep it. With room, both names get the new font.
TEST_F(FileFaults, AFullDiskDuringAnInPlaceSaveLeavesTheOldFontUnderEveryName) {
    const fs::path where = fonts / "disk";
    std::string why;
    if (!mountExt2(where, why)) GTEST_SKIP() << "no ext2 image mounted here: " << why;
    const std::string old = readFile(sources / "SMALL.FNT");
    writeFile(where / "FONT.FNT", old);
    fs::create_hard_link(where / "FONT.FNT", where / "SECOND.FNT");
    {
        // The disk filled, then 12 KB given back: room for less than the
        // new font.
        std::ofstream filler(where / "FILLER", std::ios::binary);
        const std::string chunk(1024, 'f');
        while (filler.write(chunk.data(), chunk.size())) filler.flush();
    }
    fs::resize_file(where / "FILLER", fs::file_size(where / "FILLER") - 12 * 1024);
    const auto before = snapshot(where);
    const std::string loaded = source("large");
    const Outcome run = replay({"F5", loaded, "Enter", "F6", "\"disk/font\"", "Enter"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "Error 61  at pgm-ctr: 23 \n");
    EXPECT_TRUE(snapshot(where) == before) << "the old font under both names, and nothing more";

    // With room, the save goes through to both names.
    fs::remove(where / "FILLER");
    fs::create_directory(fonts / "flat");
    ASSERT_EQ(replay({"F5", loaded, "Enter", "F6", "\"disk/font\"", "Enter", "F6", "\"flat/font\"",
                      "Enter"})
                  .status,
              0);
    // The same font saved elsewhere, under a name of the same length.
    std::string saved = readFile(fonts / "flat" / "FONT.FNT");
    ASSERT_EQ(saved.substr(5, 9), "flat/font");
    saved.replace(5, 9, "disk/font");
    for (const char* name : {"FONT.FNT", "SECOND.FNT"}) {
        const std::string now = readFile(where / name);
        EXPECT_TRUE(now == saved) << name << ": " << now.size() << " bytes, not the "
                                  << saved.size() << " saved";
    }
    EXPECT_EQ(fs::hard_link_count(where / "FONT.FNT"), 2u);
}

// A font shared through an access control list and marked with extended
// attributes keeps them through a save, as getfacl and getfattr show them.
// One the saving user may not set (a file capability, for a user other than
// the super-user) is named in a note on standard error, and the save
// completes.
TEST_F(FileFaults, ASaveKeepsTheFontsAccessControlListAndExtendedAttributes) {
    const fs::path font = fonts / "FONT.FNT";
    const std::string quoted = "'" + font.string() + "'";
    const std::string old = readFile(sources / "SMALL.FNT");
    const std::vector<std::string> save = {"F5", source("large"), "Enter",
                                           "F6", "\"font\"",      "Enter"};
    writeFile(font, old);
    ASSERT_EQ(commandOutput("setfacl -m u:1000:rw,g::--- " + quoted), "");
    ASSERT_EQ(commandOutput("setfattr -n user.origin -v 'drawn by hand' " + quoted), "");
    const std::string acl = commandOutput("getfacl -n " + quoted);
    const std::string attributes = commandOutput("getfattr --absolute-names -d -m - " + quoted);
    ASSERT_NE(acl.find("user:1000:rw-"), std::string::npos) << acl;
    const Outcome run = replay(save);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_GT(fs::file_size(font), old.size()) << "the new font";
    EXPECT_EQ(commandOutput("getfacl -n " + quoted), acl);
    EXPECT_EQ(commandOutput("getfattr --absolute-names -d -m - " + quoted), attributes);

    fs::remove(font);
    writeFile(font, old);
    fs::permissions(font, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    ASSERT_EQ(commandOutput("setfattr -n user.origin -v 'drawn by hand' " + quoted), "");
    ASSERT_EQ(commandOutput("setfattr -n security.capability -v "
                            "0x0000000200200000000000000000000000000000 " +
                            quoted),
              "");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(fonts, fs::perms::all);
    std::vector<std::string> args = {"-C", fonts.string()};
    args.insert(args.end(), save.begin(), save.end());
    const Outcome limited = runReplay(args, dir / "stderr.txt", [] {
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(100);
    });
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, "note: " + font.string() +
                               ": the extended attribute security.capability was not kept "
                               "(Operation not permitted)\n");
    EXPECT_GT(fs::file_size(font), old.size()) << "the new font";
    EXPECT_EQ(commandOutput("getfattr --absolute-names -d -m - " + quoted),
              "# file: " + font.string() + "\nuser.origin=\"drawn by hand\"\n\n");
}

// The runner killed at random moments while it loads fonts and saves them
// over one font file again and again: afterwards the file is always exactly
// one of the fonts saved, beside it there is never more than one new file
// left behind, and the next save that completes removes that one.
// FONTED_KILLS sets the number of kills (200).
TEST_F(FileFaults, AKillAtAnyMomentLeavesTheOldOrTheNewFont) {
    // Two fonts of the same length, so that neither leaves surplus bytes
    // after the other.
    writeFile(sources / "ONE.FNT", fontBytes("one", std::vector<int>(124, 200), 3));
    writeFile(sources / "TWO.FNT", fontBytes("two", std::vector<int>(124, 200), 4));
    const std::vector<std::string> saveOne = {"F5", source("one"), "Enter",
                                              "F6", "\"font\"",    "Enter"};
    const std::vector<std::string> saveTwo = {"F5", source("two"), "Enter",
                                              "F6", "\"font\"",    "Enter"};
    ASSERT_EQ(replay(saveOne).status, 0);
    const std::string one = readFile(fonts / "FONT.FNT");
    ASSERT_EQ(replay(saveTwo).status, 0);
    const std::string two = readFile(fonts / "FONT.FNT");
    ASSERT_NE(one, two);
    ASSERT_EQ(one.size(), two.size());

    std::vector<std::string> args = {"-C", fonts.string()};
    for (int i = 0; i < 4; ++i) {
        args.insert(args.end(), saveOne.begin(), saveOne.end());
        args.insert(args.end(), saveTwo.begin(), saveTwo.end());
    }
    // How long a whole run takes, the quickest of three (one run slowed by
    // the other tests of the suite would spread the kills past most runs'
    // end): the kills fall within it.
    long whole = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(runReplay(args, dir / "stderr.txt").status, 0);
        const long took = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count());
        whole = attempt == 0 ? took : std::min(whole, took);
    }

    const char* wanted = std::getenv("FONTED_KILLS");
    const int kills = wanted != nullptr ? std::atoi(wanted) : 200;
    std::mt19937 random(1331);
    std::uniform_int_distribution<long> delay(0, std::max<long>(whole, 1000));
    int leftovers = 0, unfinished = 0;
    for (int round = 0; round < kills; ++round) {
        writeFile(fonts / "FONT.FNT", one);
        const pid_t child = startReplay(args, dir / "stderr.txt");
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        unfinished += WIFSIGNALED(status) ? 1 : 0;
        const std::string now = readFile(fonts / "FONT.FNT");
        ASSERT_TRUE(now == one || now == two)
            << "kill " << round << ": the font file is neither font (" << now.size() << " bytes)";
        // A killed save may leave its new file behind: nothing but that, and
        // however many kills there were, one at most.
        int beside = 0;
        for (const auto& entry : fs::directory_iterator(fonts)) {
            const std::string file = entry.path().filename().string();
            if (file == "FONT.FNT") continue;
            ASSERT_TRUE(file.starts_with(".fonted-") && file.ends_with(".tmp")) << file;
            ++beside;
        }
        ASSERT_LE(beside, 1) << "kill " << round;
        leftovers += beside;
    }
    std::cout << kills << " kills, " << unfinished << " during the run, " << leftovers
              << " found a new file left behind; a whole run takes " << whole << " us\n";
    EXPECT_GT(unfinished, kills / 4) << "the kills should land inside the runs";

    // The next save that completes leaves nothing beside the font.
    ASSERT_EQ(replay(saveTwo).status, 0);
    EXPECT_EQ(readFile(fonts / "FONT.FNT"), two);
    EXPECT_EQ(snapshot(fonts), (std::map<std::string, std::string>{{"FONT.FNT", two}}));
}

} // namespace
} // namespace fonted::testing
