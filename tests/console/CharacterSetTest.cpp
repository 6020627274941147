/*
 * Checks the 8 by 8 pictures of the 256 characters by rules on their pixels instead of comparing
 * them with a stored copy. Each picture is eight bytes, one per row from the top, with bit 7 as
 * the left column. The tests cover uniqueness, the spacing of letters and digits, the joins
 * between box-drawing characters, and the filling of blocks and shades.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "console/CharacterSet.h"

namespace fonted {
namespace {

bool isBlankCode(int code) {
    return code == 0 || code == 32 || code == 255;
}

bool isBlank(const std::array<std::uint8_t, 8>& rows) {
    for (std::uint8_t row : rows) {
        if (row != 0) return false;
    }
    return true;
}

TEST(CharacterSet, OnlyTheBlankCodesAreBlankAndEveryOtherPictureIsItsOwn) {
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(isBlank(characterSet[a]), isBlankCode(a)) << "code " << a;
        // The blank codes share one empty picture, so comparing them with each other would fail.
        if (isBlankCode(a)) continue;
        // Starting at a + 1 compares each pair once and keeps a picture from being compared with
        // itself.
        for (int b = a + 1; b < 256; ++b) {
            EXPECT_NE(characterSet[a], characterSet[b]) << "codes " << a << " and " << b;
        }
    }
}

TEST(CharacterSet, LettersAndDigitsKeepTheRightColumnAndTheBottomRowClear) {
    constexpr std::string_view descenders = "gjpqy";
    for (int code = 33; code <= 126; ++code) {
        const char c = static_cast<char>(code);
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) continue;
        for (int row = 0; row < 8; ++row) {
            // Bit 0 is the right column; keeping it clear leaves a gap before the next cell's
            // character.
            EXPECT_EQ(characterSet[code][row] & 1, 0) << c << " row " << row;
        }
        const bool descends = descenders.find(c) != std::string_view::npos;
        // The check works both ways: the listed letters must reach the bottom row, and the other
        // letters and digits must stay out of it.
        EXPECT_EQ(characterSet[code][7] != 0, descends) << c;
    }
}

// How each box-drawing character leaves its cell: the kind of line (0 none,
// 1 single, 2 double) going up, down, left and right.
struct BoxArms {
    int code;
    int up, down, left, right;
};

constexpr BoxArms boxArms[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// The pixels a line of each kind sets on the cell edge it crosses, as an
// 8-bit mask along that edge (bit 7 first): a single line crosses at
// position 3, a double line at positions 2 and 4.
constexpr std::uint8_t edgeMask(int kind) {
    // 0x10 is 00010000 and 0x28 is 00101000 in binary. The kind indexes the table directly, so it
    // must be 0, 1 or 2.
    constexpr std::uint8_t masks[] = {0x00, 0x10, 0x28};
    return masks[kind];
}

std::uint8_t column(const std::array<std::uint8_t, 8>& rows, int bit) {
    std::uint8_t mask = 0;
    // Shifting once per row brings the top row to bit 7, so a column can be compared with the same
    // masks as a row. A pixel in row 3 alone gives 0x10.
    for (std::uint8_t row : rows)
        mask = static_cast<std::uint8_t>((mask << 1) | ((row >> bit) & 1));
    return mask;
}

TEST(CharacterSet, BoxDrawingLinesMeetTheCellEdgesWhereTheirNeighboursDo) {
    for (const BoxArms& box : boxArms) {
        const auto& rows = characterSet[box.code];
        // Whole edges are compared, so a stray pixel fails as well as a missing one. Code 218,
        // with arms down and right, needs an empty top row and left column, and 0x10 in the bottom
        // row and right column.
        EXPECT_EQ(rows[0], edgeMask(box.up)) << "top edge of " << box.code;
        EXPECT_EQ(rows[7], edgeMask(box.down)) << "bottom edge of " << box.code;
        EXPECT_EQ(column(rows, 7), edgeMask(box.left)) << "left edge of " << box.code;
        EXPECT_EQ(column(rows, 0), edgeMask(box.right)) << "right edge of " << box.code;
    }
}

TEST(CharacterSet, BlocksFillTheirPartOfTheCellAndShadesGetDarker) {
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(characterSet[219][row], 0xFF);
        EXPECT_EQ(characterSet[220][row], row >= 4 ? 0xFF : 0x00);
        EXPECT_EQ(characterSet[221][row], 0xF0);
        EXPECT_EQ(characterSet[222][row], 0x0F);
        EXPECT_EQ(characterSet[223][row], row < 4 ? 0xFF : 0x00);
    }
    auto ink = [](int code) {
        int count = 0;
        for (std::uint8_t row : characterSet[code]) count += std::popcount(row);
        return count;
    };
    // The three shades must differ in strictly rising order and lie between an empty cell and a
    // full one of 64 pixels.
    EXPECT_LT(0, ink(176));
    EXPECT_LT(ink(176), ink(177));
    EXPECT_LT(ink(177), ink(178));
    EXPECT_LT(ink(178), 64);
}

} // namespace
} // namespace fonted
