/*
 * Paints the fixed text and dots by moving the console's cursor, setting its colour and printing,
 * so each step inherits the cursor and colour the last one left. The frame's blanks reach the
 * cells of the banner and the right part of the first menu line, so both must be drawn after it.
 */
#include "shell/ScreenLayout.h"

namespace fonted {

namespace {
constexpr int FrameColour = 7;
constexpr int GridColour = 1;
constexpr int MenuColour = 8;
constexpr int TextColour = 1;

void drawMenu(Console& console, std::string_view firstLine) {
    moveCursor(console, 23, 1);
    setColour(console, MenuColour);
    printText(console, firstLine);
    newLine(console);
    printText(console, "ESC-Exit");
    // Text printed later would otherwise come out in the menu colour.
    setColour(console, TextColour);
}
} // namespace

void drawGridFrame(Console& console, const GridMapping& grid) {
    setColour(console, FrameColour);
    moveCursor(console, 1, 24);
    printText(console, "00123456789ABCDEF");
    newLine(console);
    for (int r = 1; r <= 23; ++r) {
        moveCursor(console, r + 1, 24);
        setColour(console, FrameColour);
        if (r < 16) printText(console, hexText(r));
        setColour(console, GridColour);
        // Rows 2 to 16 are cleared from column 25 to 40, rows 17 to 24 from
        // column 24 to 39.
        printText(console, "                ");
    }
    // The dots follow the blanks, which would erase them. With scale 0.5 and origin 194, i = 16
    // gives 256 * 0.5 + 194 = 322, right of the last pixel column, 319.
    for (int j = 0; j <= 15; ++j) {
        for (int i = 0; i <= 16; ++i) {
            plotPoint(console, static_cast<float>(16 * i) * grid.gridScaleX + grid.gridOriginX,
                      static_cast<float>(16 * j) * grid.gridScaleY + grid.gridOriginY,
                      GridColour);
        }
    }
}

void drawCodeBanner(Console& console, const GlyphState& glyphs) {
    drawGridFrame(console, glyphs.grid);
    // The banner prints in GridColour, still in force from the frame.
    moveCursor(console, 22, 26);
    const int code = FirstCode + glyphs.otherGlyph;
    printText(console, "Code =");
    printNumber(console, static_cast<float>(code));
    printText(console, "(");
    printText(console, charText(code));
    printText(console, ")");
}

void drawMainMenu(Console& console) { drawMenu(console, "F1-Code F2-Get F4-Edit F5-Load F6-Save"); }

void drawEditMenu(Console& console) { drawMenu(console, "Left Right Ctrl/Lft Ctrl/Rght Home End"); }

} // namespace fonted
