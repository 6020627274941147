// specimen: a valid PNG in which every glyph with bytes has its labelled
// cell, drawn by the editor's renderer, at the scale asked for.
#include <png.h>

#include "FontToolSupport.h"
#include "app/font/Specimen.h"
#include "app/font/ToolFiles.h"
#include "console/Palette.h"

namespace fonted::font::testing {
namespace {

// Runs the specimen command on a font, reads the PNG back through libpng into a Picture and
// compares its pixels with drawings made in the test's own process. Pixels travel as packed RGB
// values, so they can be set directly against Palette entries. The cell test takes its positions
// from specimenCells in unscaled pixels and multiplies them by the scale, while the tests of the
// text lines work at scale 1 and measure rows from tableHeight.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
    std::uint32_t at(int x, int y) const {
        // Rows follow each other without padding, three bytes to a pixel, and nothing checks the
        // bounds. In a picture 10 wide, x 2 and y 1 give pixel 12 and byte 36.
        const png_byte* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

// Reads the PNG back with libpng; false when it is not a valid PNG.
bool readPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set between the two read calls: PNG_IMAGE_SIZE depends on it, and so
    // does the layout the finishing call writes.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which Picture::at relies on.
    const bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

// Pixels of the colour in the rectangle.
int count(const Picture& picture, int x0, int y0, int w, int h, std::uint32_t colour, int scale) {
    // The rectangle is given in unscaled pixels, so at scale 2 a pixel of the specimen counts four
    // times.
    int n = 0;
    for (int y = y0 * scale; y < (y0 + h) * scale; ++y)
        for (int x = x0 * scale; x < (x0 + w) * scale; ++x)
            if (picture.at(x, y) == colour) ++n;
    return n;
}

// The glyph table of the font file, as the tool reads it.
std::unique_ptr<GlyphTable> glyphsOf(const std::string& path) {
    auto table = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    readFontAt(path, *table, *header);
    return table;
}

class SpecimenPicture : public FontToolTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpecimenPicture, ShowsEveryGlyphWithBytesInItsLabelledCell) {
    const int scale = GetParam();
    writeFile(at("font.jhf"), readFile("/usr/share/hershey-fonts/futural.jhf"));
    if (readFile(at("font.jhf")).empty()) GTEST_SKIP() << "no futural.jhf";
    ASSERT_EQ(runTool({"import-hershey", at("font.jhf"), at("F.FNT")}).status, 0);
    std::vector<std::string> args{"specimen", at("F.FNT"), at("f.png")};
    // Scale 1 is left to the tool's default, so that run covers the command without the option.
    if (scale != 1) args.insert(args.end(), {"--scale", std::to_string(scale)});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;

    Picture picture;
    ASSERT_TRUE(readPng(at("f.png"), picture));
    const auto table = glyphsOf(at("F.FNT"));
    const std::vector<SpecimenCell> cells = specimenCells(*table);
    // Codes 32 to 126, 95 in all. As none is left out, a cell's index is its code less 32, which
    // the lookup of "A" below needs.
    ASSERT_EQ(cells.size(), 95u);
    // Drawn here without scaling; the tool's picture must be exactly this size times the scale.
    const Specimen specimen = drawSpecimen(*table);
    EXPECT_EQ(picture.width, specimen.width * scale);
    EXPECT_EQ(picture.height, specimen.height * scale);

    const std::uint32_t line = Palette[LineColour];
    const std::uint32_t label = Palette[1];
    const int areaTop = SpecimenLabelHeight + SpecimenLabelGap;
    for (const SpecimenCell& cell : cells) {
        // A glyph without line commands, such as a space, still has a cell and a label, but its
        // drawing area must hold no line colour.
        const GlyphCheck check = checkGlyph((*table)[static_cast<std::size_t>(cell.code - 32)]);
        const int lines =
            count(picture, cell.x, cell.y + areaTop, SpecimenArea, SpecimenArea, line, scale);
        if (check.lineCommands > 0) {
            EXPECT_GT(lines, 0) << "code " << cell.code;
        } else {
            EXPECT_EQ(lines, 0) << "code " << cell.code;
        }
        EXPECT_GT(count(picture, cell.x, cell.y, 40, SpecimenLabelHeight, label, scale), 0)
            << "label of code " << cell.code;
    }
    // The glyph drawing is the editor's: the cell of "A" holds what the
    // renderer draws on its screen, pixel for pixel.
    const SpecimenCell& a = cells[65 - 32];
    EXPECT_EQ(a.code, 65);
    int same = 0, drawn = 0;
    {
        auto editor = std::make_unique<Editor>();
        // The origin 194, 8 is the same offset the loop below adds when it reads the screen;
        // change them together.
        editor->view.grid = GridMapping{194, 8, 0.5f, 0.5f};
        editor->document.glyphTable[0] = (*table)[65 - 32];
        editor->session.currentGlyph = 0;
        clearScreen(editor->console);
        redrawGlyph(*editor);
        for (int y = 0; y < SpecimenArea; ++y)
            for (int x = 0; x + 194 < ScreenWidth; ++x) {
                const int index = editor->console.screen.at(194 + x, 8 + y);
                // Index 0 counts as undrawn, so only what the renderer put on the cleared screen
                // is compared.
                if (index == 0) continue;
                ++drawn;
                if (picture.at((a.x + x) * scale, (a.y + areaTop + y) * scale) == Palette[index])
                    ++same;
            }
    }
    // Without this, an empty screen would pass the comparison below as 0 equal to 0.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(same, drawn);
}

INSTANTIATE_TEST_SUITE_P(Scales, SpecimenPicture, ::testing::Values(1, 2));

TEST_F(FontToolTest, UnderTheCellsLinesOfTextAreDrawnWithCleanStrokes) {
    writeFile(at("font.jhf"), readFile("/usr/share/hershey-fonts/futural.jhf"));
    if (readFile(at("font.jhf")).empty()) GTEST_SKIP() << "no futural.jhf";
    ASSERT_EQ(runTool({"import-hershey", at("font.jhf"), at("F.FNT")}).status, 0);
    ASSERT_EQ(runTool({"specimen", at("F.FNT"), at("f.png")}).status, 0);
    Picture picture;
    ASSERT_TRUE(readPng(at("f.png"), picture));
    const auto table = glyphsOf(at("F.FNT"));
    // Its tableHeight is the row where the cells end. The text takes 64 + 2 * 96 + 32 = 288 rows
    // more.
    const Specimen specimen = drawSpecimen(*table);
    // Three lines, 1.5 em apart, below the cells.
    ASSERT_EQ(picture.height, specimen.tableHeight + 64 + 2 * 96 + 32);
    int dark = 0, between = 0, coloured = 0;
    for (int y = specimen.tableHeight; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.at(x, y);
            const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
            if (r != g || g != b) ++coloured;
            // Red alone serves as the grey level, since coloured must come out as 0. A level of 32
            // counts both as dark and as in between.
            if (r < 64) ++dark;
            if (r > 0 && r < 255) ++between;
        }
    EXPECT_EQ(coloured, 0) << "black strokes on white, no point markers";
    EXPECT_GT(dark, 2000);
    EXPECT_GT(between, 1000) << "anti-aliased";
    // Each line's strokes lie in its band: the digits' line holds ink, the
    // rows between the cells and the first line's capitals none.
    const int firstBaseline = specimen.tableHeight + 64;
    // Rows run from top up to but not including bottom, and a pixel is ink when its level is below
    // 128.
    auto inkIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.at(x, y) & 255) < 128) ++n;
        return n;
    };
    // These are the first 64 - 56 = 8 rows under the cells.
    EXPECT_EQ(inkIn(specimen.tableHeight, firstBaseline - 56), 0);
    // The third baseline lies 192 rows below the first; the band is the 48 rows above it.
    EXPECT_GT(inkIn(firstBaseline + 2 * 96 - 48, firstBaseline + 2 * 96), 500);
}

TEST_F(FontToolTest, AFontWithoutTheTextsLettersHasNoLinesOfText) {
    // The only glyph is code 126, so none of the letters of the sample text has strokes.
    writeFont(at("F.FNT"), {{126, glyph(40, {{96, 64, 176}, {33, 90, 150}})}});
    ASSERT_EQ(runTool({"specimen", at("F.FNT"), at("f.png")}).status, 0);
    Picture picture;
    ASSERT_TRUE(readPng(at("f.png"), picture));
    const auto table = glyphsOf(at("F.FNT"));
    EXPECT_EQ(picture.height, drawSpecimen(*table).tableHeight);
    EXPECT_EQ(picture.width, SpecimenCellWidth + 2 * SpecimenMargin - 8);
}

TEST_F(FontToolTest, SpecimenScaleOutsideOneToEightIsAUsageError) {
    // The values just outside each end of the range, and one that is no number. No font is written
    // first, so the usage error must win over the absent input.
    for (const char* scale : {"0", "9", "x"}) {
        const ToolRun run = runTool({"specimen", at("F.FNT"), at("f.png"), "--scale", scale});
        EXPECT_EQ(run.status, 2) << scale;
        EXPECT_FALSE(fs::exists(at("f.png")));
    }
}

} // namespace
} // namespace fonted::font::testing
