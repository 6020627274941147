#pragma once
// The key reference the window shows over its screen (F12): the README's key
// table of the screen in use and its table of the status line's fields (made
// into C++ at build time by tables/MakeKeyTables.cpp), laid out in the
// editor's 8 x 8 characters on a text grid of the window's own. The editor's
// screen and state are never touched: the reference is a picture beside them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/EditorMode.h"

namespace fonted {

// One row of a README key table, as written there (UTF-8, `code` in
// backticks).
struct KeyRow {
    std::string_view keys;
    std::string_view does;
};

struct KeyTable {
    std::string_view name;  // the README's name for the screen: "main", "edit", ...
    std::string_view title; // the line above the table, its colon dropped
    std::span<const KeyRow> rows;
};

// The README's tables: main, edit, code, line, exit, overwrite, in that
// order, and the status line's fields.
inline constexpr std::size_t KeyTableCount = 6;
extern const std::array<KeyTable, KeyTableCount> keyTables;
extern const KeyTable statusTable;

// The table of the screen that reads the next key. A file error's report
// has the line prompt's, as on the page.
const KeyTable& keyTableFor(EditorMode mode);

// The reference's text grid: 80 columns of 40 rows, each row 8 pixels of
// characters and 2 between rows, 640 x 400 pixels.
inline constexpr int ReferenceColumns = 80;
inline constexpr int ReferenceRows = 40;
inline constexpr int ReferenceRowHeight = 10;
inline constexpr int ReferenceWidth = ReferenceColumns * 8;
inline constexpr int ReferenceHeight = ReferenceRows * ReferenceRowHeight;

// Colours of the reference, as palette indices.
inline constexpr std::uint8_t ReferenceTitleColour = 14; // yellow
inline constexpr std::uint8_t ReferenceKeyColour = 11;   // light cyan
inline constexpr std::uint8_t ReferenceTextColour = 15;  // white
inline constexpr std::uint8_t ReferenceCodeColour = 10;  // light green: `code` in the text
inline constexpr std::uint8_t ReferenceRuleColour = 3;   // cyan
inline constexpr std::uint8_t ReferencePanelColour = 1;  // blue, behind the text

struct ReferenceCell {
    std::uint8_t code = ' '; // a code page 437 character
    std::uint8_t colour = ReferenceTextColour;
};

struct ReferenceText {
    std::array<std::array<ReferenceCell, ReferenceColumns>, ReferenceRows> cells{};
    // Rows the tables would have needed beyond the grid (0 when all fit).
    int rowsCut = 0;
};

// Lays out `keys` (title, rule, rows), then the status line's table, each
// table in two columns: its keys, and what they do, word-wrapped. Backticks
// are dropped; the text between them is shown in ReferenceCodeColour. A
// character the 8 x 8 set lacks is shown by its nearest ASCII one (a dash
// for the dashes and the minus sign, x for the times sign) or "?". Makes no
// allocation.
void layOutKeyReference(const KeyTable& keys, ReferenceText& text);

// The reference as 0xAARRGGBB pixels, row by row: the characters in their
// colours on a panel of ReferencePanelColour that lets a little of the
// screen below show through.
using ReferencePixels = std::array<std::uint32_t, ReferenceWidth * ReferenceHeight>;
void drawKeyReference(const ReferenceText& text, ReferencePixels& pixels);

} // namespace fonted
