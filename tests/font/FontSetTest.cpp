// Font sets: import --set keeps every character of a source in a set file
// and the font files it names; export, svg --text and info take the set
// file; the font's licence travels with it.
#include <map>
#include <set>

#include "MachineSupport.h"
#include "app/font/FontSet.h"
#include "app/font/outline/CharacterCodes.h"
#include "base/Utf8.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// Every character a set holds, with its glyph's bytes, from the first font
// of the set that has it.
std::map<char32_t, GlyphBytes> setGlyphs(const std::string& path) {
    const LoadedSet loaded = loadFontSet(path);
    std::map<char32_t, GlyphBytes> glyphs;
    for (std::size_t f = 0; f < loaded.set.fonts.size(); ++f)
        for (std::size_t k = 0; k < FileGlyphCount; ++k) {
            const char32_t character = loaded.set.fonts[f].characters[k];
            const GlyphRecord& record = (*loaded.tables[f])[k];
            if (character != 0 && record[0] > 0) glyphs.emplace(character, glyphBytes(record));
        }
    return glyphs;
}

// The characters of the glyph elements of an SVG font, or the [XXXX]
// headers of an .lff font.
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class SetOfTestFont : public FontToolTest {
  protected:
    void SetUp() override {
        FontToolTest::SetUp();
        if (!fs::exists(SvgFonts / "EMSAllure.svg") || !fs::exists(LffFonts / "romans.lff"))
            GTEST_SKIP() << "no EMSAllure.svg or romans.lff (make svg-fonts lff-fonts fetch them)";
    }
};

TEST_F(SetOfTestFont, AnSvgFontKeepsEveryCharacterAndItsLicence) {
    const std::string source = (SvgFonts / "EMSAllure.svg").string();
    ToolRun run = runTool({"import-svgfont", source, at("allure.fntset"), "--set"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listing(dir),
              (std::vector<std::string>{"ALLURE-2.FNT", "ALLURE.FNT", "allure.fntset"}));
    EXPECT_EQ(run.out, at("ALLURE.FNT") + ": 123 glyphs, 5853 glyph bytes\n" + at("ALLURE-2.FNT") +
                           ": 83 glyphs, 4654 glyph bytes\n" + at("allure.fntset") +
                           ": 2 fonts, 206 characters\n");
    const std::map<char32_t, GlyphBytes> glyphs = setGlyphs(at("allure.fntset"));
    EXPECT_EQ(glyphs.size(), 206u);
    for (char32_t character : std::u32string(U"áíóúñß–—“”€°"))
        EXPECT_EQ(glyphs.count(character), 1u) << static_cast<unsigned>(character);

    // Every character of the text is drawn: a, ñ, o and € (the space draws
    // nothing).
    run = runTool({"svg", at("allure.fntset"), at("text.svg"), "--text", "año €"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(countOf(readFile(at("text.svg")), "<path "), 4u);

    // The licence's text comes out in both formats that have a place for it.
    const std::string licence = "License:                 SIL Open Font License";
    ASSERT_EQ(runTool({"export-svgfont", at("allure.fntset"), at("out.svg")}).status, 0);
    const std::string svg = readFile(at("out.svg"));
    EXPECT_EQ(countOf(svg, "<glyph "), 206u);
    EXPECT_NE(svg.find("<metadata>\nFont name:               EMS Allure\n" + licence),
              std::string::npos)
        << svg.substr(0, 600);
    EXPECT_NE(svg.find("font-family=\"EMS Allure\""), std::string::npos);
    ASSERT_EQ(runTool({"export-lff", at("allure.fntset"), at("out.lff")}).status, 0);
    const std::string lff = readFile(at("out.lff"));
    EXPECT_NE(lff.find("# License-Text:      " + licence), std::string::npos) << lff.substr(0, 900);
    EXPECT_NE(lff.find("\n[20AC] €\n"), std::string::npos);

    run = runTool({"info", at("allure.fntset")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "set: \"EMS Allure\"\nlicense text: 8 lines\nfonts: 2\n"
                       "  ALLURE.FNT: 123 characters\n  ALLURE-2.FNT: 83 characters\n"
                       "characters: 206\n");
}

// import tells the formats apart and takes --set too, one set per input
// with --out-dir; the machine commands set a text in a set as svg does.
TEST_F(SetOfTestFont, ImportOfAnyFormatMakesSetsThatEveryTextCommandTakes) {
    const std::string allure = (SvgFonts / "EMSAllure.svg").string();
    const std::string romans = (LffFonts / "romans.lff").string();
    ToolRun run = runTool({"import", allure, romans, "--out-dir", dir.string(), "--set"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listing(dir),
              (std::vector<std::string>{"EMSALLURE-2.FNT", "EMSALLURE.FNT", "EMSALLURE.fntset",
                                        "ROMANS-2.FNT", "ROMANS.FNT", "ROMANS.fntset"}));
    EXPECT_EQ(setGlyphs(at("EMSALLURE.fntset")).size(), 206u);
    EXPECT_EQ(setGlyphs(at("ROMANS.fntset")).size(), 140u);

    for (const std::string command : {"dxf", "hpgl", "gcode"}) {
        run = runTool({command, at("EMSALLURE.fntset"), at("text." + command), "--text", "año €"});
        ASSERT_EQ(run.status, 0) << command << ": " << run.err;
        EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << command << ": " << run.err;
    }
    // A text written over one of the set's own font files would lose it.
    const std::string font = readFile(at("ROMANS-2.FNT"));
    for (const std::string command : {"svg", "dxf", "hpgl", "gcode"}) {
        run = runTool({command, at("ROMANS.fntset"), at("ROMANS-2.FNT"), "--text", "A"});
        EXPECT_EQ(run.status, 1) << command << ": " << run.err;
        EXPECT_EQ(readFile(at("ROMANS-2.FNT")), font) << command;
    }
    // A font file holds only its codes: there is nothing for --set to keep.
    run = runTool({"import", at("ROMANS.FNT"), at("again.fntset"), "--set"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(at("again.fntset")));
    EXPECT_EQ(runTool({"import", allure, at("allure.FNT"), "--set"}).status, 2);
}

// --cap-height goes by the set's capitals: an H 10 mm high in the picture
// and in the DXF; a text of characters from both of the set's fonts in DXF,
// as python3-ezdxf reads it, holds the picture's strokes in millimetres.
TEST_F(SetOfTestFont, ACapHeightSizesTheSetsCapitalsAndItsDxfReadsBack) {
    ASSERT_EQ(runTool({"import-svgfont", (SvgFonts / "EMSAllure.svg").string(), at("allure.fntset"),
                       "--set"})
                  .status,
              0);
    for (const std::string& text : {std::string("H"), std::string("Año € The Quick Fox")}) {
        SCOPED_TRACE(text);
        const std::vector<std::string> layout{"--text", text, "--cap-height", "10mm"};
        std::vector<std::string> svg{"svg", at("allure.fntset"), at("t.svg")};
        std::vector<std::string> dxf{"dxf", at("allure.fntset"), at("t.dxf")};
        svg.insert(svg.end(), layout.begin(), layout.end());
        dxf.insert(dxf.end(), layout.begin(), layout.end());
        ToolRun run = runTool(svg);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        run = runTool(dxf);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const DxfReadings read = readDxfs({at("t.dxf")}, at("read.log"));
        if (!read.skipped.empty()) GTEST_SKIP() << read.skipped;
        ASSERT_EQ(read.documents.size(), 1u);
        const nlohmann::json& document = read.documents[0];
        EXPECT_EQ(document["insunits"], 4);
        EXPECT_TRUE(document["errors"].empty()) << document["errors"];
        const std::vector<Stroke> picture = pictureStrokes(at("t.svg"));
        const std::vector<Stroke> strokes = dxfStrokes(document);
        expectSameStrokes(strokes, picture, 0.01 + 1e-6, true);
        if (text == "H") {
            for (const std::vector<Stroke>* drawn : {&picture, &strokes}) {
                const std::vector<double> box = boxOf(*drawn);
                EXPECT_NEAR(box[3] - box[1], 10, 0.05);
            }
        }
    }
}

TEST_F(SetOfTestFont, AnLffFontKeepsAllOfItsCharactersAndItsAuthors) {
    const std::string source = (LffFonts / "romans.lff").string();
    ASSERT_EQ(runTool({"import-lff", source, at("romans.fntset"), "--set"}).status, 0);
    // Its 139 glyphs, and the space a font without one is given.
    const std::map<char32_t, GlyphBytes> glyphs = setGlyphs(at("romans.fntset"));
    EXPECT_EQ(glyphs.size(), 140u);
    std::u32string headers;
    for (std::size_t at = 0; (at = readFile(source).find("\n[", at)) != std::string::npos; ++at)
        headers +=
            static_cast<char32_t>(std::stoul(readFile(source).substr(at + 2, 4), nullptr, 16));
    for (char32_t character : headers)
        EXPECT_EQ(glyphs.count(character), 1u) << static_cast<unsigned>(character);

    ASSERT_EQ(runTool({"export-lff", at("romans.fntset"), at("out.lff")}).status, 0);
    const std::string lff = readFile(at("out.lff"));
    EXPECT_EQ(countOf(lff, "\n["), 140u);
    EXPECT_NE(lff.find("# Name:              Roman Simplex\n"), std::string::npos);
    EXPECT_NE(lff.find("# Author:            Hershey fonts (basic latin)\n"
                       "# Author:            Rallaz <rallazz@gmail.com> (latin 1 & extended A)\n"
                       "# License:           public domain + GPL v2 or later\n"),
              std::string::npos)
        << lff.substr(0, 900);
    ASSERT_EQ(runTool({"export-svgfont", at("romans.fntset"), at("out.svg")}).status, 0);
    EXPECT_NE(readFile(at("out.svg")).find("License: public domain + GPL v2 or later\n"),
              std::string::npos);
}

TEST_F(SetOfTestFont, WithoutSetTheImportIsTheSetsFirstFontAndNamesWhatItLeftOut) {
    struct Case {
        const char* command;
        fs::path source;
        const char* note;
    };
    for (const Case& c :
         {Case{"import-svgfont", SvgFonts / "EMSAllure.svg", "83 characters beyond"},
          Case{"import-lff", LffFonts / "romans.lff", "36 characters beyond"}}) {
        const ToolRun plain = runTool({c.command, c.source.string(), at("PLAIN.FNT")});
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_NE(plain.err.find(c.source.string() + ": " + c.note +
                                 " the codes 32 to 155 left out (--set keeps them)\n"),
                  std::string::npos)
            << plain.err;
        ASSERT_EQ(runTool({c.command, c.source.string(), at("s.fntset"), "--set"}).status, 0);
        EXPECT_EQ(readFile(at("PLAIN.FNT")), readFile(at("S.FNT"))) << c.source;
    }
}

// The characters beyond the codes that a plain import names as left out are
// the ones a set import keeps: a glyph without lines, one whose first line
// is malformed but whose second reads, one that only refers to a glyph; not
// one whose lines all fail, nor one that refers to a character the font
// lacks.
TEST_F(FontToolTest, APlainLffImportCountsTheCharactersASetImportKeeps) {
    writeFile(at("few.lff"), "# Name: Few\n"
                             "[0041] A\n0,0;3,9;6,0\n"
                             "[0100]\n"
                             "[0101]\n1,x;2,2\n0,0;4,4\n"
                             "[0102]\n0,y\nz\n"
                             "[0103]\nC0041\n"
                             "[0104]\nC0105\n");
    const ToolRun plain = runTool({"import-lff", at("few.lff"), at("PLAIN.FNT")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find(": 3 characters beyond the codes 32 to 155 left out"),
              std::string::npos)
        << plain.err;
    const ToolRun set = runTool({"import-lff", at("few.lff"), at("few.fntset"), "--set"});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::map<char32_t, GlyphBytes> kept = setGlyphs(at("few.fntset"));
    std::set<char32_t> beyond;
    for (const auto& [character, glyph] : kept)
        if (character > U'\x7f') beyond.insert(character);
    EXPECT_EQ(beyond, (std::set<char32_t>{U'\x100', U'\x101', U'\x103'}));
    // Those, the letter and the space made from the word spacing.
    EXPECT_NE(set.out.find("few.fntset: 2 fonts, 5 characters\n"), std::string::npos) << set.out;
}

// Set import, export of the set, import of the export as a set again: the
// same characters with the same glyph code (the SVG font writes glyph code
// command for command; the .lff font keeps polylines exactly).
struct RoundTrip {
    const char* what;
    const char* importer;
    const char* source;
    const char* format; // of the export
    bool keepsCurves;   // else curves come back as polylines
};

// The characters of a set whose glyphs draw a curve.
std::set<char32_t> curved(const std::string& path) {
    std::vector<std::string> notes;
    const OutlineFont font = setOutline(loadFontSet(path), nullptr, notes);
    std::set<char32_t> characters;
    const auto add = [&](char32_t character, const OutlineGlyph& glyph) {
        for (const OutlinePiece& piece : glyph.pieces)
            if (piece.kind == PieceKind::Curves) characters.insert(character);
    };
    for (std::size_t k = 0; k < FileGlyphCount; ++k)
        add(characterForCode(static_cast<int>(k) + FirstCode), font.glyphs[k]);
    for (const CharacterGlyph& glyph : font.more) add(glyph.character, glyph.glyph);
    return characters;
}

class SetRoundTrips : public SetOfTestFont, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SetRoundTrips, GiveBackTheSameCharactersAndGlyphs) {
    const RoundTrip& t = GetParam();
    const fs::path source =
        fs::path(t.source).extension() == ".svg" ? SvgFonts / t.source : LffFonts / t.source;
    ASSERT_EQ(runTool({t.importer, source.string(), at("first.fntset"), "--set"}).status, 0);
    const std::string exported = at(std::string("out.") + (t.format[0] == 's' ? "svg" : "lff"));
    const ToolRun run = runTool({std::string("export-") + t.format, at("first.fntset"), exported});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(
        runTool({std::string("import-") + t.format, exported, at("again.fntset"), "--set"}).status,
        0);
    const std::map<char32_t, GlyphBytes> first = setGlyphs(at("first.fntset"));
    const std::map<char32_t, GlyphBytes> again = setGlyphs(at("again.fntset"));
    EXPECT_GT(first.size(), 124u);
    const std::set<char32_t> flattened =
        t.keepsCurves ? std::set<char32_t>{} : curved(at("first.fntset"));
    for (const auto& [character, bytes] : first) {
        const auto found = again.find(character);
        ASSERT_NE(found, again.end()) << characterName(character);
        if (flattened.count(character) == 0) {
            EXPECT_EQ(found->second, bytes) << characterName(character);
        }
    }
    EXPECT_EQ(first.size(), again.size());
    EXPECT_LT(flattened.size(), first.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, SetRoundTrips,
    ::testing::Values(RoundTrip{"svg_through_svg", "import-svgfont", "EMSAllure.svg", "svgfont",
                                true},
                      RoundTrip{"lff_through_svg", "import-lff", "romans.lff", "svgfont", true},
                      RoundTrip{"lff_through_lff", "import-lff", "romans.lff", "lff", false}),
    FONTED_CASE_NAMES(what));

// A small set by hand: two fonts that both have 'A', the second also 'é'
// at code 33 and a character beyond the codes at 34.
class HandMadeSet : public FontToolTest {
  protected:
    void SetUp() override {
        FontToolTest::SetUp();
        writeFont(at("ONE.FNT"), {{65, glyph(40, {{96, 0, 200}, {34, 20, 0, 40, 200}})}});
        writeFont(at("TWO.FNT"), {{65, glyph(30, {{96, 0, 0}, {34, 30, 30}})},
                                  {33, glyph(20, {{96, 0, 0}, {34, 10, 0, 20, 10}})},
                                  {34, glyph(25, {{96, 0, 0}, {34, 20, 0, 10, 20}})}});
        writeFile(at("hand.fntset"), R"({"format": "fonted-font-set", "version": 1,
            "name": "Hand", "authors": ["Someone"], "license": "free",
            "fonts": [{"file": "ONE.FNT", "characters": {"65": "A"}},
                      {"file": "TWO.FNT", "characters": {"65": "A", "33": "é", "34": "Ω"}}]})");
    }
};

TEST_F(HandMadeSet, EachCharacterIsSetInTheFirstFontThatHasIt) {
    ToolRun run = runTool({"svg", at("hand.fntset"), at("set.svg"), "--text", "AéΩ?"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "fonted-font: no glyph for U+003F; left out\n");
    const std::string text = readFile(at("set.svg"));
    EXPECT_EQ(countOf(text, "<path "), 3u);
    // 'A' is the first font's peak.
    writeFont(at("A.FNT"), {{65, glyph(40, {{96, 0, 200}, {34, 20, 0, 40, 200}})}});
    ASSERT_EQ(runTool({"svg", at("A.FNT"), at("a.svg"), "--text", "A"}).status, 0);
    const std::string a = readFile(at("a.svg"));
    const std::size_t path = a.find("<path ");
    ASSERT_NE(path, std::string::npos);
    EXPECT_NE(text.find(a.substr(path, a.find("/>", path) - path)), std::string::npos);

    ASSERT_EQ(runTool({"export-svgfont", at("hand.fntset"), at("out.svg")}).status, 0);
    const std::string svg = readFile(at("out.svg"));
    EXPECT_EQ(countOf(svg, "<glyph "), 3u);
    EXPECT_NE(svg.find("<metadata>\nAuthor: Someone\nLicense: free\n</metadata>"),
              std::string::npos);
    EXPECT_NE(svg.find("<glyph unicode=\"é\""), std::string::npos);
    EXPECT_NE(svg.find("<glyph unicode=\"Ω\""), std::string::npos);

    // The Hershey format has only its codes: é goes to no place it has.
    run = runTool({"export-hershey", at("hand.fntset"), at("out.jhf")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("1 character beyond the codes 32 to 155 not written"), std::string::npos)
        << run.err;

    run = runTool({"info", at("hand.fntset")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "set: \"Hand\"\nauthor: Someone\nlicense: free\nfonts: 2\n"
                       "  ONE.FNT: 1 character\n  TWO.FNT: 3 characters\ncharacters: 3\n");
}

TEST_F(HandMadeSet, EveryCommandThatTakesASetRefusesAFontOutsideItsFolder) {
    fs::create_directory(dir / "sub");
    fs::copy_file(at("ONE.FNT"), dir / "sub" / "ONE.FNT");
    writeFile(at("sub/out.fntset"), R"({"format": "fonted-font-set", "version": 1,
        "fonts": [{"file": "../ONE.FNT", "characters": {"65": "A"}}]})");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", at("sub/out.fntset")},
          {"svg", at("sub/out.fntset"), at("t.svg"), "--text", "A"},
          {"export-svgfont", at("sub/out.fntset"), at("t.svg")}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err, "fonted-font: " + at("sub/out.fntset") +
                               ": not a font set: the font file \"../ONE.FNT\" is not a plain "
                               "file name in the set's folder\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(at("t.svg")));
}

TEST_F(FontToolTest, AFailedSetImportLeavesNoPartOfTheSet) {
    // Two fonts' worth of characters beyond the codes.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><font horiz-adv-x='500'>"
                      "<glyph unicode='A' d='M 0 0 L 100 700'/>";
    for (char32_t c = 0x400; c < 0x400 + 130; ++c) {
        svg += "<glyph unicode='";
        appendUtf8(svg, c);
        svg += "' d='M 0 0 L 300 300'/>";
    }
    writeFile(at("in.svg"), svg + "</font></svg>");
    fs::create_directory(dir / "S-3.FNT"); // no file can take its place
    writeFile(at("S.FNT"), "older");
    ToolRun run = runTool({"import-svgfont", at("in.svg"), at("s.fntset"), "--set"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write " + at("S-3.FNT")), std::string::npos) << run.err;
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"S-3.FNT", "S.FNT", "in.svg"}));
    EXPECT_EQ(readFile(at("S.FNT")), "older");

    fs::remove(dir / "S-3.FNT");
    run = runTool({"import-svgfont", at("in.svg"), at("s.fntset"), "--set"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listing(dir),
              (std::vector<std::string>{"S-2.FNT", "S-3.FNT", "S.FNT", "in.svg", "s.fntset"}));
    EXPECT_EQ(setGlyphs(at("s.fntset")).size(), 131u);

    // A set whose font files could not be read back is not written.
    run = runTool({"import-svgfont", at("in.svg"), at("a..b.fntset"), "--set"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("A..B.FNT would not be a plain file name"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(at("a..b.fntset")));
    EXPECT_FALSE(fs::exists(at("A..B.FNT")));

    // --set names the set file: any other output is a usage error.
    EXPECT_EQ(runTool({"import-svgfont", at("in.svg"), at("OUT.FNT"), "--set"}).status, 2);
    EXPECT_FALSE(fs::exists(at("OUT.FNT")));
}

} // namespace
} // namespace fonted::font::testing
