#pragma once
// A glyph table, the transform pending for the glyph under test, the view
// over it and a console, set up as start-up leaves them, with helpers to put
// glyphs into the table, redraw them and read the screen back.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/ScreenReader.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphView.h"

namespace fonted::testing {

// The record the tests work on; its neighbours hold a pattern that must
// survive every pass.
inline constexpr int BenchGlyph = 40;
inline constexpr std::int16_t NeighbourPattern = 0x5A5A;

class GlyphBench : public ::testing::Test {
  protected:
    GlyphTable glyphTable{};
    PendingTransform pendingTransform;
    GlyphView view;
    Console console;

    GlyphBench() {
        setScreenMode(console);
        setColour(console, 1);
        view.grid = GridMapping{194, 8, 0.5f, 0.5f};
        glyphTable[BenchGlyph - 1].fill(NeighbourPattern);
        glyphTable[BenchGlyph + 1].fill(NeighbourPattern);
    }

    GlyphRecord& record() { return glyphTable[BenchGlyph]; }

    // The decoding pass and listing, and the drawing of the view's decoding.
    void list() { listGlyph(console, view, record(), pendingTransform); }
    void render() { drawDecodedGlyph(console, view); }

    // Bytes into slots 1 on, `rest` into every slot after them up to 250,
    // and the byte count into slot 0.
    void setGlyph(const std::vector<int>& bytes, int byteCount, int rest = 0) {
        GlyphRecord& r = record();
        int slot = 1;
        for (int b : bytes) r[slot++] = static_cast<std::int16_t>(b);
        for (; slot < SlotCount; ++slot) r[slot] = static_cast<std::int16_t>(rest);
        r[0] = static_cast<std::int16_t>(byteCount);
    }
    void setGlyph(std::initializer_list<int> bytes, int rest = 0) {
        setGlyph(std::vector<int>(bytes), static_cast<int>(bytes.size()), rest);
    }

    bool neighboursIntact() const {
        for (int index : {BenchGlyph - 1, BenchGlyph + 1})
            for (std::int16_t slot : glyphTable[index])
                if (slot != NeighbourPattern) return false;
        return true;
    }

    std::string row(int r) const { return rowText(console.screen, r); }
};

// n times the byte b.
inline std::vector<int> repeated(int b, int n) {
    return std::vector<int>(n, b);
}

inline std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The palette index of the ink of the character in a text cell: the colour
// of its first non-zero pixel, or 0 when the cell is blank.
inline int inkColour(const Screen& screen, int row, int column) {
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < column * 8; ++x)
            if (screen.at(x, y) != 0) return screen.at(x, y);
    return 0;
}

// The first pixel where two screens differ, for failure messages.
inline std::string firstDifference(const Screen& a, const Screen& b) {
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                std::ostringstream text;
                text << "(" << x << ", " << y << "): " << int{a.at(x, y)} << " vs "
                     << int{b.at(x, y)};
                return text.str();
            }
    return "none";
}

} // namespace fonted::testing
