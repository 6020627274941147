// fonted-replay as a user runs it: arguments and key files in; exit status,
// standard error and output files out. Every test works in a fresh temporary
// directory and runs the binary as a child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/Palette.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int status = -1; // exit status, or -1 when the child did not exit normally
    std::string err;
    long peakKiB = 0; // the child's largest resident size
};

class ReplayCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters in place, so it needs a mutable
        // string, and `dir` can be set only after it succeeds. A failed assertion here makes
        // GoogleTest skip the test body.
        std::string pattern = (fs::path(::testing::TempDir()) / "fonted-replay-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed removal cannot fail a test
        // that has passed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the runner with the arguments, in `cwd` (the test directory when
    // empty), with standard output and error captured.
    Result run(const std::vector<std::string>& args, const fs::path& cwd = {}) {
        const fs::path errPath = dir / "stderr.txt";
        const fs::path outPath = dir / "stdout.txt";
        std::vector<char*> argv;
        std::string binary = FONTED_REPLAY_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string where = (cwd.empty() ? dir : cwd).string();

        const pid_t child = fork();
        if (child == 0) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0 ||
                chdir(where.c_str()) != 0)
                _exit(127);
            execv(argv[0], argv.data());
            _exit(127);
        }
        Result result;
        int status = 0;
        struct rusage usage {};
        if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.peakKiB = usage.ru_maxrss;
        result.err = readFile(errPath);
        out = readFile(outPath);
        return result;
    }

    // Parses the file afresh on each call. json::parse throws on an empty text, so a state file
    // that was not written fails the test instead of looking like an empty state.
    json state(const fs::path& path) { return json::parse(readFile(path)); }

    fs::path dir;
    std::string out; // standard output of the last run
};

TEST_F(ReplayCli, UsageErrorsExitTwoAndRunNothing) {
    // Key files that are not key scripts: a pipe and a device, which are
    // never read from (/dev/zero would never end), one larger than 64 MiB
    // (a sparse file), and one with a NUL byte in it.
    ASSERT_EQ(mkfifo((dir / "pipe.keys").c_str(), 0644), 0);
    writeFile(dir / "big.keys", "");
    fs::resize_file(dir / "big.keys", (std::uintmax_t{64} << 20) + 1);
    writeFile(dir / "nul.keys", std::string("+ \0 +", 5));
    const std::vector<std::vector<std::string>> cases = {
        {"+", "Bogus"},
        {"Code:0"},
        {"Code:256"},
        {"Scan:-1"},
        {"Scan:x"},
        {"\"open"},
        {"--no-such-option"},
        {"-q", "+"},
        {"--keys", "missing.keys", "+"},
        {"--keys", "."},
        {"--state"},
        {"--keys", "/dev/zero"},
        {"--keys", "pipe.keys"},
        {"--keys", "big.keys"},
        {"--keys", "nul.keys"},
        {"Wheel:-2147483648"},
        {"Click:-2147483648,5"},
        {"Drag:0,0,1,-2147483648"},
        {"Click:99999999999999999999,0"},
    };
    for (std::vector<std::string> args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        args.insert(args.begin(), {"--state", "s.json", "--indices", "i.bin"});
        const Result result = run(args);
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_FALSE(result.err.empty()) << shown;
        EXPECT_FALSE(fs::exists(dir / "s.json")) << shown;
        EXPECT_FALSE(fs::exists(dir / "i.bin")) << shown;
    }
    // A bad key token is named in the message.
    for (const std::string token : {"Bogus", "Code:256", "Scan:x"})
        EXPECT_NE(run({"+", token}).err.find(token), std::string::npos) << token;
    EXPECT_NE(run({"--keys", "missing.keys"}).err.find("missing.keys"), std::string::npos);
    EXPECT_NE(run({"--keys", "/dev/zero"}).err.find("not a regular file"), std::string::npos);
    EXPECT_NE(run({"--keys", "big.keys"}).err.find("64 MiB"), std::string::npos);
    EXPECT_NE(run({"--keys", "nul.keys"}).err.find("NUL"), std::string::npos);
}

TEST_F(ReplayCli, ABadTokenIsQuotedShortAndWithoutControlCodes) {
    // A quoted token left open runs to the end of the file: here 1 MiB of
    // text behind an escape sequence that would clear the terminal.
    writeFile(dir / "open.keys", "+ \"\x1b[2J" + std::string(1 << 20, 'a'));
    const Result result = run({"--keys", "open.keys"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "fonted-replay: unknown key token: \"\\x1b[2J" + std::string(75, 'a') +
                              "... (1048581 bytes in all)\n");
}

// Each pointer token is turned into its events as the editor reaches it, so
// that a long key file of drags takes no more memory than a short one.
TEST_F(ReplayCli, MemoryDoesNotGrowWithTheDragsOfTheKeyFile) {
    std::string drags;
    for (int i = 0; i < 32000; ++i) drags += "Drag:0,0,319,199\n";
    writeFile(dir / "drags.keys", drags);
    writeFile(dir / "one.keys", "Drag:0,0,319,199\n");
    const Result one = run({"--keys", "one.keys"});
    const Result many = run({"--keys", "drags.keys"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(many.status, 0) << many.err;
    // Every one of the 10 million moves through the screen at once would
    // take 200 MB; the file is 544 kB.
    EXPECT_LT(many.peakKiB - one.peakKiB, 16 * 1024) << one.peakKiB << " kB for one drag";
}

TEST_F(ReplayCli, HelpDocumentsTheExitStatuses) {
    const Result result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    // Help goes to standard output, so the text is looked for in `out`, not in result.err.
    EXPECT_NE(out.find("--screen"), std::string::npos);
    EXPECT_NE(out.find("1 a file error happened during the run"), std::string::npos);
    EXPECT_NE(out.find("3 an output could not be written"), std::string::npos);
}

TEST_F(ReplayCli, VersionIsTheProjectVersionAndRunsNothing) {
    const Result result = run({"--version", "--state", "s.json"});
    EXPECT_EQ(result.status, 0);
    // The literals are joined at compile time, so FONTED_VERSION must expand to a string literal.
    // The comparison is exact and allows no extra line.
    EXPECT_EQ(out, "fonted-replay " FONTED_VERSION "\n");
    EXPECT_FALSE(fs::exists(dir / "s.json"));
}

TEST_F(ReplayCli, PlusAndMinusAreKeys) {
    struct Case {
        std::vector<std::string> keys;
        int currentGlyph;
    };
    // The glyph number starts at -1. The first case goes 0, 1, 2, 1. In the second, "-" at -1
    // changes nothing and "+" gives 0; in the third, "-" stops at 0.
    const std::vector<Case> cases = {
        {{"+", "+", "+", "-"}, 1},
        {{"-", "+"}, 0},
        {{"+", "-", "-"}, 0},
        {{"--", "+", "+"}, 1}, // "--" only ends the options
    };
    for (const Case& c : cases) {
        // The options come before the keys because the last case contains "--", after which
        // "--state" would no longer be taken as an option.
        std::vector<std::string> args = {"--state", "s.json"};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        ASSERT_EQ(run(args).status, 0);
        EXPECT_EQ(state(dir / "s.json")["currentGlyph"], c.currentGlyph) << c.keys.size();
    }
}

TEST_F(ReplayCli, KeysFileComesFirstWithCommentsAndQuotedText) {
    // Four "+" from the file (one inside quotes, next to a typed '#', which
    // the command loop ignores), then the argument "-".
    writeFile(dir / "script.keys", "# steps through the glyphs\n"
                                   "+ + # + + + + not keys\n"
                                   "\"#+\" +\n");
    // From -1, the four "+" lead to 3 and the "-" back to 2. Had the argument come first, the "-"
    // would have had no effect and the result would be 3, so the value also proves the order.
    ASSERT_EQ(run({"--keys", "script.keys", "--state", "s.json", "-"}).status, 0);
    EXPECT_EQ(state(dir / "s.json")["currentGlyph"], 2);
}

TEST_F(ReplayCli, IndicesAreTheEditorsScreen) {
    ASSERT_EQ(run({"--indices", "i.bin", "+"}).status, 0);
    const std::string bytes = readFile(dir / "i.bin");
    // One byte per pixel, 320 x 200 = 64,000. This must be an assertion, since std::equal below
    // walks the editor's pixels for as many bytes as the file holds.
    ASSERT_EQ(bytes.size(), 64000u);
    // The same key run inside the test process through the harness gives the reference screen.
    const EditorRun expected = runKeys("+");
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.end(), expected.screen().pixels.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    // Every index must be a 16-colour one, and more than one must occur, so a blank screen cannot
    // pass. The cast matters where char is signed.
    std::set<int> colours;
    for (char c : bytes) colours.insert(static_cast<std::uint8_t>(c));
    EXPECT_LE(*colours.rbegin(), 15);
    EXPECT_GT(colours.size(), 1u);
}

TEST_F(ReplayCli, StateHoldsEveryFieldInRange) {
    // Three states of one key sequence: the main screen, edit mode just entered, and edit mode
    // with half a byte typed.
    ASSERT_EQ(run({"--state", "main.json", "+"}).status, 0);
    ASSERT_EQ(run({"--state", "edit.json", "+", "F4"}).status, 0);
    ASSERT_EQ(run({"--state", "digit.json", "+", "F4", "4"}).status, 0);

    const json main = state(dir / "main.json");
    for (const char* field : {"currentGlyph", "otherGlyph", "renderSuppressed", "xOffset",
                              "yOffset", "mirrorX", "mirrorY", "GlyphTable", "PointList",
                              "CommandList", "FontHeader", "textCursor", "textColour", "ended"})
        EXPECT_TRUE(main.contains(field)) << field;
    // The two edit fields are left out on the main screen rather than written with a dummy value.
    EXPECT_FALSE(main.contains("editCursor"));
    EXPECT_FALSE(main.contains("nibblePhase"));
    EXPECT_EQ(main["currentGlyph"], 0);
    EXPECT_EQ(main["otherGlyph"], 0);
    EXPECT_TRUE(main["renderSuppressed"].is_boolean());
    for (const char* real : {"xOffset", "yOffset", "mirrorX", "mirrorY"})
        EXPECT_TRUE(main[real].is_number()) << real;
    ASSERT_EQ(main["GlyphTable"].size(), 125u);
    for (const json& record : main["GlyphTable"]) {
        // Assertions rather than expectations, so that the first bad slot ends the test instead of
        // up to 31,375 slots each reporting. The limits are those of a signed 16-bit integer.
        ASSERT_EQ(record.size(), 251u);
        for (const json& slot : record) {
            ASSERT_TRUE(slot.is_number_integer());
            ASSERT_GE(slot.get<int>(), -32768);
            ASSERT_LE(slot.get<int>(), 32767);
        }
    }
    EXPECT_EQ(main["PointList"]["X"].size(), 101u);
    EXPECT_EQ(main["PointList"]["Y"].size(), 101u);
    EXPECT_EQ(main["CommandList"].size(), 251u);
    EXPECT_EQ(main["FontHeader"].size(), 511u);
    // Row and column count from 1, not from 0.
    const int row = main["textCursor"]["row"];
    const int column = main["textCursor"]["column"];
    EXPECT_TRUE(row >= 1 && row <= 25) << row;
    EXPECT_TRUE(column >= 1 && column <= 40) << column;
    const int colour = main["textColour"];
    EXPECT_TRUE(colour >= 0 && colour <= 15) << colour;
    // "keys" means that the run stopped because the keys ran out; leaving the editor gives "exit".
    EXPECT_EQ(main["ended"], "keys");

    const json edit = state(dir / "edit.json");
    EXPECT_EQ(edit["editCursor"], 1);
    EXPECT_EQ(edit["nibblePhase"], "high");
    // A single digit fills the high half of a byte, so the low half is expected next.
    EXPECT_EQ(state(dir / "digit.json")["nibblePhase"], "low");
}

// Counts the UTF-8 characters of a line.
std::size_t characters(const std::string& line) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted. The bytes E2 96 88 therefore
    // count as one character: only E2 does not give 0x80 under the mask.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

TEST_F(ReplayCli, TextIsTwentyFiveLinesOfForty) {
    ASSERT_EQ(run({"--text", "t.txt", "Esc"}).status, 0);
    const std::string text = readFile(dir / "t.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Collects just the lines that end in a line feed. `start` finishes one past the last line
    // feed, so it equals the text's size only if nothing follows it, which the next check relies
    // on.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line has no line feed";
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) EXPECT_EQ(characters(line), 40u) << line;
    // The prompt that Esc brings up is on the tenth line. substr counts bytes, so this also
    // expects nine single-byte characters before it.
    EXPECT_EQ(lines[9].substr(9, 11), "Exit (Y/N)?");
}

struct Png {
    png_uint_32 width = 0, height = 0, format = 0, colourMapEntries = 0;
    std::vector<png_byte> rgb;
    std::vector<std::string> chunks;
};

Png readPng(const fs::path& path) {
    Png png;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    png.width = image.width;
    png.height = image.height;
    png.format = image.format;
    png.colourMapEntries = image.colormap_entries;
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) png.rgb.clear();
    // The chunk types, in file order.
    const std::string bytes = readFile(path);
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const auto b = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        };
        const std::uint32_t length = b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
        png.chunks.push_back(bytes.substr(at + 4, 4));
        at += 12 + length;
    }
    return png;
}

TEST_F(ReplayCli, ScreenPngShowsTheDisplayedColours) {
    ASSERT_EQ(run({"--screen", "s.png", "--indices", "i.bin", "+", "F4"}).status, 0);
    const Png png = readPng(dir / "s.png");
    ASSERT_EQ(png.width, 320u);
    ASSERT_EQ(png.height, 200u);
    // The 16 colours as a palette, each pixel its index in 4 bits.
    EXPECT_EQ(png.format, static_cast<png_uint_32>(PNG_FORMAT_RGB_COLORMAP));
    EXPECT_EQ(png.colourMapEntries, 16u);
    const std::string bytes = readFile(dir / "s.png");
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 4) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "colour type";
    ASSERT_EQ(png.rgb.size(), 320u * 200u * 3u);
    // Nothing but the image: no time or text chunks.
    std::set<std::string> kinds(png.chunks.begin(), png.chunks.end());
    EXPECT_EQ(kinds, (std::set<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));

    const std::string indices = readFile(dir / "i.bin");
    ASSERT_EQ(indices.size(), 64000u);
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int index = static_cast<std::uint8_t>(indices[i]);
        // Colour 0 is shown as cyan once the editor has started.
        const std::uint32_t expected = index == 0 ? 0x00AAAA : Palette[index];
        const std::uint32_t actual = std::uint32_t{png.rgb[3 * i]} << 16 |
                                     std::uint32_t{png.rgb[3 * i + 1]} << 8 | png.rgb[3 * i + 2];
        ASSERT_EQ(actual, expected) << "pixel " << i % 320 << "," << i / 320;
        seen.insert(actual);
    }
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(ReplayCli, SameInputsGiveTheSameBytes) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const std::vector<std::string> keys = {"+", "+", "F4", "4", "1", "Right", "Right", "Esc", "-"};
    for (const char* sub : {"a", "b"}) {
        std::vector<std::string> args = {"--screen", "s.png", "--indices", "i.bin",
                                         "--text",   "t.txt", "--state",   "s.json"};
        args.insert(args.end(), keys.begin(), keys.end());
        // Both runs use identical arguments and differ only in their working directory, so
        // relative output names keep them apart.
        ASSERT_EQ(run(args, dir / sub).status, 0);
    }
    for (const char* file : {"s.png", "i.bin", "t.txt", "s.json"}) {
        const std::string a = readFile(dir / "a" / file);
        // Without this, two missing files would both read as empty and compare equal.
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, readFile(dir / "b" / file)) << file;
    }
}

TEST_F(ReplayCli, AFileErrorIsReportedAndTheRunGoesOn) {
    // A directory takes the place of the font file: the typed name "sub" becomes SUB.FNT, which
    // then cannot be opened as a file.
    fs::create_directories(dir / "fonts" / "SUB.FNT");
    const std::vector<std::string> failing = {"-C",    "fonts", "--state", "s.json", "--text",
                                              "t.txt", "F5",    "\"sub\"", "Enter"};
    Result result = run(failing);
    EXPECT_EQ(result.status, 1);
    // The message is compared whole, trailing space included. The same text must also appear on
    // the editor's screen.
    EXPECT_EQ(result.err, "Error 75  at pgm-ctr: 10 \n");
    EXPECT_NE(readFile(dir / "t.txt").find("Error 75  at pgm-ctr: 10 "), std::string::npos);
    EXPECT_EQ(state(dir / "s.json")["ended"], "keys");
    EXPECT_EQ(state(dir / "s.json")["fileErrors"], json::parse(R"([{"error":75,"place":10}])"));

    // A key ends the report; the keys after it are the editor's again, and
    // a second error is reported after the first.
    std::vector<std::string> more = failing;
    // The first "+" is used up by ending the report, so only the second moves the glyph from -1 to
    // 0. F6 then fails because directory "no" does not exist, Space ends that report, and Esc with
    // "y" leaves the editor.
    more.insert(more.end(), {"+", "+", "F6", "\"no/x\"", "Enter", "Space", "Esc", "y"});
    result = run(more);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error 75  at pgm-ctr: 10 \nError 76  at pgm-ctr: 20 \n");
    const json ended = state(dir / "s.json");
    EXPECT_EQ(ended["ended"], "exit");
    EXPECT_EQ(ended["currentGlyph"], 0);
    EXPECT_EQ(ended["fileErrors"],
              json::parse(R"([{"error":75,"place":10},{"error":76,"place":20}])"));

    // A run without a file error exits 0 and lists none.
    result = run({"-C", "fonts", "--state", "s.json", "F5", "\"ok\"", "Enter"});
    // The font "ok" does not exist yet, which is not an error: loading creates it.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(state(dir / "s.json")["fileErrors"], json::array());
}

TEST_F(ReplayCli, WorkingDirectoryTakesTheTypedNames) {
    fs::create_directories(dir / "fonts");
    fs::create_directories(dir / "elsewhere");
    const fs::path fonts = dir / "fonts";
    // Loading a font that does not exist creates it empty; saving writes
    // another. Both land in the working directory, none where the runner runs.
    const Result result =
        run({"-C", fonts.string(), "F5", "\"mine\"", "Enter", "F6", "\"copy\"", "Enter"},
            dir / "elsewhere");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(fonts / "MINE.FNT"));
    EXPECT_TRUE(fs::is_regular_file(fonts / "COPY.FNT"));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST_F(ReplayCli, KeysLeftAfterTheEndAreCounted) {
    Result result = run({"--state", "s.json", "Esc", "y", "+", "+", "+"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("3 keys not read"), std::string::npos) << result.err;
    EXPECT_EQ(state(dir / "s.json")["ended"], "exit");
    EXPECT_EQ(state(dir / "s.json")["currentGlyph"], -1);

    result = run({"Esc", "Y", "+"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("1 key not read"), std::string::npos) << result.err;

    result = run({"+", "+"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");

    result = run({"Esc", "y", "+", "Click:1,1", "Drag:1,1,9,9", "Wheel:3"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("1 key and 3 pointer actions not read"), std::string::npos)
        << result.err;
    result = run({"Esc", "y", "Wheel:-1"});
    EXPECT_NE(result.err.find(": 1 pointer action not read"), std::string::npos) << result.err;
    // The end comes in the middle of a quoted text; the drag after it is
    // counted once, whatever its length.
    result = run({"Esc", "\"yab\"", "Drag:0,0,319,199", "Wheel:0"});
    EXPECT_NE(result.err.find(": 2 keys and 1 pointer action not read"), std::string::npos)
        << result.err;
}

TEST_F(ReplayCli, PointerTokensGiveTheOutputsOfTheirKeys) {
    // Glyph 66 typed in: a move to (32, 32) and a line to (128, 128); its
    // points are drawn at pixels (210, 24) and (258, 72).
    const std::vector<std::string> glyph = {
        "F1", "\"66\"", "Enter", "F4", "\"40602020218080E0\"", "Backspace", "Esc"};
    // The screen and the state, but for the undo history, which takes the
    // keys of the drag together.
    struct Outputs {
        std::string screen;
        json state;
    };
    // Both runs start from the same typed glyph and write to files named after `name`, so the
    // second does not overwrite the first.
    auto outputs = [&](std::vector<std::string> tokens, const std::string& name) {
        std::vector<std::string> args = {"--indices", name + ".bin", "--state", name + ".json"};
        args.insert(args.end(), glyph.begin(), glyph.end());
        args.insert(args.end(), tokens.begin(), tokens.end());
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return Outputs{readFile(dir / (name + ".bin")), state(dir / (name + ".json"))};
    };
    // One pixel is two glyph units: 96 units between the points span 48 pixels. The drag goes 20
    // pixels left and 20 down, so 128 - 40 = 88 (0x58) and 128 + 40 = 168 (0xA8), the bytes typed
    // in the other run.
    Outputs pointed = outputs({"Drag:258,72,238,92", "Click:27,0", "Wheel:2"}, "pointer");
    // Home puts the cursor on slot 1 and five Rights on slot 6, where the end point's x byte lies,
    // followed by y in slot 7. The last Home and Right leave the cursor on slot 2, as the click
    // does.
    Outputs typed = outputs({"F4", "Home", "Right", "Right", "Right", "Right", "Right", "\"58A8\"",
                             "R", "Home", "Right"},
                            "keys");
    EXPECT_EQ(pointed.screen, typed.screen);
    // The drag's 40 moves are one step; the two bytes typed are two.
    EXPECT_EQ(pointed.state["undoSteps"], typed.state["undoSteps"].get<int>() - 1);
    // The step counts differ by design and have been checked above; they are removed so that the
    // remaining state can be compared as a whole.
    pointed.state.erase("undoSteps");
    typed.state.erase("undoSteps");
    EXPECT_EQ(pointed.state, typed.state);
    // The wheel gave nothing in edit mode; the drag moved the point.
    EXPECT_EQ(pointed.state["GlyphTable"][34][6], 0x58);
    EXPECT_EQ(pointed.state["GlyphTable"][34][7], 0xA8);
    EXPECT_EQ(pointed.state["editCursor"], 2);
}

TEST_F(ReplayCli, ADragIsOneUndoStep) {
    // Glyph 66 typed in, its last byte taken off, then its end point dragged
    // from the main screen, through the grid and off it.
    const std::vector<std::string> typed = {"F1", "\"66\"", "Enter", "F4", "\"40602020218080E0\"",
                                            "Esc"};
    // Replays the full token list in a new process and returns the record of glyph 66, at index 66
    // - 32 = 34, with the number of undo steps. Nothing carries over between calls, so each list
    // must contain the whole history.
    auto glyphAfter = [&](std::vector<std::string> tokens, const std::string& name) {
        std::vector<std::string> args = {"--state", name + ".json"};
        args.insert(args.end(), tokens.begin(), tokens.end());
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        const json got = state(dir / (name + ".json"));
        return std::make_pair(got["GlyphTable"][34], got["undoSteps"].get<int>());
    };
    std::vector<std::string> shortened = typed;
    // Inserted before the final Esc, so that Backspace still acts in edit mode.
    shortened.insert(shortened.end() - 1, "Backspace");
    std::vector<std::string> dragged = shortened;
    dragged.push_back("Drag:258,72,300,160");
    const auto [before, stepsBefore] = glyphAfter(shortened, "before");
    const auto [moved, stepsMoved] = glyphAfter(dragged, "dragged");
    EXPECT_NE(moved, before);
    EXPECT_EQ(stepsMoved, stepsBefore + 1);

    // One Ctrl+Z puts the point back where it was before the press; one more
    // takes back the change before the drag.
    dragged.push_back("Ctrl+Z");
    EXPECT_EQ(glyphAfter(dragged, "undone").first, before);
    dragged.push_back("Ctrl+Z");
    // The first undo takes back the drag and the second the Backspace, which gives the glyph as
    // typed.
    EXPECT_EQ(glyphAfter(dragged, "undone2").first, glyphAfter(typed, "typed").first);
    // Ctrl+Y makes the whole drag again.
    dragged.insert(dragged.end(), {"Ctrl+Y", "Ctrl+Y"});
    // After two undos the first Ctrl+Y repeats the Backspace and the second the drag.
    EXPECT_EQ(glyphAfter(dragged, "redone").first, moved);

    // A drag there and a drag back are a step each.
    std::vector<std::string> there = shortened;
    // The second drag must start at x 270, where the first one left the point, or it would not
    // pick the point up again.
    there.insert(there.end(), {"Drag:258,72,270,72", "Drag:270,72,258,72"});
    const auto [back, stepsBack] = glyphAfter(there, "there");
    EXPECT_EQ(back, before);
    EXPECT_EQ(stepsBack, stepsBefore + 2);
}

TEST_F(ReplayCli, UndoAndCloseTokensAndTheHistoryInTheState) {
    // A byte typed into glyph 65, undone: one step to redo, nothing unsaved.
    const std::vector<std::string> edit = {"F1", "\"65\"", "Enter", "F4", "4", "0", "Esc"};
    std::vector<std::string> args = {"--state", "undone.json"};
    args.insert(args.end(), edit.begin(), edit.end());
    // With the edit undone, Close ends the run at once without a question, which leaves the "+"
    // unread.
    args.insert(args.end(), {"Ctrl+Z", "Close", "+"});
    Result result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("1 key not read"), std::string::npos) << result.err;
    const json undone = state(dir / "undone.json");
    EXPECT_EQ(undone["ended"], "exit");
    EXPECT_EQ(undone["undoSteps"], 0);
    EXPECT_EQ(undone["redoSteps"], 1);
    EXPECT_EQ(undone["unsavedChanges"], false);
    EXPECT_EQ(undone["GlyphTable"][33][1], 0);

    // Redone with the key code: the change is unsaved, so a close asks first.
    args = {"--state", "redone.json"};
    args.insert(args.end(), edit.begin(), edit.end());
    // Close is the last token, so its question stays unanswered and the run ends as "keys", not
    // "exit".
    args.insert(args.end(), {"Ctrl+Z", "Code:25", "Close"});
    result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const json redone = state(dir / "redone.json");
    EXPECT_EQ(redone["ended"], "keys");
    // The digits 4 and 0 together make the byte 0x40 and count as a single step.
    EXPECT_EQ(redone["undoSteps"], 1);
    EXPECT_EQ(redone["unsavedChanges"], true);
    EXPECT_EQ(redone["GlyphTable"][33][1], 0x40);
}

TEST_F(ReplayCli, AnOutputThatCannotBeWrittenExitsThree) {
    // The runner does not create the missing directories; the run itself succeeds, and status 3
    // reports the failed output.
    const Result result = run({"--state", "no/such/dir/s.json", "--indices", "i.bin", "+"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("no/such/dir/s.json"), std::string::npos) << result.err;
    // The outputs that can be written still are.
    EXPECT_EQ(fs::file_size(dir / "i.bin"), 64000u);
}

} // namespace
} // namespace fonted::testing
