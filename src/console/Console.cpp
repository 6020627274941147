#include "console/Console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "base/Rounding.h"
#include "console/CharacterSet.h"

namespace fonted {

namespace {

// For each 8-bit row mask, eight bytes holding 1 where the mask has ink (bit 7
// is the leftmost pixel). Multiplying by a colour 0..15 gives the painted row
// with the background already 0, so a character row is one store.
constexpr std::array<std::uint64_t, 256> makeRowSpreads() {
    std::array<std::uint64_t, 256> spreads{};
    for (int mask = 0; mask < 256; ++mask) {
        // Byte `bit` of the little-endian word is pixel `bit` of the row.
        std::uint64_t spread = 0;
        for (int bit = 0; bit < 8; ++bit)
            spread |= static_cast<std::uint64_t>((mask >> (7 - bit)) & 1) << (8 * bit);
        spreads[static_cast<std::size_t>(mask)] = spread;
    }
    return spreads;
}

constexpr std::array<std::uint64_t, 256> RowSpreads = makeRowSpreads();

std::uint8_t* cellOrigin(Screen& screen, int row, int column) {
    return screen.pixels.data() + (row - 1) * CellSize * ScreenWidth + (column - 1) * CellSize;
}

// Paints the whole cell whose top left pixel is `line`: ink in the colour,
// the rest 0.
void paintCellAt(std::uint8_t* line, std::uint8_t code, int colour) {
    const auto& glyph = characterSet[code];
    const auto ink = static_cast<std::uint64_t>(colour & 15);
    for (int r = 0; r < CellSize; ++r, line += ScreenWidth) {
        const std::uint64_t painted = RowSpreads[glyph[static_cast<std::size_t>(r)]] * ink;
        std::memcpy(line, &painted, sizeof painted);
    }
}

// Rule 1 and 2: one character at the cursor, then one column on (a newLine
// after column 40).
void putCharacter(Console& console, std::uint8_t code) {
    paintCellAt(cellOrigin(console.screen, console.cursorRow, console.cursorColumn), code,
                console.textColour);
    if (console.cursorColumn >= TextColumns) {
        newLine(console);
    } else {
        ++console.cursorColumn;
    }
}

// The eight pixel rows of a character's pattern as one word: 0 for a blank
// character such as the space.
std::uint64_t patternBits(char c) {
    std::uint64_t rows = 0;
    std::memcpy(&rows, characterSet[static_cast<std::uint8_t>(c)].data(), sizeof rows);
    return rows;
}

// Colour 0 over N cells side by side on one pixel row from `cell`: a store of
// eight zero bytes each, which the compiler merges into its widest stores. No
// call to the memory functions, which in the sanitized builds are checked
// calls costing more than these few bytes.
template <std::size_t N> void clearRowCells(std::uint8_t* cell) {
    constexpr std::uint64_t Blank = 0;
    static_assert(sizeof Blank == CellSize);
    for (std::size_t i = 0; i < N; ++i) std::memcpy(cell + i * CellSize, &Blank, sizeof Blank);
}

// Colour 0 over `cells` whole cells side by side from the cell whose top left
// pixel is `line`: a pixel row at a time (consecutive stores stay in the same
// cache lines), in pieces of fixed size that become a few wide stores.
void clearCells(std::uint8_t* line, std::size_t cells) {
    for (int r = 0; r < CellSize; ++r, line += ScreenWidth) {
        std::uint8_t* cell = line;
        std::size_t left = cells;
        for (; left >= 4; left -= 4, cell += 4 * CellSize) clearRowCells<4>(cell);
        if (left >= 2) {
            clearRowCells<2>(cell);
            left -= 2;
            cell += 2 * CellSize;
        }
        if (left == 1) clearRowCells<1>(cell);
    }
}

// Paints the cells of `codes` side by side from (row, column) on, all on that
// row: the same pixels as one paintCellAt each. A blank character paints
// colour 0 whatever the colour, so a longer run of them (spaces: most of what
// the editor prints) is a plain clear; a short text is painted cell by cell.
void paintRun(Screen& screen, int row, int column, std::string_view codes, int colour) {
    std::uint8_t* line = cellOrigin(screen, row, column);
    constexpr std::size_t ShortRun = 4;
    if (codes.size() >= ShortRun) {
        // Spaces are found by comparing the bytes, without reading patterns.
        unsigned notSpace = 0;
        for (char c : codes)
            notSpace |= static_cast<unsigned char>(c) ^ static_cast<unsigned char>(' ');
        std::uint64_t ink = 0;
        if (notSpace != 0)
            for (char c : codes) ink |= patternBits(c);
        if (ink == 0) {
            clearCells(line, codes.size());
            return;
        }
    }
    for (char c : codes) {
        paintCellAt(line, static_cast<std::uint8_t>(c), colour);
        line += CellSize;
    }
}

// Rule 1 and 2 for each character of `text` in turn: the characters that fit
// on the cursor's row are painted together, then the cursor moves on past
// them, with the newLine after column 40 before any further character.
void putCharacters(Console& console, std::string_view text) {
    while (!text.empty()) {
        const int column = console.cursorColumn;
        if (column < 1 || column >= TextColumns) {
            // Column 40 (or a cursor set outside the row): one character,
            // then the newLine.
            putCharacter(console, static_cast<std::uint8_t>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        // Columns column..40 are left on the row; the one in column 40 is
        // followed by the newLine.
        const auto room = static_cast<std::size_t>(TextColumns + 1 - column);
        const std::size_t count = std::min(text.size(), room);
        paintRun(console.screen, console.cursorRow, column, text.substr(0, count),
                 console.textColour);
        text.remove_prefix(count);
        if (count == room) {
            newLine(console);
        } else {
            console.cursorColumn = column + static_cast<int>(count);
        }
    }
}

// Rule 3: an item that would run past column 40 starts on a new line, even
// when the cursor already is in column 1.
void fitItem(Console& console, std::size_t length) {
    if (static_cast<std::size_t>(console.cursorColumn - 1) + length >
        static_cast<std::size_t>(TextColumns)) {
        newLine(console);
    }
}

bool onScreen(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

void setPixel(Screen& screen, std::int64_t x, std::int64_t y, int colour) {
    if (!onScreen(x, y)) return;
    screen.at(static_cast<int>(x), static_cast<int>(y)) = static_cast<std::uint8_t>(colour & 15);
}

void append(ShortText& text, char c) {
    if (text.length < static_cast<int>(sizeof text.chars)) text.chars[text.length++] = c;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { // b > 0
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { // b > 0
    return -floorDiv(-a, b);
}

// A long line whose minor extent m is small against its major extent n, as
// runs along the major axis: after t steps the walk of drawLine has moved
// floor((2 t m + n) / (2 n)) pixels along the minor axis (see there), so
// it reaches minor offset k at step ceil((2k - 1) n / (2 m)); the pixels from
// there to the next such step share their minor offset. A run along x is a
// span of one pixel row.
void drawRuns(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t ink) {
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool xMajor = dx >= dy;
    const int n = xMajor ? dx : dy;
    const int m = xMajor ? dy : dx;
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? ScreenWidth : -ScreenWidth;
    const int majorStep = xMajor ? stepX : stepY;
    const int minorStep = xMajor ? stepY : stepX;
    std::uint8_t* const first = &screen.at(x1, y1);
    // The step at which run k + 1 starts is floor(((2k + 1) n + 2m - 1) / 2m):
    // the quotient and remainder of that division, carried from run to run.
    const int divisor = 2 * m;
    int quotient = 0, remainder = 0;
    if (m > 0) {
        quotient = (n + divisor - 1) / divisor;
        remainder = (n + divisor - 1) % divisor;
    }
    const int quotientStep = m > 0 ? (2 * n) / divisor : 0;
    const int remainderStep = m > 0 ? (2 * n) % divisor : 0;
    int start = 0;
    for (int k = 0; k <= m; ++k) {
        const int end = k == m ? n + 1 : quotient; // first step of the next run
        std::uint8_t* pixel = first + k * minorStep + start * majorStep;
        const int length = end - start;
        if (majorStep == 1) {
            std::memset(pixel, ink, static_cast<std::size_t>(length));
        } else if (majorStep == -1) {
            std::memset(pixel - (length - 1), ink, static_cast<std::size_t>(length));
        } else {
            for (int t = 0; t < length; ++t, pixel += majorStep) *pixel = ink;
        }
        start = end;
        quotient += quotientStep;
        remainder += remainderStep;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
    }
}

// The pixels of every line of fewer than ShortExtent pixels along each axis,
// walked with drawLine's error term, as offsets from its first pixel in the
// screen: entry [dx][dy][2 * (x2 > x1) + (y2 > y1)]. The walk takes
// max(dx, dy) steps; the entries after the last repeat the last pixel, so that
// every short line is eight stores.
constexpr int ShortExtent = 8;
struct ShortLine {
    std::array<std::int16_t, ShortExtent> offsets;
};
using ShortLineTable = std::array<std::array<std::array<ShortLine, 4>, ShortExtent>, ShortExtent>;

constexpr ShortLineTable makeShortLines() {
    ShortLineTable table{};
    for (int dx = 0; dx < ShortExtent; ++dx) {
        for (int dyAbs = 0; dyAbs < ShortExtent; ++dyAbs) {
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                const int stepX = (quadrant & 2) != 0 ? 1 : -1;
                const int stepY = (quadrant & 1) != 0 ? ScreenWidth : -ScreenWidth;
                const int dy = -dyAbs;
                const int steps = std::max(dx, dyAbs);
                int err = dx + dy;
                int offset = 0;
                auto& offsets = table[dx][dyAbs][quadrant].offsets;
                offsets[0] = 0;
                for (int t = 1; t < ShortExtent; ++t) {
                    // One offset takes both moves: stepX along x, stepY
                    // (a screen row) along y.
                    if (t <= steps) lineStep(err, dx, dy, offset, stepX, offset, stepY);
                    offsets[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(offset);
                }
            }
        }
    }
    return table;
}

constexpr ShortLineTable ShortLines = makeShortLines();

// The eight stores of a short line from its first pixel.
#if defined(__wasm_simd128__)
// WebAssembly adds each offset to the first pixel's address with an
// instruction of its own before the store: one 32-bit add, which the browser
// cannot fold into the store's address. Here the offsets are added four at a
// time to the address (a 32-bit number in WebAssembly) and each store takes
// its address straight from a lane.
void storeShortLine(std::uint8_t* first, const ShortLine& shape, std::uint8_t ink) {
    static_assert(sizeof(shape.offsets) == 16, "the offsets are one 16-byte vector");
    const v128_t offsets = wasm_v128_load(shape.offsets.data());
    const v128_t address =
        wasm_i32x4_splat(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(first)));
    const v128_t low = wasm_i32x4_add(address, wasm_i32x4_extend_low_i16x8(offsets));
    const v128_t high = wasm_i32x4_add(address, wasm_i32x4_extend_high_i16x8(offsets));
    const auto at = [](std::int32_t lane) {
        return reinterpret_cast<std::uint8_t*>(
            static_cast<std::uintptr_t>(static_cast<std::uint32_t>(lane)));
    };
    *at(wasm_i32x4_extract_lane(low, 0)) = ink;
    *at(wasm_i32x4_extract_lane(low, 1)) = ink;
    *at(wasm_i32x4_extract_lane(low, 2)) = ink;
    *at(wasm_i32x4_extract_lane(low, 3)) = ink;
    *at(wasm_i32x4_extract_lane(high, 0)) = ink;
    *at(wasm_i32x4_extract_lane(high, 1)) = ink;
    *at(wasm_i32x4_extract_lane(high, 2)) = ink;
    *at(wasm_i32x4_extract_lane(high, 3)) = ink;
}
#else
void storeShortLine(std::uint8_t* first, const ShortLine& shape, std::uint8_t ink) {
    for (const std::int16_t offset : shape.offsets) first[offset] = ink;
}
#endif

// Whether a line of these extents is long and nearly straight along an axis,
// so that its runs are far fewer than its pixels.
bool drawnAsRuns(int dx, int dy) {
    constexpr int LongLine = 16;
    if (dx < LongLine && dy < LongLine) return false;
    return 4 * std::min(dx, dy) <= std::max(dx, dy);
}

// The line of drawLine when both ends are on the screen, pixel by pixel.
// Every step advances one pixel along the major axis, and the minor offset
// after t steps is floor((2 t m + n) / (2 n)) (see drawLine): it grows by one
// exactly when 2 t m + n passes a multiple of 2 n, which the remainder `e`
// of that division shows. The loop has no branch but its count.
void walkLine(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t ink) {
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? ScreenWidth : -ScreenWidth;
    const bool xMajor = dx >= dy;
    const int n = xMajor ? dx : dy;
    const int m = xMajor ? dy : dx;
    const int majorStep = xMajor ? stepX : stepY;
    const int minorStep = xMajor ? stepY : stepX;
    std::uint8_t* pixel = &screen.at(x1, y1);
    *pixel = ink;
    int e = n;
    for (int t = 0; t < n; ++t) {
        e += 2 * m;
        const bool minor = e >= 2 * n;
        e -= minor ? 2 * n : 0;
        pixel += majorStep + (minor ? minorStep : 0);
        *pixel = ink;
    }
}

// The line of drawLine when both ends are on the screen.
void drawOnScreen(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t ink) {
    if (drawnAsRuns(std::abs(x2 - x1), std::abs(y2 - y1))) {
        drawRuns(screen, x1, y1, x2, y2, ink);
    } else {
        walkLine(screen, x1, y1, x2, y2, ink);
    }
}

bool bothOnScreen(const PixelLine& line) {
    return onScreen(line.x1, line.y1) && onScreen(line.x2, line.y2);
}

} // namespace

void setScreenMode(Console& console) {
    console.screen.pixels.fill(0);
    console.cursorRow = 1;
    console.cursorColumn = 1;
}

void setColour(Console& console, int foreground) {
    console.textColour = foreground & 15;
}

void setColour(Console& console, int foreground, int background) {
    setColour(console, foreground);
    if (background == 3) console.screen.backgroundCyan = true;
}

void clearScreen(Console& console) {
    console.screen.pixels.fill(0);
    console.cursorRow = 1;
    console.cursorColumn = 1;
}

// Positions outside the grid are brought to its nearest edge, so that no
// later print can paint outside the screen.
void moveCursor(Console& console, int row, int column) {
    if (row != KeepPosition) console.cursorRow = std::clamp(row, 1, TextRows);
    if (column != KeepPosition) console.cursorColumn = std::clamp(column, 1, TextColumns);
}

void printText(Console& console, std::string_view text) {
    if (text.empty()) return;
    fitItem(console, text.size());
    putCharacters(console, text);
}

void printNumber(Console& console, float value) {
    printText(console, numberText(value));
}

void newLine(Console& console) {
    if (console.cursorRow < TextRows - 1) {
        ++console.cursorRow;
        console.cursorColumn = 1;
    } else {
        // Rows 24 and 25: everything moves up one text row; row 25 is cleared.
        scrollUp(console, 1);
    }
}

// The rows that stay move once, however many rows the screen moves.
void scrollUp(Console& console, int rows) {
    if (rows <= 0) return;
    constexpr std::size_t rowBytes = static_cast<std::size_t>(CellSize) * ScreenWidth;
    auto& pixels = console.screen.pixels;
    const std::size_t moved =
        std::min(static_cast<std::size_t>(rows), std::size_t{TextRows}) * rowBytes;
    std::memmove(pixels.data(), pixels.data() + moved, pixels.size() - moved);
    std::memset(pixels.data() + pixels.size() - moved, 0, moved);
    console.cursorRow = TextRows - 1;
    console.cursorColumn = 1;
}

void clearCellBlock(Console& console, int row, int column, int rows, int columns) {
    const int firstRow = std::max(row, 1), lastRow = std::min(row + rows - 1, TextRows);
    const int firstColumn = std::max(column, 1);
    const int lastColumn = std::min(column + columns - 1, TextColumns);
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    for (int r = firstRow; r <= lastRow; ++r)
        clearCells(cellOrigin(console.screen, r, firstColumn),
                   static_cast<std::size_t>(lastColumn - firstColumn + 1));
}

// The printed form of a number, always a sign position ("-" or a space), the
// digits and one trailing space:
//  - up to 7 significant digits, rounded to nearest, trailing zeros dropped;
//  - a whole number has no decimal point: 65 -> " 65 ", 0 -> " 0 ", -3 -> "-3 ";
//  - a fraction has no zero before the point: 0.5 -> " .5 ", -1.25 -> "-1.25 ";
//  - when the rounded magnitude is 1E+07 or more, or below 1E-07, the form is
//    one digit, the other digits after a point, "E", the exponent's sign and
//    two digits: 15000000 -> " 1.5E+07 ", 2E-08 -> " 2E-08 ";
//  - infinities print as " INF " or "-INF ", anything not a number as " NAN ".
ShortText numberText(float value) {
    ShortText text;
    if (std::isnan(value)) {
        for (char c : std::string_view(" NAN ")) append(text, c);
        return text;
    }
    append(text, value < 0.0f ? '-' : ' ');
    if (std::isinf(value)) {
        for (char c : std::string_view("INF ")) append(text, c);
        return text;
    }
    // A whole number below 1E+07 prints as its decimal digits, as the general
    // form below would give it; the editor's numbers (codes, counts) all are.
    const float magnitude = std::fabs(value);
    if (magnitude < 1e7f && static_cast<float>(static_cast<std::int32_t>(magnitude)) == magnitude) {
        auto whole = static_cast<std::int32_t>(magnitude);
        char reversed[8];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        while (count > 0) append(text, reversed[--count]);
        append(text, ' ');
        return text;
    }
    // d.dddddde+XX: seven significant digits, correctly rounded, no locale.
    // The program never sets a locale, so the "C" formatting applies.
    char scientific[32];
    const int written =
        std::snprintf(scientific, sizeof scientific, "%.6e", static_cast<double>(std::fabs(value)));
    const char* const scientificEnd = scientific + (written > 0 ? written : 0);
    char digits[7];
    int digitCount = 0;
    const char* p = scientific;
    for (; p < scientificEnd && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && digitCount < 7) digits[digitCount++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p + 1 < scientificEnd && p[1] == '+'), scientificEnd, exponent);
    if (value == 0.0f) exponent = 0;
    while (digitCount > 1 && digits[digitCount - 1] == '0') --digitCount;

    if (exponent >= 7 || exponent < -7) {
        append(text, digits[0]);
        if (digitCount > 1) {
            append(text, '.');
            for (int i = 1; i < digitCount; ++i) append(text, digits[i]);
        }
        append(text, 'E');
        append(text, exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        append(text, static_cast<char>('0' + magnitude / 10));
        append(text, static_cast<char>('0' + magnitude % 10));
    } else if (exponent >= 0) {
        // Digits before the point: exponent + 1, padded with zeros.
        for (int i = 0; i <= exponent; ++i) append(text, i < digitCount ? digits[i] : '0');
        if (digitCount > exponent + 1) {
            append(text, '.');
            for (int i = exponent + 1; i < digitCount; ++i) append(text, digits[i]);
        }
    } else {
        append(text, '.');
        for (int i = 1; i < -exponent; ++i) append(text, '0');
        for (int i = 0; i < digitCount; ++i) append(text, digits[i]);
    }
    append(text, ' ');
    return text;
}

ShortText hexText(int value) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    unsigned bits = static_cast<unsigned>(value) & 0xFFFFu;
    char reversed[4];
    int count = 0;
    do {
        reversed[count++] = HexDigits[bits & 15u];
        bits >>= 4;
    } while (bits != 0);
    ShortText text;
    while (count > 0) append(text, reversed[--count]);
    return text;
}

ShortText charText(int code) {
    ShortText text;
    append(text, static_cast<char>(static_cast<unsigned char>(code & 255)));
    return text;
}

void drawPixelLines(Screen& screen, std::span<const PixelLine> lines, int colour) {
    const auto ink = static_cast<std::uint8_t>(colour & 15);
    for (const PixelLine& line : lines) {
        const int dx = std::abs(line.x2 - line.x1);
        const int dy = std::abs(line.y2 - line.y1);
        if (bothOnScreen(line) && dx < ShortExtent && dy < ShortExtent) {
            // A chord of a curve, mostly: eight stores and no branch.
            const int quadrant =
                2 * static_cast<int>(line.x2 > line.x1) + static_cast<int>(line.y2 > line.y1);
            const ShortLine& shape =
                ShortLines[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)]
                          [static_cast<std::size_t>(quadrant)];
            storeShortLine(&screen.at(line.x1, line.y1), shape, ink);
        } else if (bothOnScreen(line) && !drawnAsRuns(dx, dy)) {
            walkLine(screen, line.x1, line.y1, line.x2, line.y2, ink);
        } else {
            drawPixelLine(screen, line.x1, line.y1, line.x2, line.y2, colour);
        }
    }
}

void drawLine(Screen& screen, float x1, float y1, float x2, float y2, int colour) {
    drawPixelLine(screen, roundToPixel(x1), roundToPixel(y1), roundToPixel(x2), roundToPixel(y2),
                  colour);
}

// Bresenham over all octants with an error term err, stepping x when
// 2 err >= dy and y when 2 err <= dx (dy negative). Along the major axis the
// line advances one pixel a step, and after t steps it has moved
//     floor((2 t m + n) / (2 n))
// pixels along the minor axis (n, m the major and minor extents). The pixels
// on the screen are therefore one run of steps t0..t1, found once per line
// from the screen edges; the loop then starts at t0 with the error term it
// would have had there and draws without testing each pixel.
void drawPixelLine(Screen& screen, std::int32_t x1i, std::int32_t y1i, std::int32_t x2i,
                   std::int32_t y2i, int colour) {
    const std::int64_t x1 = x1i, y1 = y1i, x2 = x2i, y2 = y2i;
    const auto ink = static_cast<std::uint8_t>(colour & 15);

    // Both ends on the screen: every pixel between is too, no clipping.
    if (onScreen(x1, y1) && onScreen(x2, y2)) {
        drawOnScreen(screen, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                     static_cast<int>(y2), ink);
        return;
    }

    const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const std::int64_t dyAbs = y2 > y1 ? y2 - y1 : y1 - y2;
    const std::int64_t dy = -dyAbs;
    const std::int64_t sx = x1 < x2 ? 1 : -1;
    const std::int64_t sy = y1 < y2 ? 1 : -1;

    // Offsets from (x1, y1) along the line's own directions that lie on the
    // screen, per axis: u for x, v for y.
    const std::int64_t uLow = sx > 0 ? -x1 : x1 - (ScreenWidth - 1);
    const std::int64_t uHigh = sx > 0 ? (ScreenWidth - 1) - x1 : x1;
    const std::int64_t vLow = sy > 0 ? -y1 : y1 - (ScreenHeight - 1);
    const std::int64_t vHigh = sy > 0 ? (ScreenHeight - 1) - y1 : y1;

    const bool xMajor = dx >= dyAbs;
    const std::int64_t n = xMajor ? dx : dyAbs; // steps after the first pixel
    const std::int64_t m = xMajor ? dyAbs : dx;
    const std::int64_t majorLow = xMajor ? uLow : vLow, majorHigh = xMajor ? uHigh : vHigh;
    const std::int64_t minorLow = xMajor ? vLow : uLow, minorHigh = xMajor ? vHigh : uHigh;

    // The first step at which the minor offset reaches k (n + 1 if never).
    auto firstStepAt = [n, m](std::int64_t k) -> std::int64_t {
        if (k <= 0) return 0;
        if (m == 0) return n + 1;
        return ceilDiv((2 * k - 1) * n, 2 * m);
    };
    auto minorAt = [n, m](std::int64_t t) -> std::int64_t {
        return n == 0 ? 0 : floorDiv(2 * t * m + n, 2 * n);
    };

    const std::int64_t t0 = std::max({std::int64_t{0}, majorLow, firstStepAt(minorLow)});
    const std::int64_t t1 = std::min({n, majorHigh, firstStepAt(minorHigh + 1) - 1});
    if (t0 > t1) return;

    const std::int64_t u = xMajor ? t0 : minorAt(t0);
    const std::int64_t v = xMajor ? minorAt(t0) : t0;
    std::int64_t err = (v + 1) * dx - (u + 1) * dyAbs; // dx + dy after u x-steps, v y-steps
    int x = static_cast<int>(x1 + sx * u);
    int y = static_cast<int>(y1 + sy * v);
    const int stepX = static_cast<int>(sx), stepY = static_cast<int>(sy);
    for (std::int64_t t = t0;; ++t) {
        screen.at(x, y) = ink;
        if (t == t1) break;
        lineStep(err, dx, dy, x, stepX, y, stepY);
    }
}

// Radius 1 is the point marker: the four neighbours of the centre. No other
// radius is drawn.
void drawCircle(Screen& screen, float x, float y, int radius, int colour) {
    if (radius != 1) return;
    const std::int64_t cx = roundToPixel(x), cy = roundToPixel(y);
    setPixel(screen, cx - 1, cy, colour);
    setPixel(screen, cx + 1, cy, colour);
    setPixel(screen, cx, cy - 1, colour);
    setPixel(screen, cx, cy + 1, colour);
}

KeyText readKey(Console& console) {
    return console.platform->pollKey();
}

void waitKey(Console& console) {
    for (;;) {
        KeyText key = readKey(console);
        if (key.isCloseRequest()) throw CloseRequested{};
        if (!key.empty()) {
            console.lastKey = key;
            console.lastKeyCode = key.code();
            console.lastKeyAction = console.platform->lastKeyAction();
            return;
        }
        console.platform->waitForEvent(console.screen);
    }
}

} // namespace fonted
