// The tool's outputs: never over the input, through a link to the file it
// names, with the permission bits of the file replaced, and nothing left
// behind when the write fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "FontToolSupport.h"
#include "support/Processes.h"

namespace fonted::font::testing {
namespace {

using fonted::testing::asNobody;
using fonted::testing::commandOutput;
using fonted::testing::inChild;

// One glyph record that import-hershey accepts, so a failing run below fails over its output and
// not its input.
const std::string Hershey = "    1  3JZRFRT\n";

TEST_F(FontToolTest, AnOutputThatNamesTheInputIsRefused) {
    writeFile(at("in.jhf"), Hershey);
    fs::create_symlink("in.jhf", dir / "link.jhf");
    // A hard link has no target to resolve: in.jhf and same.jhf are two names of one file, so
    // comparing resolved paths would not catch this pair.
    fs::create_hard_link(dir / "in.jhf", dir / "same.jhf");
    // Four bytes end before the name length at position 5, so the refusal expected below cannot
    // depend on the input being a readable font.
    writeFile(at("font.fnt"), "font");
    fs::create_symlink("font.fnt", dir / "font-link.fnt");
    const std::vector<std::string> before = listing(dir);
    struct Case {
        std::string command, input, output;
    } cases[] = {
        {"import-hershey", "in.jhf", "in.jhf"},     {"import-hershey", "in.jhf", "link.jhf"},
        {"import-hershey", "link.jhf", "same.jhf"}, {"export-svgfont", "font-link.fnt", "font.fnt"},
        {"specimen", "font.fnt", "font-link.fnt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.input + " " + c.output);
        const ToolRun run = runTool({c.command, at(c.input), at(c.output)});
        EXPECT_EQ(run.status, 1);
        // The whole message is compared: both paths appear as given on the command line, not as
        // the links resolve.
        EXPECT_EQ(run.err, "fonted-font: cannot write " + at(c.output) + ": it is the input file " +
                               at(c.input) + "\n");
    }
    EXPECT_EQ(readFile(at("in.jhf")), Hershey);
    EXPECT_EQ(readFile(at("font.fnt")), "font");
    EXPECT_EQ(listing(dir), before);
}

TEST_F(FontToolTest, ALinkAtTheOutputIsFollowedAndStays) {
    writeFile(at("in.jhf"), Hershey);
    fs::create_directory(dir / "fonts");
    writeFile(dir / "fonts" / "OUT.FNT", "older");
    fs::create_symlink("fonts/OUT.FNT", dir / "OUT.FNT");
    // The target is relative to the link's own directory, and the run has to create it there.
    fs::create_symlink("fonts/NEW.FNT", dir / "NEW.FNT"); // to a file not there yet
    for (const char* output : {"OUT.FNT", "NEW.FNT"}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(runTool({"import-hershey", at("in.jhf"), at(output)}).status, 0);
        // is_symlink looks at the link itself, so a file renamed over the link would fail here.
        EXPECT_TRUE(fs::is_symlink(dir / output));
        EXPECT_EQ(readFile(at(output)).substr(0, 4), std::string(4, '\0')) << "a font file";
    }
    EXPECT_EQ(listing(dir / "fonts"), (std::vector<std::string>{"NEW.FNT", "OUT.FNT"}));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"NEW.FNT", "OUT.FNT", "fonts", "in.jhf"}));
}

TEST_F(FontToolTest, AReplacedOutputKeepsItsPermissionBits) {
    writeFile(at("in.jhf"), Hershey);
    // Modes 0600 and 0755: no single default mode for new files could satisfy both rounds.
    for (const fs::perms perms :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        writeFile(at("OUT.FNT"), "older");
        fs::permissions(at("OUT.FNT"), perms);
        EXPECT_EQ(runTool({"import-hershey", at("in.jhf"), at("OUT.FNT")}).status, 0);
        // Without this, a run that wrote nothing would pass the permission check too.
        EXPECT_NE(readFile(at("OUT.FNT")), "older");
        EXPECT_EQ(fs::status(at("OUT.FNT")).permissions(), perms);
    }
}

// An output shared through an access control list and marked with extended
// attributes keeps them, as getfacl and getfattr show them, for each kind of
// output, and one without a list does not take its directory's default.
// One the writing user may not set (a file capability, for a user other than
// the super-user) is named in a note, and the output is written.
TEST_F(FontToolTest, AReplacedOutputKeepsItsAccessControlListAndExtendedAttributes) {
    writeFile(at("in.jhf"), Hershey);
    ASSERT_EQ(runTool({"import-hershey", at("in.jhf"), at("IN.FNT")}).status, 0);
    const std::string quoted = "'" + at("OUT") + "'";
    const std::vector<std::vector<std::string>> commands = {
        {"import-hershey", at("in.jhf"), at("OUT")},
        {"export-svgfont", at("IN.FNT"), at("OUT")},
        {"specimen", at("IN.FNT"), at("OUT")},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        fs::remove(at("OUT"));
        writeFile(at("OUT"), "older");
        ASSERT_EQ(commandOutput("setfacl -m u:1000:rw,g::--- " + quoted), "");
        ASSERT_EQ(commandOutput("setfattr -n user.origin -v 'drawn by hand' " + quoted), "");
        const std::string acl = commandOutput("getfacl -n " + quoted);
        const std::string attributes = commandOutput("getfattr --absolute-names -d -m - " + quoted);
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(readFile(at("OUT")), "older");
        EXPECT_EQ(commandOutput("getfacl -n " + quoted), acl);
        EXPECT_EQ(commandOutput("getfattr --absolute-names -d -m - " + quoted), attributes);
    }

    // An output without a list of its own does not take the default list of
    // its directory.
    fs::create_directory(dir / "shared");
    const std::string shared = "'" + at("shared/OUT") + "'";
    writeFile(at("shared/OUT"), "older");
    ASSERT_EQ(commandOutput("setfacl -d -m u:1000:rw '" + at("shared") + "'"), "");
    const std::string plain = commandOutput("getfacl -n " + shared);
    EXPECT_EQ(runTool({"import-hershey", at("in.jhf"), at("shared/OUT")}).status, 0);
    EXPECT_EQ(commandOutput("getfacl -n " + shared), plain);

    fs::remove(at("OUT"));
    writeFile(at("OUT"), "older");
    fs::permissions(at("OUT"), fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::group_write |
                                   fs::perms::others_read | fs::perms::others_write);
    ASSERT_EQ(commandOutput("setfattr -n user.origin -v 'drawn by hand' " + quoted), "");
    ASSERT_EQ(commandOutput("setfattr -n security.capability -v "
                            "0x0000000200200000000000000000000000000000 " +
                            quoted),
              "");
    fs::permissions(dir, fs::perms::all);
    const std::string note = "fonted-font: " + at("OUT") +
                             ": the extended attribute security.capability was not kept "
                             "(Operation not permitted)\n";
    EXPECT_EQ(asNobody([&] {
                  const ToolRun run = runTool(commands[0]);
                  return run.status == 0 && run.err == note ? 0 : 101;
              }),
              0);
    EXPECT_NE(readFile(at("OUT")), "older");
    EXPECT_EQ(commandOutput("getfattr --absolute-names -d -m - " + quoted),
              "# file: " + at("OUT") + "\nuser.origin=\"drawn by hand\"\n\n");
}

// Past a file-size limit the output cannot be written: the older file stays
// and the temporary file is gone. Run in a child, which takes the limit.
TEST_F(FontToolTest, AWriteThatFailsLeavesTheOlderFileAndNothingElse) {
    writeFile(at("in.jhf"), Hershey);
    writeFile(at("OUT.FNT"), "older");
    const std::vector<std::string> before = listing(dir);
    const int status = inChild([&] {
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
        // tool can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The font would take 265 bytes: 255 besides name and glyphs, 2 for the name "in" and 8
        // for the glyph. The write therefore crosses the limit of 100.
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        const ToolRun run = runTool({"import-hershey", at("in.jhf"), at("OUT.FNT")});
        // 100 and 101 keep a failed setup and a missing message apart from the tool's own status
        // 1.
        return run.err.find("cannot write " + at("OUT.FNT")) != std::string::npos ? run.status
                                                                                  : 101;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(at("OUT.FNT")), "older");
    EXPECT_EQ(listing(dir), before);
}

// The program itself past a file-size limit: the signal that limit sends
// does not end it, so the write fails, is reported, and leaves nothing.
TEST_F(FontToolTest, TheProgramPastAFileSizeLimitReportsTheFailedWrite) {
    Glyphs glyphs;
    for (int code = 33; code <= 126; ++code)
        glyphs[code] = glyph(
            100, {{96, 10, 10},
                  {40, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170}});
    writeFont(at("IN.FNT"), glyphs);
    writeFile(at("out.svg"), "older");
    const std::vector<std::string> before = listing(dir);
    const std::string binary = FONTED_FONT_BINARY, in = at("IN.FNT"), out = at("out.svg");
    const int status = inChild([&] {
        const int err = open(at("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) return 100;
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{8192, 8192};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        execl(binary.c_str(), binary.c_str(), "export-svgfont", in.c_str(), out.c_str(), nullptr);
        return 100;
    });
    EXPECT_EQ(status, 1) << "-1: killed";
    EXPECT_EQ(readFile(at("err.txt")),
              "fonted-font: cannot write " + out + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(readFile(at("out.svg")), "older");
    fs::remove(at("err.txt"));
    EXPECT_EQ(listing(dir), before);
}

} // namespace
} // namespace fonted::font::testing
