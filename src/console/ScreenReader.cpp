/*
 * Turns the pixels of text cells back into character codes and strings. readCell packs a cell into
 * a 64-bit shape and finds it by binary search in a table of the character set's shapes, built on
 * first use and not changed after. The string functions read their cells through readCell and
 * differ in what stands in for an unreadable one. changedText first compares the pixels of two
 * screens to choose the cells to read.
 */
#include "console/ScreenReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CodePage437.h"
#include "base/Utf8.h"
#include "console/CharacterSet.h"

namespace fonted {
namespace {

// The ink of a cell as one number: the eight row masks, top row in the high
// byte, bit 7 of each the leftmost pixel (the layout of characterSet).
using CellShape = std::uint64_t;

CellShape shapeOf(const std::array<std::uint8_t, 8>& rows) {
    CellShape shape = 0;
    for (std::uint8_t row : rows) shape = (shape << 8) | row;
    return shape;
}

struct ShapeEntry {
    CellShape shape;
    int code;
};

// Every distinct shape of the character set with the code it reads as,
// sorted by shape. Where codes share a shape, the printable ASCII code is
// kept before any other, then the lowest code.
struct ShapeTable {
    std::array<ShapeEntry, 256> entries{};
    int count = 0;
};

// The first code added with a shape keeps it, so the order of the three loops sets which code
// wins: if 32 and 255 shared a shape, the table would hold 32 alone.
ShapeTable buildShapeTable() {
    ShapeTable table;
    auto add = [&table](int code) {
        const CellShape shape = shapeOf(characterSet[code]);
        for (int i = 0; i < table.count; ++i) {
            if (table.entries[i].shape == shape) return;
        }
        table.entries[table.count++] = {shape, code};
    };
    for (int code = 32; code <= 126; ++code) add(code);
    for (int code = 0; code < 32; ++code) add(code);
    for (int code = 127; code < 256; ++code) add(code);
    // Only the filled part is sorted, since unused entries hold shape 0 and would move to the
    // front.
    std::sort(table.entries.begin(), table.entries.begin() + table.count,
              [](const ShapeEntry& a, const ShapeEntry& b) { return a.shape < b.shape; });
    return table;
}

const ShapeTable& shapeTable() {
    static const ShapeTable table = buildShapeTable();
    return table;
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

} // namespace

int readCell(const Screen& screen, int row, int column) {
    if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return -1;
    const int left = (column - 1) * CellSize;
    const int top = (row - 1) * CellSize;
    // 0 means no ink seen yet, which is unambiguous because pixels of colour 0 are skipped before
    // `ink` is set.
    int ink = 0;
    CellShape shape = 0;
    for (int y = 0; y < CellSize; ++y) {
        const std::uint8_t* pixel = &screen.pixels[(top + y) * ScreenWidth + left];
        unsigned mask = 0;
        for (int x = 0; x < CellSize; ++x) {
            const int colour = pixel[x];
            mask <<= 1;
            if (colour == 0) continue;
            if (ink == 0) {
                ink = colour;
            } else if (colour != ink) {
                return -1;
            }
            mask |= 1;
        }
        // Rows must be packed in the same order as in shapeOf, or lookups would miss; a row with
        // only its leftmost pixel inked gives mask 0x80.
        shape = (shape << 8) | mask;
    }
    const ShapeTable& table = shapeTable();
    const ShapeEntry* end = table.entries.data() + table.count;
    const ShapeEntry* found =
        std::lower_bound(table.entries.data(), end, shape,
                         [](const ShapeEntry& entry, CellShape s) { return entry.shape < s; });
    // lower_bound gives the first shape not below the one sought, which may be a different shape
    // or the end.
    if (found == end || found->shape != shape) return -1;
    return found->code;
}

std::string screenText(const Screen& screen) {
    std::string text;
    text.reserve(TextRows * (TextColumns * 3 + 1));
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= TextColumns; ++column) {
            const int code = readCell(screen, row, column);
            appendUtf8(text, code < 0 ? ReplacementCharacter
                                      : unicodeOf(static_cast<std::uint8_t>(code)));
        }
        text += '\n';
    }
    return text;
}

std::string rowText(const Screen& screen, int row) {
    // Starting from all '?' means only printable codes need storing; a row out of range stays '?'
    // throughout.
    std::string text(TextColumns, '?');
    for (int column = 1; column <= TextColumns; ++column) {
        const int code = readCell(screen, row, column);
        if (code >= 32 && code <= 126) text[column - 1] = static_cast<char>(code);
    }
    return text;
}

namespace {

// Compares palette indices, not characters, so a cell redrawn in another colour counts as changed.
// Row and column must be in range, as nothing here checks them.
bool cellDiffers(const Screen& now, const Screen& before, int row, int column) {
    const int left = (column - 1) * CellSize;
    const int top = (row - 1) * CellSize;
    for (int y = 0; y < CellSize; ++y) {
        const std::size_t at = static_cast<std::size_t>((top + y) * ScreenWidth + left);
        if (!std::equal(&now.pixels[at], &now.pixels[at] + CellSize, &before.pixels[at]))
            return true;
    }
    return false;
}

} // namespace

std::string changedText(const Screen& now, const Screen& before) {
    std::string text;
    for (int row = 1; row <= TextRows; ++row) {
        int first = 0;
        int last = 0;
        for (int column = 1; column <= TextColumns; ++column) {
            if (!cellDiffers(now, before, row, column)) continue;
            if (first == 0) first = column;
            last = column;
        }
        if (first == 0) continue;
        std::string line;
        // Unchanged cells between the two ends are read too: with changes at columns 3 and 7 only,
        // columns 3 to 7 are read.
        for (int column = first; column <= last; ++column) {
            const int code = readCell(now, row, column);
            appendUtf8(line, code < 0 ? U' ' : unicodeOf(static_cast<std::uint8_t>(code)));
        }
        const std::size_t start = line.find_first_not_of(' ');
        // A row that changed to blank or unreadable cells adds nothing, not even a separator.
        if (start == std::string::npos) continue;
        const std::size_t end = line.find_last_not_of(' ');
        if (!text.empty()) text += ' ';
        text.append(line, start, end - start + 1);
    }
    return text;
}

} // namespace fonted
