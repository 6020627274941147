#pragma once
// Test support for fonted-font: the tool run in-process on a command line,
// a fresh temporary directory per test, and the editor's own view of the
// fonts the tool writes (loaded with F5, decoded and drawn as the editor does).
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/font/FontTool.h"
#include "app/font/ToolFiles.h"
#include "fontfile/FontFile.h"
#include "glyph/GlyphCode.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"

namespace fonted::font::testing {

namespace fs = std::filesystem;
using fonted::testing::EditorRun;
using fonted::testing::readFile;
using fonted::testing::runKeys;
using fonted::testing::writeFile;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The XML document of the file, or why it is not well-formed: it must parse,
// and no text may stand between its elements (the tool writes everything as
// elements and attributes, but for the text of an SVG font's <metadata>).
inline std::string xmlFault(const std::string& path) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) return parsed.description();
    if (!document.document_element()) return "no root element";
    std::vector<pugi::xml_node> nodes{document.document_element()};
    while (!nodes.empty()) {
        const pugi::xml_node node = nodes.back();
        nodes.pop_back();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return std::string("text between the elements: ") + node.value();
        if (std::string_view(node.name()) == "metadata") continue;
        for (pugi::xml_node child : node.children()) nodes.push_back(child);
    }
    return "";
}

inline ToolRun runTool(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"fonted-font"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    ToolRun run;
    run.status = runFontTool(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    // Every picture and SVG font the tool writes is well-formed XML.
    if (run.status == 0 && args.size() >= 3 && (args[0] == "svg" || args[0] == "export-svgfont")) {
        EXPECT_EQ(xmlFault(args[2]), "") << args[0] << " " << args[2];
    }
    return run;
}

// The files of a directory, by name.
// The lines of a text.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class FontToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "fonted-font-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// A glyph as its bytes (width first), as a record holds them.
using GlyphBytes = std::vector<int>;

inline GlyphBytes glyphBytes(const GlyphRecord& record) {
    GlyphBytes bytes;
    for (int s = 1; s <= record[0]; ++s) bytes.push_back(record[static_cast<std::size_t>(s)]);
    return bytes;
}

inline void putGlyph(GlyphTable& table, int code, const GlyphBytes& bytes) {
    GlyphRecord& record = table[static_cast<std::size_t>(code - FirstCode)];
    record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
}

// Loads the font file NAME.FNT of the directory in the editor with F5.
inline EditorRun loadInEditor(const fs::path& dir, const std::string& name) {
    return runKeys("F5 \"" + name + "\" Enter", {}, dir.string());
}

// What the editor makes of one glyph of its table: decoded (on a copy of
// the record) and drawn on a cleared screen.
struct GlyphCheck {
    bool unchanged = true;   // the pass changed none of slots 0..L
    bool endFilled = true;   // slots L+1..200 hold the empty mark afterwards
    bool drawnInFull = true; // the command walk reaches the end byte with every point read
    int lineCommands = 0;    // polylines and curves
    int linePixels = 0;      // pixels of the line colour in the grid area
    int extent = 0;          // the larger side of its largest stroke's box, grid units
};

inline GlyphCheck checkGlyph(const GlyphRecord& record) {
    auto editor = std::make_unique<Editor>();
    // The grid as start-up fixes it.
    editor->view.grid = GridMapping{194, 8, 0.5f, 0.5f};
    editor->document.glyphTable[0] = record;
    editor->session.currentGlyph = 0;
    listGlyph(editor->console, editor->view, editor->document.glyphTable[0],
              editor->session.pendingTransform);
    const GlyphDecoding& decoding = editor->view.decoding;
    const GlyphRecord& after = editor->document.glyphTable[0];
    GlyphCheck check;
    const int length = record[0];
    for (int s = 0; s <= length; ++s)
        if (after[static_cast<std::size_t>(s)] != record[static_cast<std::size_t>(s)])
            check.unchanged = false;
    if (after[2] != record[2]) check.unchanged = false;
    for (int s = length + 1; s <= 200; ++s)
        if (after[static_cast<std::size_t>(s)] != EmptySlot) check.endFilled = false;

    int needed = 0;
    const int last = decoding.commandCount - 1;
    if (last < 1 || decoding.commandList[static_cast<std::size_t>(last)] != EndCommand)
        check.drawnInFull = false;
    for (int c = 1; c < last; ++c) {
        const int b = decoding.commandList[static_cast<std::size_t>(c)];
        if (b == MoveCommand) {
            needed += 1;
        } else if (b >= 33 && b <= 64) {
            needed += b - 32;
            ++check.lineCommands;
        } else if (b >= 65 && b <= 255 && b != EndCommand) {
            needed += 3 * (b - 64);
            ++check.lineCommands;
        } else {
            check.drawnInFull = false;
        }
    }
    int read = 0;
    while (read < PointListSize && decoding.pointList.X[static_cast<std::size_t>(read)] >= 0)
        ++read;
    // The largest stroke: the points from one move to the next.
    {
        int point = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int c = 1; c < last && point < read; ++c) {
            const int b = decoding.commandList[static_cast<std::size_t>(c)];
            const CommandKind kind = commandKind(b);
            if (kind != CommandKind::Move && kind != CommandKind::Polyline &&
                kind != CommandKind::Curve)
                break;
            const int count = pointsOf(b);
            for (int i = point; i < std::min(point + count, read); ++i) {
                const int x = decoding.pointList.X[static_cast<std::size_t>(i)];
                const int y = decoding.pointList.Y[static_cast<std::size_t>(i)];
                if (b == MoveCommand) {
                    minX = maxX = x;
                    minY = maxY = y;
                }
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                check.extent = std::max({check.extent, maxX - minX, maxY - minY});
            }
            point += count;
        }
    }
    if (read != needed) check.drawnInFull = false;

    clearScreen(editor->console);
    drawDecodedGlyph(editor->console, editor->view);
    // Grid units 0 to 255 land on pixels 194 to 322 (the screen ends at
    // 319) and 8 to 136.
    for (int y = 8; y <= 136; ++y)
        for (int x = 194; x < ScreenWidth; ++x)
            if (editor->console.screen.at(x, y) == LineColour) ++check.linePixels;
    return check;
}

// Glyphs by code, as their bytes.
using Glyphs = std::map<int, GlyphBytes>;

// The glyphs with bytes of the font file NAME.FNT in `dir`, as the editor's F5
// loads them, by code.
inline Glyphs readGlyphs(const fs::path& dir, const std::string& name) {
    EditorRun loaded = loadInEditor(dir, name);
    Glyphs glyphs;
    for (int k = 0; k < FileGlyphCount; ++k)
        if (loaded.record(k)[0] > 0) glyphs[k + FirstCode] = glyphBytes(loaded.record(k));
    return glyphs;
}

// Writes the glyphs as a font file with the tool's own writer.
inline void writeFont(const std::string& path, const Glyphs& glyphs,
                      const std::string& name = "T") {
    auto table = std::make_unique<GlyphTable>();
    for (const auto& [code, bytes] : glyphs) putGlyph(*table, code, bytes);
    std::vector<std::string> notes;
    writeFontAt(path, *table, name, notes);
}

// A glyph of that width made of the parts, with its end byte.
inline GlyphBytes glyph(int width, std::initializer_list<GlyphBytes> parts) {
    GlyphBytes bytes{width};
    for (const GlyphBytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    bytes.push_back(224);
    return bytes;
}

// ---- The test sets ------------------------------------------------------

inline const fs::path HersheyFonts = "/usr/share/hershey-fonts";
inline const fs::path SvgFonts = FONTED_SVG_FONTS_DIR;
inline const fs::path LffFonts = FONTED_LFF_FONTS_DIR;

inline std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A font of the test sets and the command that imports it.
struct TestFont {
    std::string import;
    fs::path path;
};

// Every font of the three test sets that is at hand: the Hershey fonts, the
// SVG fonts and the .lff fonts, each set in the order of its files' names.
inline std::vector<TestFont> testSetFonts() {
    std::vector<TestFont> fonts;
    for (const auto& [command, folder, extension] :
         {std::tuple{"import-hershey", HersheyFonts, ".jhf"},
          std::tuple{"import-svgfont", SvgFonts, ".svg"},
          std::tuple{"import-lff", LffFonts, ".lff"}})
        for (const fs::path& file : filesIn(folder, extension)) fonts.push_back({command, file});
    return fonts;
}

inline std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Imports the font into NAME.FNT, loads it with the editor's F5 and checks
// every glyph the way the editor takes it. Returns the codes that have bytes.
inline std::vector<int> importAndCheck(const fs::path& dir, const std::string& command,
                                       const fs::path& source) {
    const std::string name = upper(source.stem().string());
    const ToolRun run = runTool({command, source.string(), (dir / (name + ".FNT")).string()});
    EXPECT_EQ(run.status, 0) << source << ": " << run.err;

    EditorRun loaded = loadInEditor(dir, name);
    EXPECT_TRUE(loaded.editor->fileErrors.empty()) << source;
    const GlyphTable& table = loaded.editor->document.glyphTable;
    std::vector<int> codes;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[static_cast<std::size_t>(k)];
        if (record[0] == 0) continue;
        codes.push_back(k + FirstCode);
        const GlyphCheck check = checkGlyph(record);
        EXPECT_LE(record[0], 202) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.unchanged) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.endFilled) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.drawnInFull) << source << " code " << k + FirstCode;
        // Lines show, unless the glyph is only dots that its point markers
        // cover.
        if (check.lineCommands > 0 && check.extent >= 8) {
            EXPECT_GT(check.linePixels, 0) << source << " code " << k + FirstCode;
        }
    }

    // Saved and loaded again as bytes: the same glyphs.
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, name, table);
    auto again = std::make_unique<GlyphTable>();
    auto againHeader = std::make_unique<FontHeader>();
    applyFont(parseFontFile(serialiseFontFile(table, *header)), *again, *againHeader);
    for (int k = 0; k < FileGlyphCount; ++k)
        EXPECT_EQ(glyphBytes((*again)[static_cast<std::size_t>(k)]),
                  glyphBytes(table[static_cast<std::size_t>(k)]))
            << source << " code " << k + FirstCode;
    return codes;
}

} // namespace fonted::font::testing
