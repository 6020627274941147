#include "view/ScreenLayout.h"

#include <array>
#include <cstdint>

#include "base/Rounding.h"
#include "glyph/GlyphTable.h"

namespace fonted {

namespace {
constexpr int FrameColour = 7;
constexpr int GridColour = 1;
constexpr int MenuColour = 8;
constexpr int TextColour = 1;

void drawMenu(Console& console, std::string_view firstLine) {
    moveCursor(console, PromptRow, 1);
    setColour(console, MenuColour);
    printText(console, firstLine);
    newLine(console);
    printText(console, "ESC-Exit");
    setColour(console, TextColour);
}
} // namespace

void drawGridFrame(Console& console, const GridMapping& grid) {
    setColour(console, FrameColour);
    moveCursor(console, 1, RulerColumn);
    printText(console, "00123456789ABCDEF");
    newLine(console);
    // Rows 2 to 16: the row label in column 24, then spaces from column 25
    // to 40; rows 17 to 24: spaces from column 24 to 39. The labels and the
    // spaces fill cells of their own, so the spaces are cleared as two blocks;
    // the cursor and colour end as printing them row by row leaves them.
    constexpr int LabelledRows = 15;
    constexpr int FrameCells = 16;
    for (int r = 1; r <= LabelledRows; ++r) {
        moveCursor(console, r + 1, RulerColumn);
        printText(console, hexText(r));
    }
    clearCellBlock(console, 2, RulerColumn + 1, LabelledRows, FrameCells);
    clearCellBlock(console, LabelledRows + 2, RulerColumn, TextRows - 1 - (LabelledRows + 1),
                   FrameCells);
    setColour(console, GridColour);
    moveCursor(console, TextRows - 1, RulerColumn + FrameCells);
    // The dots: 17 columns by 16 rows, each a real pixel position rounded
    // halves to even, off-screen dots left out. A dot's x depends
    // only on its column and its y only on its row, so each is rounded once.
    constexpr int DotColumns = 17;
    constexpr int DotRows = 16;
    std::array<std::int32_t, DotColumns> dotX{};
    std::array<std::int32_t, DotRows> dotY{};
    for (int i = 0; i < DotColumns; ++i)
        dotX[static_cast<std::size_t>(i)] = roundToPixel(pixelX(grid, static_cast<float>(16 * i)));
    for (int j = 0; j < DotRows; ++j)
        dotY[static_cast<std::size_t>(j)] = roundToPixel(pixelY(grid, static_cast<float>(16 * j)));
    for (const std::int32_t y : dotY) {
        if (y < 0 || y >= ScreenHeight) continue;
        for (const std::int32_t x : dotX) {
            if (x >= 0 && x < ScreenWidth) console.screen.at(x, y) = GridColour;
        }
    }
}

void drawCodeBanner(Console& console, const GridMapping& grid, int glyph) {
    drawGridFrame(console, grid);
    moveCursor(console, BannerRow, BannerColumn);
    const int code = FirstCode + glyph;
    printText(console, "Code =");
    printNumber(console, static_cast<float>(code));
    printText(console, "(");
    printText(console, charText(code));
    printText(console, ")");
}

void drawMainMenu(Console& console) {
    drawMenu(console, "F1-Code F2-Get F4-Edit F5-Load F6-Save");
}

void drawEditMenu(Console& console) {
    drawMenu(console, "Left Right Ctrl/Lft Ctrl/Rght Home End");
}

} // namespace fonted
