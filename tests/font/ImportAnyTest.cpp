// import: each input's format told from its content, several inputs into a
// folder, every note naming its input; info and the import-NAME commands
// naming the format of a file they do not read, and the command that does.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FontToolSupport.h"
#include "app/font/formats/Recognise.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// import-NAME's notes as import gives them: each names the input first,
// once.
std::vector<std::string> namedNotes(const std::string& err, const std::string& input) {
    // Each line of err must start with this 13-character prefix. It is cut by length and not
    // compared, and a line shorter than the prefix makes substr throw.
    const std::string tool = "fonted-font: ";
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(err)) {
        const std::string note = line.substr(tool.size());
        // A note that already starts with its input stays as it is, any other gets the input put
        // in: for a.jhf, "fonted-font: X" becomes "fonted-font: a.jhf: X". Adding it without the
        // check would name the input twice.
        lines.push_back(tool + (note.starts_with(input + ": ") ? note : input + ": " + note));
    }
    return lines;
}

struct TestSet {
    const char* command;
    fs::path folder;
    const char* extension;
};

// The order counts: InfoOfEveryTestFontNamesItsFormat picks the sets by index and pairs 0, 1 and 2
// with the Hershey, SVG and LFF words.
const TestSet TestSets[] = {{"import-hershey", HersheyFonts, ".jhf"},
                            {"import-svgfont", SvgFonts, ".svg"},
                            {"import-lff", LffFonts, ".lff"}};

using ImportAny = FontToolTest;

// The import-NAME command of each set gives the reference. The same source then goes through
// import twice, alone and together with its whole set, and both results must equal the reference
// byte for byte.
TEST_F(ImportAny, EveryTestFontGivesTheFontFileOfItsNamedImportAloneAndWithTheOthers) {
    int fonts = 0;
    for (const TestSet& set : TestSets) {
        const std::vector<fs::path> sources = filesIn(set.folder, set.extension);
        // A set that is not installed is passed over, so the others are still tested. The test is
        // skipped only when all of them are empty.
        if (sources.empty()) continue;
        const fs::path named = dir / "named", folder = dir / (std::string("all") + set.extension);
        fs::create_directories(named);
        fs::create_directories(folder);
        std::vector<std::string> all{"import"};
        for (const fs::path& source : sources) {
            ++fonts;
            // The reference files are named the way --out-dir names its output, stem in capitals
            // and then .FNT, so that the two folders can be compared name by name.
            const std::string name = upper(source.stem().string()) + ".FNT";
            const ToolRun byName = runTool({set.command, source.string(), (named / name).string()});
            ASSERT_EQ(byName.status, 0) << source << byName.err;
            // ANY.FNT is written anew for each source. The status is asserted before the file is
            // read, since after a failed run the font of the previous source could still be there.
            const ToolRun any = runTool({"import", source.string(), at("ANY.FNT")});
            ASSERT_EQ(any.status, 0) << source << any.err;
            // The stored name comes from the input and not from the output path, so the two files
            // are equal although they are called differently.
            EXPECT_EQ(readFile(at("ANY.FNT")), readFile(named / name)) << source;
            EXPECT_EQ(linesOf(any.err), namedNotes(byName.err, source.string())) << source;
            all.push_back(source.string());
        }
        // All of the set in one run: each into the folder, named in capitals.
        all.insert(all.end(), {"--out-dir", folder.string()});
        const ToolRun run = runTool(all);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const fs::path& source : sources) {
            const std::string name = upper(source.stem().string()) + ".FNT";
            EXPECT_EQ(readFile(folder / name), readFile(named / name)) << source;
        }
        // The loop above reads only the names it expects. Comparing the listings also finds a file
        // too many in the folder.
        EXPECT_EQ(listing(folder), listing(named)) << set.extension;
        // The reference folder is shared by the sets. Left in place, the files of this set would
        // show up in the next set's listing and make it differ.
        fs::remove_all(named);
    }
    if (fonts == 0) GTEST_SKIP() << "none of the test sets is here";
}

// Two records, each with a number in five columns, a count of pairs in three, then the pairs. The
// first pair holds the left and right bounds, and " R" in the second record lifts the pen.
const std::string PairJhf = "    1  3JZRFRT\n    2  6NVPRTR RRPRT\n";
const std::string SmallSvgFont =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>\n"
    "<font horiz-adv-x=\"400\"><font-face units-per-em=\"1000\"/>\n"
    "<glyph unicode=\"A\" d=\"M 0 0 L 150 400 L 300 0\"/>\n</font></defs></svg>\n";
const std::string SmallLff = "# Name: small\n# LetterSpacing: 3\n[0041] A\n0,0;4,9;8,0\n";

TEST_F(ImportAny, AFailingInputIsReportedAndTheOthersAreStillImported) {
    fs::create_directories(dir / "in" / "again");
    fs::create_directory(dir / "out");
    writeFile(dir / "in" / "pair.jhf", PairJhf);
    writeFile(dir / "in" / "broken.jhf", "    1  3JZRFRT\n    2 99JZ\n");
    writeFile(dir / "in" / "small.svg", SmallSvgFont);
    writeFile(dir / "in" / "words.txt", "no font here\n");
    writeFile(dir / "in" / "again" / "PAIR.lff", SmallLff); // the output of pair.jhf again
    writeFile(dir / "in" / "small.lff", SmallLff);
    const std::string in = (dir / "in").string() + "/";
    // The order of the inputs decides the result: of two inputs with the same output name the
    // first keeps it. So pair.jhf comes before again/PAIR.lff and small.svg before small.lff, and
    // the notes are expected in this order too.
    const ToolRun run = runTool({"import", in + "pair.jhf", in + "broken.jhf", in + "missing.jhf",
                                 in + "small.svg", in + "words.txt", in + "again/PAIR.lff",
                                 in + "small.lff", "--out-dir", at("out")});
    // One failed input is enough for status 1, even though two fonts were written.
    EXPECT_EQ(run.status, 1);
    // Nothing of the failed inputs, not even a temporary file.
    EXPECT_EQ(listing(dir / "out"), (std::vector<std::string>{"PAIR.FNT", "SMALL.FNT"}));
    const std::vector<std::string> written = linesOf(run.out);
    ASSERT_EQ(written.size(), 2u) << run.out;
    // The 22 bytes are 8 for the first glyph and 14 for the second, which has more points and a
    // pen lift.
    EXPECT_EQ(written[0], at("out") + "/PAIR.FNT: 2 glyphs, 22 glyph bytes");
    EXPECT_TRUE(written[1].starts_with(at("out") + "/SMALL.FNT: 1 glyphs, ")) << written[1];
    // small.lff's font file is small.svg's, so it is not written either.
    const std::string tool = "fonted-font: ";
    EXPECT_EQ(linesOf(run.err),
              (std::vector<std::string>{
                  tool + in +
                      "broken.jhf: line 2: broken glyph record: the file ends inside the "
                      "record",
                  tool + in + "missing.jhf: cannot read " + in +
                      "missing.jhf: No such file or "
                      "directory",
                  tool + in +
                      "words.txt: cannot import: it looks like text of no format the "
                      "tool reads",
                  tool + in + "again/PAIR.lff: not imported: its font file " + at("out") +
                      "/PAIR.FNT is that of " + in + "pair.jhf",
                  tool + in + "small.lff: not imported: its font file " + at("out") +
                      "/SMALL.FNT is that of " + in + "small.svg"}));
    // The length of the name is at position 4 and the name starts at 5. It keeps the small letters
    // of the input, while the file name is in capitals.
    EXPECT_EQ(readFile(at("out/SMALL.FNT")).substr(5, 5), "small");
}

TEST_F(ImportAny, OneInputTakesItsOutputAndName) {
    writeFile(at("pair.jhf"), PairJhf);
    ASSERT_EQ(runTool({"import", at("pair.jhf"), at("named.fnt"), "--name", "Pair"}).status, 0);
    ASSERT_EQ(runTool({"import-hershey", at("pair.jhf"), at("B.FNT"), "--name", "Pair"}).status, 0);
    EXPECT_EQ(readFile(at("named.fnt")), readFile(at("B.FNT")));

    // A font file is written again as the editor loads and saves it: its
    // glyphs and name kept, four zero leading bytes.
    std::string file = readFile(at("B.FNT"));
    // Changes one of the four leading bytes, and the next line adds bytes behind the last glyph.
    // Neither belongs to the font, so import has to give B.FNT again. The extension .bin gives no
    // hint of the format.
    file[0] = 7;
    file += "bytes after the last glyph";
    writeFile(at("other.bin"), file);
    ASSERT_EQ(runTool({"import", at("other.bin"), at("C.FNT")}).status, 0);
    // Equal bytes also mean that the name is still "Pair": for a font file the default is its
    // stored name, not the base name "other".
    EXPECT_EQ(readFile(at("C.FNT")), readFile(at("B.FNT")));
    ASSERT_EQ(runTool({"import", at("other.bin"), at("D.FNT"), "--name", "Renamed"}).status, 0);
    EXPECT_EQ(readGlyphs(dir, "D"), readGlyphs(dir, "B"));
    // The length byte 7, then the seven letters. The hex escape ends at R because that is no hex
    // digit; a name starting with a digit or with A to F would be read as part of it.
    EXPECT_EQ(readFile(at("D.FNT")).substr(4, 8), "\x07Renamed");
}

TEST_F(ImportAny, UsageAndFolderErrorsWriteNothing) {
    writeFile(at("pair.jhf"), PairJhf);
    writeFile(at("small.svg"), SmallSvgFont);
    // In turn: no output, several inputs without a folder, one name for two inputs, no input, an
    // empty folder name. Where a folder is given it is the test's own, so a file written by
    // mistake appears in the listing at the end.
    const std::vector<std::vector<std::string>> usage = {
        {"import", at("pair.jhf")},
        {"import", at("pair.jhf"), at("small.svg"), at("OUT.FNT")},
        {"import", at("pair.jhf"), at("small.svg"), "--out-dir", dir.string(), "--name", "X"},
        {"import", "--out-dir", dir.string()},
        {"import", at("pair.jhf"), "--out-dir", ""}};
    for (const std::vector<std::string>& args : usage)
        EXPECT_EQ(runTool(args).status, 2) << args.size();
    // The command line is well formed here and only the folder is wrong, which gives status 1 and
    // not the 2 of a usage error.
    const ToolRun notAFolder =
        runTool({"import", at("pair.jhf"), at("small.svg"), "--out-dir", at("pair.jhf")});
    EXPECT_EQ(notAFolder.status, 1);
    EXPECT_EQ(notAFolder.err, "fonted-font: cannot write " + at("pair.jhf") + ": not a folder\n");
    // The input as its own output.
    EXPECT_EQ(runTool({"import", at("small.svg"), at("small.svg")}).status, 1);
    EXPECT_EQ(readFile(at("small.svg")), SmallSvgFont);
    // Checked last, so that it covers every run above.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"pair.jhf", "small.svg"}));
}

// ---- Files that are not what a command reads ------------------------------

// 1000 bytes of a fixed random sequence.
std::string randomBytes() {
    // The standard fixes the output of mt19937 for a given seed, but not that of the
    // distributions. Taking the low byte directly gives the same content with every library and on
    // every call.
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

// The content is a std::string because some cases contain zero bytes, which would end a C string
// early.
struct OtherFile {
    const char* what;
    std::string content;
    const char* looksLike; // what info says after "not a font file: "
};

// These words are shared: info puts them after "not a font file: ", the import commands after
// their own beginning, so both tests expect the same wording.
const char* const HersheyWords =
    "it looks like a Hershey font (.jhf), which import-hershey (or import) reads";
const char* const LffWords = "it looks like an .lff font, which import-lff (or import) reads";
const char* const SvgFontWords =
    "it looks like an SVG font, which import-svgfont (or import) reads";

class InfoOfOtherFiles : public FontToolTest, public ::testing::WithParamInterface<OtherFile> {};

// The file is called just "file", without an extension, so the answer can rest only on the
// content.
TEST_P(InfoOfOtherFiles, NamesWhatTheyLookLike) {
    writeFile(at("file"), GetParam().content);
    const ToolRun run = runTool({"info", at("file")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "fonted-font: " + at("file") + ": not a font file: " + GetParam().looksLike + "\n");
}

// Several cases are near misses. The picture has the word font in an attribute and in its text but
// no font element, the shell script has [0041] but not at the start of a line, and 254 zero bytes
// are one short of a header with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Info, InfoOfOtherFiles,
    ::testing::Values(
        OtherFile{"jhf", PairJhf, HersheyWords},
        OtherFile{"jhf after blank lines", "\n  \r\n" + PairJhf, HersheyWords},
        OtherFile{"lff", SmallLff, LffWords},
        OtherFile{"lff of glyphs only", "[0041] A\n0,0;4,9\n", LffWords},
        OtherFile{"SVG font", SmallSvgFont, SvgFontWords},
        OtherFile{"SVG font after a mark, a comment and a document type",
                  "\xEF\xBB\xBF<?xml version='1.0'?><!-- <font> --><!DOCTYPE svg>\n"
                  "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:font/></svg:svg>",
                  SvgFontWords},
        OtherFile{"SVG picture",
                  "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
                  "<path d=\"M 0 0 L 10 10\"/><text font-family=\"x\">font</text></svg>\n",
                  "it looks like an SVG picture with no font in it, which no command reads"},
        OtherFile{"random bytes", randomBytes(),
                  "it looks like binary data of no format the tool reads"},
        OtherFile{"a header cut short", std::string(254, '\0'),
                  "it looks like binary data of no format the tool reads"},
        OtherFile{"other text", "#!/bin/sh\necho [0041]\n",
                  "it looks like text of no format the tool reads"},
        OtherFile{"empty", "", "it is empty"}),
    FONTED_CASE_NAMES(what));

TEST_F(FontToolTest, InfoOfEveryTestFontNamesItsFormat) {
    const std::pair<TestSet, const char*> sets[] = {
        {TestSets[0], HersheyWords}, {TestSets[1], SvgFontWords}, {TestSets[2], LffWords}};
    int fonts = 0;
    for (const auto& [set, words] : sets)
        for (const fs::path& source : filesIn(set.folder, set.extension)) {
            ++fonts;
            const ToolRun run = runTool({"info", source.string()});
            EXPECT_EQ(run.status, 1) << source;
            EXPECT_EQ(run.err,
                      "fonted-font: " + source.string() + ": not a font file: " + words + "\n");
        }
    if (fonts == 0) GTEST_SKIP() << "none of the test sets is here";
}

// Here the error includes its beginning, which depends on the command: import-NAME says which font
// the file is not, import says that it cannot import.
struct Mistake {
    const char* what;
    const char* command;
    std::string content;
    std::string error; // after "fonted-font: PATH: "
};

class ImportOfAnotherFormat : public FontToolTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(ImportOfAnotherFormat, NamesTheFormatAndTheCommandAndWritesNothing) {
    writeFile(at("in"), GetParam().content);
    const ToolRun run = runTool({GetParam().command, at("in"), at("OUT.FNT")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fonted-font: " + at("in") + ": " + GetParam().error + "\n");
    // The format must be refused before an output file is left behind.
    EXPECT_FALSE(fs::exists(at("OUT.FNT")));
}

// A header and nothing more: four leading bytes, the length 1, the name "F" and 250 zero bytes.
// That makes 256, which is 255 plus the length of the name.
std::string fontFile() {
    std::string bytes(4, '\0');
    bytes += '\x01';
    bytes += 'F';
    bytes += std::string(250, '\0');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Imports, ImportOfAnotherFormat,
    ::testing::Values(
        Mistake{"lff of jhf", "import-lff", PairJhf,
                std::string("not an .lff font: ") + HersheyWords},
        Mistake{"svgfont of jhf", "import-svgfont", PairJhf,
                std::string("not an SVG font: ") + HersheyWords},
        Mistake{"hershey of lff", "import-hershey", SmallLff,
                std::string("not a Hershey font (.jhf): ") + LffWords},
        Mistake{"hershey of SVG font", "import-hershey", SmallSvgFont,
                std::string("not a Hershey font (.jhf): ") + SvgFontWords},
        Mistake{"lff of a font file", "import-lff", fontFile(),
                "not an .lff font: it looks like a font file (.FNT), which info, specimen, svg, "
                "import and the export commands read"},
        Mistake{"import of an SVG picture", "import",
                "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 0 0 L 1 1\"/></svg>",
                "cannot import: it looks like an SVG picture with no font in it, which no "
                "command reads"},
        Mistake{"import of an empty file", "import", "", "cannot import: it is empty"},
        Mistake{"import of random bytes", "import", randomBytes(),
                "cannot import: it looks like binary data of no format the tool reads"}),
    FONTED_CASE_NAMES(what));

// ---- The recogniser itself -----------------------------------------------

TEST(Recognise, TellsFontFilesFromOtherBinaryData) {
    // The tool's own font file, one cut short and one of a foreign program
    // with leading bytes and a name: all font files.
    auto table = std::make_unique<GlyphTable>();
    // The glyph goes into the table first, because the header is built from the table.
    putGlyph(*table, 65, glyph(20, {{96, 10, 10}, {33, 10, 200}}));
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, "Name", *table);
    const std::vector<std::uint8_t> saved = serialiseFontFile(*table, *header);
    const std::string file(saved.begin(), saved.end());
    EXPECT_EQ(recogniseContent(file).kind, ContentKind::FontFile);
    // The three missing bytes belong to the glyph data. The header is still complete, and that is
    // enough to recognise a font file.
    EXPECT_EQ(recogniseContent(file.substr(0, file.size() - 3)).kind, ContentKind::FontFile);
    // The four leading bytes may hold any of these values; the kind does not depend on their being
    // zero.
    EXPECT_EQ(recogniseContent(std::string{1, 2, 3, 4} + file.substr(4)).kind,
              ContentKind::FontFile);
    // A control byte in the name, a first offset entry that is not 0, a
    // header shorter than its name says: not font files.
    std::string controlInName = file;
    // The name takes positions 5 to 8, so this replaces the "a" of "Name".
    controlInName[6] = '\n';
    EXPECT_EQ(recogniseContent(controlInName).kind, ContentKind::Binary);
    std::string firstEntry = file;
    // Five bytes come before the name and four are the name, so the entries start at position 9.
    // Position 10 is the second byte of the first entry.
    firstEntry[5 + 4 + 1] = 1;
    EXPECT_EQ(recogniseContent(firstEntry).kind, ContentKind::Binary);
    // With a name of four letters the header takes 255 + 4 = 259 bytes. These 258 are one too few.
    EXPECT_EQ(recogniseContent(file.substr(0, 255 + 3)).kind, ContentKind::Binary);
    // The header of a picture: its name has control bytes.
    EXPECT_EQ(
        recogniseContent(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(600, '\0'))
            .kind,
        ContentKind::Binary);
}

} // namespace
} // namespace fonted::font::testing
