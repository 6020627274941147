#pragma once
// Checks on text cells for the console tests. Screens are first filled with a
// marker colour that the console never paints by itself, so a cell shows
// whether it was painted at all, whatever the character pictures look like.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "console/CharacterSet.h"
#include "console/Console.h"

namespace fonted::consoletest {

inline constexpr int Marker = 9;

// A console after setScreenMode, every pixel the marker colour, text colour 14.
inline Console markedConsole() {
    Console console;
    setScreenMode(console);
    console.screen.pixels.fill(Marker);
    setColour(console, 14);
    return console;
}

// The cell shows the character: its ink in the colour, every other pixel 0.
inline ::testing::AssertionResult cellShows(const Screen& screen, int row, int column,
                                            unsigned char code, int colour) {
    for (int r = 0; r < CellSize; ++r) {
        for (int c = 0; c < CellSize; ++c) {
            const bool ink = (characterSet[code][r] >> (7 - c)) & 1;
            const int want = ink ? colour : 0;
            const int got = screen.at((column - 1) * CellSize + c, (row - 1) * CellSize + r);
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "cell (" << row << ", " << column << ") pixel (" << c << ", " << r
                       << ") is " << got << ", expected " << want << " for code " << int{code};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every pixel of the cell has the colour.
inline ::testing::AssertionResult cellIsAll(const Screen& screen, int row, int column, int colour) {
    for (int r = 0; r < CellSize; ++r) {
        for (int c = 0; c < CellSize; ++c) {
            const int got = screen.at((column - 1) * CellSize + c, (row - 1) * CellSize + r);
            if (got != colour) {
                return ::testing::AssertionFailure()
                       << "cell (" << row << ", " << column << ") pixel (" << c << ", " << r
                       << ") is " << got << ", expected " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The text stands from (row, column) on, one cell per character, wrapping
// after column 40.
inline ::testing::AssertionResult textAt(const Screen& screen, int row, int column,
                                         std::string_view text, int colour) {
    for (char ch : text) {
        auto result = cellShows(screen, row, column, static_cast<unsigned char>(ch), colour);
        if (!result) return result;
        if (++column > TextColumns) {
            column = 1;
            ++row;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace fonted::consoletest
