// The decoding pass as a value, with no screen: the cells it lists, the points
// with the slots they were read from, the commands, and what it writes into
// the record; and the one reading of the glyph code that it walks by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph/GlyphCode.h"
#include "glyph/GlyphDecoding.h"

namespace fonted::testing {
namespace {

GlyphRecord recordOf(const std::vector<int>& bytes) {
    GlyphRecord record{};
    record.fill(77);
    record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    return record;
}

std::vector<int> cellValues(const GlyphDecoding& d) {
    std::vector<int> values;
    for (int i = 0; i < d.cellCount; ++i) values.push_back(d.cells[i].value);
    return values;
}
std::vector<CellRole> cellRoles(const GlyphDecoding& d) {
    std::vector<CellRole> roles;
    for (int i = 0; i < d.cellCount; ++i) roles.push_back(d.cells[i].role);
    return roles;
}

constexpr CellRole M = CellRole::Marker, K = CellRole::Command, P = CellRole::Coordinate;

TEST(GlyphDecoding, ReturnsCellsPointsWithTheirSlotsAndCommands) {
    // A move, a polyline of one point and a curve of one segment.
    GlyphRecord record = recordOf({20, 96, 10, 10, 33, 10, 200, 65, 1, 2, 3, 4, 5, 6, 224});

    const GlyphDecoding d = decodeGlyph(record, PendingTransform{});

    EXPECT_EQ(cellValues(d),
              (std::vector<int>{20, 96, 10, 10, 33, 10, 200, 65, 1, 2, 3, 4, 5, 6, 224}));
    EXPECT_EQ(cellRoles(d), (std::vector<CellRole>{M, M, P, P, K, P, P, K, P, P, P, P, P, P, M}));
    EXPECT_EQ(d.byteCount, 15);
    EXPECT_TRUE(d.drawable);
    ASSERT_EQ(d.pointCount, 5);
    const int slots[5] = {3, 6, 9, 11, 13};
    const int xs[5] = {10, 10, 1, 3, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.pointSlots[i], slots[i]) << i;
        EXPECT_EQ(d.pointList.X[i], xs[i]) << i;
        EXPECT_EQ(d.pointList.Y[i], record[slots[i] + 1]) << i;
    }
    EXPECT_EQ(d.pointList.X[5], EmptySlot);
    EXPECT_EQ(d.pointSlots[5], EmptySlot);
    ASSERT_EQ(d.commandCount, 5);
    EXPECT_EQ(std::vector<int>(d.commandList.begin(), d.commandList.begin() + 5),
              (std::vector<int>{20, 96, 33, 65, 224}));
    // The record keeps its bytes and is marked empty after the end byte.
    EXPECT_EQ(record[15], EndCommand);
    EXPECT_EQ(record[16], EmptySlot);
    EXPECT_EQ(record[200], EmptySlot);
    EXPECT_EQ(record[201], 77);
}

TEST(GlyphDecoding, AppliesTheTransformToTheRecordAndListsTheNewValues) {
    GlyphRecord record = recordOf({20, 96, 10, 10, 33, 10, 200, 224});
    const PendingTransform shift{2.5f, -4, 0, 0};

    const GlyphDecoding d = decodeGlyph(record, shift);

    // 12.5 rounds to 12 (halves to even), 10 - 4 = 6.
    EXPECT_EQ(record[3], 12);
    EXPECT_EQ(record[4], 6);
    EXPECT_EQ(record[7], 196);
    EXPECT_EQ(cellValues(d), (std::vector<int>{20, 96, 12, 6, 33, 12, 196, 224}));
    EXPECT_EQ(d.pointList.X[1], 12);
}

TEST(GlyphDecoding, AMoveThatBreaksTheLengthRuleEmptiesTheGlyph) {
    GlyphRecord record = recordOf({20, 96, 10, 10});

    const GlyphDecoding d = decodeGlyph(record, PendingTransform{});

    EXPECT_EQ(cellValues(d), (std::vector<int>{20, 96, 10, 10}));
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[2], EndCommand);
    EXPECT_EQ(d.pointCount, 1);
    EXPECT_EQ(d.byteCount, 2);
    EXPECT_FALSE(d.drawable);
}

TEST(GlyphDecoding, DecodingInPlaceKeepsTheCommandListTail) {
    GlyphDecoding d;
    d.commandList.fill(65);
    d.pointList.X.fill(5);
    GlyphRecord record = recordOf({20, 96, 10, 10, 224});
    decodeGlyph(record, PendingTransform{}, d);
    ASSERT_EQ(d.commandCount, 3);
    EXPECT_EQ(d.commandList[2], EndCommand);
    EXPECT_EQ(d.commandList[3], 65);
    EXPECT_EQ(d.pointList.X[1], EmptySlot);
    EXPECT_EQ(d.cellCount, 5);
}

TEST(GlyphCode, KindsAndPointsOfEveryKindOfByte) {
    const struct {
        int b;
        CommandKind kind;
        int points;
        bool endsDrawing;
    } cases[] = {
        {-1, CommandKind::NotAByte, 0, true},   {0, CommandKind::Stop, 0, true},
        {1, CommandKind::Inert, 0, true},       {31, CommandKind::Inert, 0, true},
        {32, CommandKind::Mark, 0, false},      {33, CommandKind::Polyline, 1, false},
        {64, CommandKind::Polyline, 32, false}, {65, CommandKind::Curve, 3, false},
        {95, CommandKind::Curve, 93, false},    {96, CommandKind::Move, 1, false},
        {97, CommandKind::Curve, 99, false},    {224, CommandKind::End, 0, true},
        {255, CommandKind::Curve, 573, false},  {256, CommandKind::NotAByte, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandKind(c.b), c.kind) << c.b;
        EXPECT_EQ(pointsOf(c.b), c.points) << c.b;
        EXPECT_EQ(endsDrawing(c.b), c.endsDrawing) << c.b;
    }
}

TEST(GlyphCode, TheLengthRuleOfAMove) {
    // After a move at slot 2 and its point in slots 3 and 4, slot 5 is next:
    // the glyph must hold it, and it must lie below slot 200.
    EXPECT_TRUE(moveFits(5, 5));
    EXPECT_FALSE(moveFits(5, 4));
    EXPECT_TRUE(moveFits(199, 250));
    EXPECT_FALSE(moveFits(200, 250));
    EXPECT_TRUE(pointFits(200, 201));
    EXPECT_FALSE(pointFits(201, 250));
    EXPECT_FALSE(pointFits(7, 6));
}

} // namespace
} // namespace fonted::testing
