// dxf and gcode on every font of the test sets: the pangram set in each at
// 10 mm to the em, its DXF as python3-ezdxf reads it and its G-code read
// back line by line, stroke by stroke the SVG picture's in millimetres.
#include "MachineSupport.h"

namespace fonted::font::testing {
namespace {

const std::string Pangram = "The quick brown fox jumps over the lazy dog";

class EveryTestFont : public FontToolTest {
  protected:
    void SetUp() override {
        FontToolTest::SetUp();
        fonts = testSetFonts();
        if (fonts.empty()) GTEST_SKIP() << "no fonts of the test sets";
    }

    // Each font imported as F<n>.FNT, the pangram pictured as F<n>.svg and
    // written by `command` (with `options`) as F<n>.<extension>: the files'
    // paths but for their extensions, in the fonts' order.
    std::vector<std::string> writeEveryFont(const std::string& command,
                                            const std::string& extension,
                                            const std::vector<std::string>& options = {}) {
        const std::vector<std::string> layout{"--text", Pangram, "--size", "10mm"};
        std::vector<std::string> stems;
        for (std::size_t n = 0; n < fonts.size(); ++n) {
            std::string stem = at("F");
            stem += std::to_string(n);
            stems.push_back(stem);
            EXPECT_EQ(runTool({fonts[n].import, fonts[n].path.string(), stem + ".FNT"}).status, 0)
                << fonts[n].path;
            std::vector<std::string> svg{"svg", stem + ".FNT", stem + ".svg"};
            std::vector<std::string> machine{command, stem + ".FNT", stem + "." + extension};
            svg.insert(svg.end(), layout.begin(), layout.end());
            machine.insert(machine.end(), layout.begin(), layout.end());
            machine.insert(machine.end(), options.begin(), options.end());
            EXPECT_EQ(runTool(svg).status, 0) << fonts[n].path;
            const ToolRun run = runTool(machine);
            EXPECT_EQ(run.status, 0) << fonts[n].path << ": " << run.err;
        }
        return stems;
    }

    std::vector<TestFont> fonts;
};

// The picture is 10 mm to the em of 128 grid units, and the DXF holds its
// strokes in the text's order within the default tolerance of 0.01 mm, in
// millimetres (its header says so), its header's extents their box. All the
// files are read by one run of the reader.
TEST_F(EveryTestFont, PangramsDxfReadsBackAsItsPicture) {
    const std::vector<std::string> stems = writeEveryFont("dxf", "dxf");
    std::vector<std::string> files;
    for (const std::string& stem : stems) files.push_back(stem + ".dxf");
    const DxfReadings read = readDxfs(files, at("read.log"));
    if (!read.skipped.empty()) GTEST_SKIP() << read.skipped;
    ASSERT_EQ(read.documents.size(), files.size());
    for (std::size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(fonts[n].path);
        const nlohmann::json& document = read.documents[n];
        ASSERT_EQ(document["file"], files[n]);
        ASSERT_FALSE(document.contains("unreadable")) << document["unreadable"];
        EXPECT_EQ(document["insunits"], 4);
        EXPECT_TRUE(document["errors"].empty()) << document["errors"];
        // The picture's width is written to the micrometre: its scale is
        // 10/128 mm to the unit within half a micrometre over the width,
        // and its strokes are where the DXF's are within the tolerance and
        // that half micrometre.
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file((stems[n] + ".svg").c_str()));
        std::istringstream viewBox(svg.child("svg").attribute("viewBox").value());
        double left = 0, top = 0, across = 0;
        viewBox >> left >> top >> across;
        EXPECT_NEAR(millimetresPerUnit(svg.child("svg")) * across, across * 10 / 128,
                    0.0005 + 1e-9);
        const std::vector<Stroke> strokes = dxfStrokes(document);
        const std::vector<Stroke> picture = pictureStrokes(stems[n] + ".svg");
        expectSameStrokes(strokes, picture, 0.01 + 0.0005, true);
        if (strokes.empty()) continue; // a font without these letters: no extents
        const std::vector<double> box = boxOf(strokes);
        EXPECT_NEAR(document["extmin"][0].get<double>(), box[0], 1e-9);
        EXPECT_NEAR(document["extmin"][1].get<double>(), box[1], 1e-9);
        EXPECT_NEAR(document["extmax"][0].get<double>(), box[2], 1e-9);
        EXPECT_NEAR(document["extmax"][1].get<double>(), box[3], 1e-9);
    }
}

// The G-code holds only G0 to each stroke's start and G1 through it between
// the pen's commands, and traces the picture's strokes in the short order
// within the tolerance and the rounding to a thousandth of a millimetre.
TEST_F(EveryTestFont, PangramsGcodeTracesItsPicture) {
    const std::vector<std::string> stems = writeEveryFont("gcode", "gcode");
    for (std::size_t n = 0; n < stems.size(); ++n) {
        SCOPED_TRACE(fonts[n].path);
        const Program program = readGcode(readFile(stems[n] + ".gcode"), "G0 Z0", "G0 Z5");
        EXPECT_EQ(program.fault, "");
        expectSameStrokes(program.strokes, pictureStrokes(stems[n] + ".svg"), 0.01 + 0.001, false);
    }
}

} // namespace
} // namespace fonted::font::testing
