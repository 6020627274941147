#pragma once
// The console: screen, text cursor, text colour and keyboard, and the text and
// graphics operations every other part of the editor draws with.
//
// Text rules:
//  1. Each character paints its whole 8 x 8 cell: ink in the text colour, the
//     rest in colour 0. Printing spaces is how areas are erased.
//  2. After each character the cursor moves right; after column 40 it goes on
//     as newLine.
//  3. Before an item (one text or one number) of L characters, if
//     (column - 1) + L > 40, newLine comes first.
//  4. No control characters are printed.
//  5. newLine: on rows 1 to 23 the cursor goes to column 1 of the next row; on
//     row 24 or 25 the whole screen, graphics included, moves up one text row,
//     row 25 becomes colour 0 and the cursor goes to row 24, column 1.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "base/FixedText.h"
#include "console/Platform.h"
#include "console/Screen.h"

namespace fonted {

// A short text made without allocation (hexadecimal digits, one character,
// a printed number).
using ShortText = FixedText<24>;

struct Console {
    Screen screen;
    int cursorRow = 1;    // 1..25
    int cursorColumn = 1; // 1..40
    int textColour = 0;   // 0..15
    // The last key read by waitKey: its text, the code of its first
    // character (0 for an extended key) and the pointer action that gave it
    // (Platform::lastKeyAction: 0 for a typed key).
    KeyText lastKey;
    int lastKeyCode = 0;
    std::uint32_t lastKeyAction = 0;
    Platform* platform = nullptr;
};

// Leave the row or the column of moveCursor as it is.
inline constexpr int KeepPosition = 0;

void setScreenMode(Console& console);
void setColour(Console& console, int foreground);
void setColour(Console& console, int foreground, int background);
void clearScreen(Console& console);
void moveCursor(Console& console, int row, int column);
void printText(Console& console, std::string_view text);
void printNumber(Console& console, float value);
void newLine(Console& console);
// What `rows` newLines on row 24 or 25 do: the whole screen moves up that many
// text rows, the rows it leaves at the bottom become colour 0, and the cursor
// goes to row 24, column 1.
void scrollUp(Console& console, int rows);
// Colour 0 over the block of whole cells from (row, column), `rows` rows of
// `columns` cells, as printing spaces there would paint it; the cursor and
// the colour stay as they are. Cells outside the text grid are left out.
void clearCellBlock(Console& console, int row, int column, int rows, int columns);

// The number as printNumber writes it: sign position, digits, one space.
ShortText numberText(float value);
// Upper-case hexadecimal of the value as a 16-bit number, no leading zeros:
// 0 -> "0", 255 -> "FF", -1 -> "FFFF".
ShortText hexText(int value);
// The one character with that code.
ShortText charText(int code);

// The drawing operations draw on a screen of their own; the console's is
// console.screen.
void drawLine(Screen& screen, float x1, float y1, float x2, float y2, int colour);
// drawLine with its ends already rounded to pixels (as roundToPixel rounds).
void drawPixelLine(Screen& screen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, int colour);
struct PixelLine {
    std::int32_t x1, y1, x2, y2;
};
// drawPixelLine for each line in turn.
void drawPixelLines(Screen& screen, std::span<const PixelLine> lines, int colour);
// Radius 1: exactly the four pixels left, right, above and below the centre.
void drawCircle(Screen& screen, float x, float y, int radius, int colour);

// One step of the walk from one pixel of a line to the next, with the extents
// dx >= 0 and dy <= 0 and the error term err (dx + dy at the first pixel):
// x moves by stepX when 2 err >= dy, y by stepY when 2 err <= dx. Every line
// drawLine draws steps so.
template <typename Error, typename Position>
constexpr void lineStep(Error& err, Error dx, Error dy, Position& x, Position stepX, Position& y,
                        Position stepY) {
    const Error e2 = 2 * err;
    if (e2 >= dy) {
        err += dy;
        x += stepX;
    }
    if (e2 <= dx) {
        err += dx;
        y += stepY;
    }
}

// The pixels drawLine sets for the line between two pixels, visited in order
// from the first end to the second: visit(x, y) for each pixel of the walk
// that lies on the screen. The pointer's drags of the headless runner move
// along it.
template <typename Visit> void walkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::llabs(std::int64_t{y2} - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    std::int64_t err = dx + dy;
    for (int x = x1, y = y1;;) {
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) visit(x, y);
        if (x == x2 && y == y2) return;
        lineStep(err, dx, dy, x, stepX, y, stepY);
    }
}

// The next key without waiting (an empty key if none).
KeyText readKey(Console& console);
// Blocks until a key arrives; stores it in lastKey, lastKeyCode and
// lastKeyAction. Throws CloseRequested when the host asks to close the editor
// instead.
void waitKey(Console& console);

} // namespace fonted
