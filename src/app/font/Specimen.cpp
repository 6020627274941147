#include "app/font/Specimen.h"

#include <memory>

#include "app/common/PngImage.h"
#include "app/font/ToolFiles.h"
#include "console/Console.h"
#include "console/Palette.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted::font {

namespace {

// Where the renderer draws the grid on the editor's screen: from (194, 8) to
// (322, 136); the last three columns lie beyond the screen's right edge.
constexpr int AreaLeft = static_cast<int>(GridOriginX);
constexpr int AreaTop = static_cast<int>(GridOriginY);
constexpr int LabelRow = 20; // a text row of the screen clear of the grid
constexpr int LabelColour = 1;
constexpr int CyanBackground = 3;
constexpr std::uint32_t Paper = 0xFFFFFF;

// A screen of the editor's and the glyph state its renderer draws from, the
// grid where start-up puts it.
struct Drawing {
    Console console;
    GlyphState glyphs;
};

void copyGlyph(Drawing& drawing, const GlyphRecord& record, Specimen& specimen, int x, int y) {
    Console& console = drawing.console;
    GlyphState& glyphs = drawing.glyphs;
    clearScreen(console);
    glyphs.glyphTable[0] = record;
    glyphs.currentGlyph = 0;
    decodeCurrentGlyph(glyphs);
    renderGlyph(glyphs, console);
    for (int row = 0; row < SpecimenArea; ++row)
        for (int column = 0; column < SpecimenArea; ++column) {
            const int sx = AreaLeft + column;
            const std::uint8_t pixel = sx < ScreenWidth ? console.screen.at(sx, AreaTop + row) : 0;
            specimen.pixels[static_cast<std::size_t>((y + row) * specimen.width + x + column)] =
                pixel;
        }
}

void copyLabel(Console& console, int code, Specimen& specimen, int x, int y) {
    clearScreen(console);
    moveCursor(console, LabelRow, 1);
    setColour(console, LabelColour);
    std::string label = std::to_string(code);
    label += ' ';
    label += static_cast<char>(code);
    printText(console, label);
    const int top = (LabelRow - 1) * CellSize;
    for (int row = 0; row < CellSize; ++row)
        for (int column = 0; column < static_cast<int>(label.size()) * CellSize; ++column) {
            const std::uint8_t pixel = console.screen.at(column, top + row);
            if (pixel != 0)
                specimen.pixels[static_cast<std::size_t>((y + row) * specimen.width + x + column)] =
                    pixel;
        }
}

} // namespace

std::vector<SpecimenCell> specimenCells(const GlyphTable& table) {
    std::vector<SpecimenCell> cells;
    for (int k = 0; k < FileGlyphCount; ++k) {
        if (table[static_cast<std::size_t>(k)][0] <= 0) continue;
        const int n = static_cast<int>(cells.size());
        cells.push_back(SpecimenCell{k + FirstCode,
                                     SpecimenMargin + (n % SpecimenColumns) * SpecimenCellWidth,
                                     SpecimenMargin + (n / SpecimenColumns) * SpecimenCellHeight});
    }
    return cells;
}

Specimen drawSpecimen(const GlyphTable& table) {
    Specimen specimen;
    specimen.cells = specimenCells(table);
    const int count = static_cast<int>(specimen.cells.size());
    const int columns = count < SpecimenColumns ? count : SpecimenColumns;
    const int rows = (count + SpecimenColumns - 1) / SpecimenColumns;
    specimen.width = 2 * SpecimenMargin + columns * SpecimenCellWidth - 8;
    specimen.height = 2 * SpecimenMargin + rows * SpecimenCellHeight - 8;
    specimen.pixels.assign(static_cast<std::size_t>(specimen.width * specimen.height), PaperColour);

    auto drawing = std::make_unique<Drawing>();
    drawing->glyphs.grid = StartupGrid;
    setColour(drawing->console, LabelColour, CyanBackground);
    for (const SpecimenCell& cell : specimen.cells) {
        copyGlyph(*drawing, table[static_cast<std::size_t>(cell.code - FirstCode)], specimen,
                  cell.x, cell.y + SpecimenLabelHeight + SpecimenLabelGap);
        copyLabel(drawing->console, cell.code, specimen, cell.x, cell.y);
    }
    const auto shown = displayedPalette(drawing->console.screen);
    for (int i = 0; i < PaperColour; ++i)
        specimen.palette[static_cast<std::size_t>(i)] = shown[static_cast<std::size_t>(i)];
    specimen.palette[PaperColour] = Paper;
    return specimen;
}

std::string specimenPng(const Specimen& specimen, int scale) {
    std::optional<std::string> png =
        encodePng(IndexedImage{specimen.width, specimen.height, specimen.pixels, specimen.palette},
                  PngColours::Palette, scale);
    if (!png) throw ToolError("cannot encode the PNG");
    return std::move(*png);
}

} // namespace fonted::font
