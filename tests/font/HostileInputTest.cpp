// Inputs that are not what they claim to be: every command ends with a clear
// message and a non-zero status, never a crash, and leaves no output file
// (nor a temporary one) behind; an older file at the output path stays.
#include <sys/wait.h>

#include <cstdlib>

#include "FontToolSupport.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// Feeds the tool broken files, missing paths and wrong arguments, and checks status, message and
// folder contents after each run. The table of cases drives one parameterised test: it writes the
// input, runs the command towards OUT and compares the folder's listing with the one taken before.
// The tests after it cover paths and usage errors, then start the built program itself, and end
// with the help and version output. Status 1 stands for input or output that fails and 2 for a
// command line that is wrong.
struct Hostile {
    const char* what;
    const char* command;
    // The extension matters for the export cases, where .fnt is a single font file and .fntset a
    // set.
    const char* inputName;
    // A std::string and not a C string, since some inputs hold zero bytes.
    std::string input;
    const char* message; // part of the message on standard error
};

// Joins the fixture's temporary folder and tool runner with the table's parameter.
class HostileInput : public FontToolTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileInput, FailsClearlyAndWritesNothing) {
    const Hostile& h = GetParam();
    writeFile(at(h.inputName), h.input);
    // Taken after the input is written, so the listing holds it and must be the same once the
    // command has failed.
    const std::vector<std::string> before = listing(dir);
    const ToolRun run = runTool({h.command, at(h.inputName), at("OUT")});
    // Exactly 1, not merely non-zero: a 2 would mean that the command line was refused and the
    // input never looked at.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("fonted-font: "), std::string::npos) << run.err;
    // Only a part of the message is compared, enough to show that the command failed for the
    // reason the case is about.
    EXPECT_NE(run.err.find(h.message), std::string::npos) << run.err;
    EXPECT_EQ(listing(dir), before) << "no output and no temporary file";

    // An older file at the output path is left as it was.
    writeFile(at("OUT"), "older");
    // A command that cleared the output first and removed it on failure would pass the listing
    // check above; here it would lose the older file.
    EXPECT_EQ(runTool({h.command, at(h.inputName), at("OUT")}).status, 1);
    EXPECT_EQ(readFile(at("OUT")), "older");
}

// Leaves both elements open, so a case can add its own font-face or glyphs and then the closing
// tags. The advance given for the whole font spares the glyphs one of their own.
const std::string SvgStart = "<svg xmlns='http://www.w3.org/2000/svg'><font horiz-adv-x='500'>";
// Pastes the attributes in as they are, so they must use single or double quotes correctly
// themselves. The glyph is always 'A', which is why messages about it name U+0041.
std::string svgGlyph(const std::string& attributes) {
    return SvgStart + "<glyph unicode='A' " + attributes + "/></font></svg>";
}

// A set file of one font file and its characters.
std::string fontSet(const std::string& file, const std::string& characters) {
    // `characters` is a JSON object put in as it stands, and `file` is not escaped, so it must
    // hold no quote or backslash. With GONE.FNT and {"65": "A"} the one entry reads {"file":
    // "GONE.FNT", "characters": {"65": "A"}}.
    return R"({"format": "fonted-font-set", "version": 1, "fonts": [{"file": ")" + file +
           R"(", "characters": )" + characters + "}]}";
}

// In the Hershey record "    1  3JZRFRT" the count 3 covers the pairs JZ, RF and RT, so 9 runs
// past the end and 2 leaves characters over. The binary inputs give their length, 10 and 17,
// because a plain literal would end at its first zero byte. The set cases with bad codes name
// GONE.FNT, which does not exist, so they pass only if the fault in the characters is reported all
// the same. Codes 31 and 156 are the nearest ones outside 32 to 155.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInput,
    ::testing::Values(
        Hostile{"empty .jhf", "import-hershey", "in.jhf", "", "no glyph records"},
        Hostile{"blank lines only", "import-hershey", "in.jhf", "\n  \n\n", "no glyph records"},
        Hostile{"a count that is no number", "import-hershey", "in.jhf",
                "    1  3JZRFRT\n    2 x3JZRFRT\n", "line 2"},
        Hostile{"a record cut short", "import-hershey", "in.jhf", "    1  9JZRFRT\n",
                "ends inside"},
        Hostile{"a record longer than its count", "import-hershey", "in.jhf", "    1  2JZRFRT\n",
                "more characters"},
        Hostile{"a zero count", "import-hershey", "in.jhf", "    1  0\n", "at least 1"},
        Hostile{"a control character", "import-hershey", "in.jhf", "    1  3JZR\x01RT\n",
                "outside the coordinate range"},
        Hostile{"a lone space that is not a pen-up", "import-hershey", "in.jhf", "    1  3JZ XRT\n",
                "pen-up"},
        Hostile{"binary junk", "import-hershey", "in.jhf", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                "broken glyph record"},
        Hostile{"empty .svg", "import-svgfont", "in.svg", "", "not well-formed XML"},
        Hostile{"malformed XML", "import-svgfont", "in.svg", "<svg><font><glyph unicode='A'></svg>",
                "not well-formed XML"},
        Hostile{"no font", "import-svgfont", "in.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>",
                "no <font>"},
        Hostile{"no glyph for any code", "import-svgfont", "in.svg",
                SvgStart + "<glyph unicode='&#x263A;' d='M 0 0 L 1 1'/></font></svg>",
                "no glyph for any of the codes"},
        Hostile{"broken path data", "import-svgfont", "in.svg", svgGlyph("d='M 0 0 L 5'"),
                "U+0041"},
        Hostile{"an unknown path command", "import-svgfont", "in.svg", svgGlyph("d='M 0 0 R 5 5'"),
                "unexpected 'R'"},
        Hostile{"huge coordinates", "import-svgfont", "in.svg", svgGlyph("d='M 0 0 L 1e300 5'"),
                "out of range"},
        Hostile{"NaN coordinates", "import-svgfont", "in.svg", svgGlyph("d='M 0 0 L NaN 5'"),
                "U+0041"},
        Hostile{"an advance that is no number", "import-svgfont", "in.svg",
                svgGlyph("horiz-adv-x='wide' d='M 0 0 L 1 1'"), "horiz-adv-x"},
        Hostile{"an infinite ascent", "import-svgfont", "in.svg",
                SvgStart + "<font-face ascent='1e999'/><glyph unicode='A'/></font></svg>",
                "ascent"},
        Hostile{"empty .lff", "import-lff", "in.lff", "", "no glyph for the codes 32 to 155"},
        Hostile{"a header and no glyph", "import-lff", "in.lff",
                "# Format: LibreCAD Font 1\n# Name: x\n# LetterSpacing: 3\n", "draws anything"},
        Hostile{"nothing but broken numbers", "import-lff", "in.lff",
                "[0041] A\n1,x;2,3\n--1,2\n1e999,1\n[0042] B\n,\n", "line 4"},
        Hostile{"a loop of references", "import-lff", "in.lff",
                "[0041] A\nC0042\n[0042] B\nC0043\n[0043] C\nC0041\n", "refers back"},
        Hostile{"references to missing glyphs", "import-lff", "in.lff",
                "[0041] A\nC0099\n[0042] B\nCxyz\n", "does not have"},
        Hostile{"huge coordinates", "import-lff", "in.lff", "[0041] A\n0,0;1000001,0\n",
                "within a million units"},
        Hostile{"binary garbage", "import-lff", "in.lff",
                std::string("\x89PNG\r\n\x1a\n\0\0[\xff]\n\x01,\x02", 17), "draws anything"},
        Hostile{"a font file with no glyphs", "export-svgfont", "in.fnt", "", "no glyphs"},
        Hostile{"a font file with no glyphs, .lff", "export-lff", "in.fnt", "", "no glyphs"},
        Hostile{"a font file with no glyphs, .jhf", "export-hershey", "in.fnt", "", "no glyphs"},
        Hostile{"a font file with no glyphs, specimen", "specimen", "in.fnt",
                std::string(300, '\0'), "no glyphs"},
        Hostile{"a set that is no JSON", "export-svgfont", "in.fntset",
                "{\"format\": ", "not a font set: not JSON"},
        Hostile{"a set of another format", "export-svgfont", "in.fntset",
                R"({"format": "other", "version": 1, "fonts": []})", "\"format\" is not"},
        Hostile{"a set of a later version", "export-lff", "in.fntset",
                R"({"format": "fonted-font-set", "version": 2, "fonts": []})", "version 2"},
        Hostile{"a set nested deeply", "export-lff", "in.fntset",
                std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
        Hostile{"a set's font above its folder", "export-svgfont", "in.fntset",
                fontSet("../in.FNT", "{}"), "not a plain file name"},
        Hostile{"a set's font at an absolute path", "export-hershey", "in.fntset",
                fontSet("/etc/passwd", "{}"), "not a plain file name"},
        Hostile{"a set's font in a folder", "export-lff", "in.fntset", fontSet("sub/X.FNT", "{}"),
                "not a plain file name"},
        Hostile{"a set's missing font file", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"65": "A"})"), "cannot read"},
        Hostile{"a set's code below the codes", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"31": "A"})"), "code 31 is not a code from 32 to 155"},
        Hostile{"a set's code beyond the codes", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"156": "A"})"), "code 156 is not"},
        Hostile{"a set's code that is no number", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"065": "A"})"), "code 065 is not"},
        Hostile{"a set's code of two characters", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"65": "AB"})"), "does not hold one character"},
        Hostile{"a set's character twice", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"65": "A", "66": "A"})"), "U+0041 is held by another"},
        Hostile{"a set's code twice", "export-svgfont", "in.fntset",
                fontSet("GONE.FNT", R"({"65": "A", "65": "B"})"), "\"65\" is given twice"}),
    FONTED_CASE_NAMES(what));

// The .jhf file is a good one of a single record, so the imports below can fail only because of
// their output path.
TEST_F(FontToolTest, MissingInputsAndUnwritableOutputsFail) {
    writeFile(at("in.jhf"), "    1  3JZRFRT\n");
    // A missing font file is not created by reading it.
    ToolRun run = runTool({"info", at("missing.fnt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.fnt"), std::string::npos);
    EXPECT_FALSE(fs::exists(at("missing.fnt")));
    // Both spellings are looked for, since on a case-sensitive file system a file made under the
    // upper-case name would be missed by the check above.
    EXPECT_FALSE(fs::exists(at("MISSING.FNT")));
    // A directory is no font file, and no output either.
    fs::create_directory(dir / "sub");
    EXPECT_EQ(runTool({"info", at("sub")}).status, 1);
    // The output path is an existing folder, which must be neither replaced nor filled.
    EXPECT_EQ(runTool({"import-hershey", at("in.jhf"), at("sub")}).status, 1);
    // The parent folder does not exist and must not be made; the listing below would show it.
    EXPECT_EQ(runTool({"import-hershey", at("in.jhf"), at("nowhere/OUT.FNT")}).status, 1);
    EXPECT_EQ(listing(dir / "sub"), std::vector<std::string>{});
    // Just the two entries the test made itself: no font file, no folder "nowhere" and no
    // temporary file from the failed writes.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"in.jhf", "sub"}));
    // Usage errors: no command, an unknown one, a missing argument.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"convert", at("in.jhf")},
                                                 {"import-hershey", at("in.jhf")},
                                                 {"svg", at("in.jhf"), at("x.svg")}}) {
        // 2 sets a wrong command line apart from a file that fails, which gives 1. The input
        // exists in each case that names one, so the arguments alone are at fault.
        EXPECT_EQ(runTool(args).status, 2);
    }
    // Usage errors touch no files, so x.svg is not there either.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"in.jhf", "sub"}));
}

// Goes through the shell to the built binary, so that the exit status and standard error are those
// a caller of the program sees.
TEST_F(FontToolTest, TheProgramItselfExitsWithTheStatusAndMessage) {
    writeFile(at("in.jhf"), "    1  3JZRFRT\n    2 99JZ\n");
    // Single quotes round each path keep spaces in the temporary folder's name from splitting it;
    // a path with a single quote in it would still break the command.
    const std::string command = std::string("'") + FONTED_FONT_BINARY + "' import-hershey '" +
                                at("in.jhf") + "' '" + at("OUT.FNT") + "' 2>'" + at("err.txt") +
                                "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only if the process ended by itself and not by a signal, so the
    // test stops here otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Compares the whole of standard error, so a second message or a stray warning fails as well.
    EXPECT_EQ(readFile(at("err.txt")), "fonted-font: " + at("in.jhf") +
                                           ": line 2: broken glyph record: the file ends inside "
                                           "the record\n");
    EXPECT_FALSE(fs::exists(at("OUT.FNT")));
}

TEST_F(FontToolTest, HelpListsTheCommands) {
    const ToolRun run = runTool({"--help"});
    // Asking for help is not an error: the status is 0 and the text goes to standard output.
    EXPECT_EQ(run.status, 0);
    for (const char* command : {"import-hershey", "import-svgfont", "import-lff", "export-svgfont",
                                "export-lff", "export-hershey", "specimen", "svg", "info"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

TEST_F(FontToolTest, VersionIsTheProjectVersion) {
    const ToolRun run = runTool({"--version"});
    EXPECT_EQ(run.status, 0);
    // The version macro has to be a string literal, as it is joined to its neighbours when
    // compiled. The full output is compared, so nothing may come before or after this one line.
    EXPECT_EQ(run.out, "fonted-font " FONTED_VERSION "\n");
}

} // namespace
} // namespace fonted::font::testing
