// The listing's own reading of the cells a decoding pass lists: the text of
// each value and the colour of each role.
#include <gtest/gtest.h>

#include <cstdint>

#include "view/GlyphListing.h"

namespace fonted::testing {
namespace {

TEST(GlyphListing, CellTexts) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "00"},    {15, "0F"},   {16, "10"},    {255, "FF"},    {-1, "FF"},
                 {-300, "FF"}, {256, "100"}, {4095, "FFF"}, {4096, "1000"}, {32767, "7FFF"}};
    for (const auto& c : cases)
        EXPECT_EQ(cellText(static_cast<std::int16_t>(c.value)).view(), c.text) << c.value;
}

TEST(GlyphListing, CellColoursByRole) {
    EXPECT_EQ(cellColour(CellRole::Marker), 14);
    EXPECT_EQ(cellColour(CellRole::Command), 8);
    EXPECT_EQ(cellColour(CellRole::Coordinate), 1);
}

} // namespace
} // namespace fonted::testing
