// The decoding pass: the listing with its cells and colours, the PointList and
// CommandList, the pending transforms, the repairs and the -1 fill, on sound,
// broken and hostile glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GlyphBench.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"

namespace fonted::testing {
namespace {

// Exercises the pass that reads a glyph record, where slot 0 holds the byte count and the glyph's
// bytes start at slot 1. A test fills a record with setGlyph, may set pending transforms, runs the
// pass with list(), then inspects the screen rows, the point and command lists and the record
// itself, because the pass writes back transforms, repairs and the -1 fill. One table of broken
// glyphs serves two tests: one checks exact results without transforms, the other that transforms
// are cleared however the pass ends.
const std::vector<int> Stroke = {20, 96, 10, 10, 33, 10, 200, 224};

using GlyphDecoder = GlyphBench;

// Listing cells as a row shows them: padded with blanks to the 23 columns the
// pass clears (cells of three or four digits may run past them).
std::string listed(const std::string& cells) {
    // The size test must come first: the subtraction is unsigned, so a text longer than 23 would
    // wrap around to a huge padding length.
    return cells.size() >= 23 ? cells : cells + std::string(23 - cells.size(), ' ');
}
// Pads to the full 40 columns, for tests that clear the screen first and so can demand blanks
// right of the listing too.
std::string wholeRow(const std::string& cells) {
    return cells.size() >= 40 ? cells : cells + std::string(40 - cells.size(), ' ');
}

TEST_F(GlyphDecoder, ListsTheStrokeInItsCellsAndColours) {
    setGlyph(Stroke, 8, 77);
    // The 5s are stale points. Finding -1 from entry 2 on then proves that the pass resets unused
    // entries instead of leaving what an earlier glyph put there.
    view.decoding.pointList.X.fill(5);
    view.decoding.pointList.Y.fill(5);
    // Text all over rows 1 to 23: the pass clears only columns 1 to 23.
    for (int r = 1; r <= 23; ++r) {
        moveCursor(console, r, 1);
        printText(console, std::string(39, 'X'));
    }

    list();

    // Eight two-digit cells with seven blanks between them fill exactly 23 columns. Of the 39 X's,
    // 16 remain from column 24 on, and column 40 was never printed.
    EXPECT_EQ(row(1), "14 60 0A 0A 21 0A C8 E0" + std::string(16, 'X') + " ");
    for (int r = 2; r <= 23; ++r)
        EXPECT_EQ(row(r), std::string(23, ' ') + std::string(16, 'X') + " ") << "row " << r;
    // Width, first move and end byte are in 14, the command 33 in 8 and the coordinates in 1.
    const int colours[8] = {14, 14, 1, 1, 8, 1, 1, 14};
    // A cell is two digits and a blank, so cell n, counted from 0, starts at column 3n + 1: the
    // last one, n = 7, has its digits in columns 22 and 23.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(inkColour(console.screen, 1, 3 * n + 1), colours[n]) << "cell " << n + 1;
        EXPECT_EQ(inkColour(console.screen, 1, 3 * n + 2), colours[n]) << "cell " << n + 1;
    }
    // The last cell was written in 14, so the pass has to set the text colour back to 1 for
    // whatever prints next.
    EXPECT_EQ(console.textColour, 1);

    EXPECT_EQ(view.decoding.pointList.X[0], 10);
    EXPECT_EQ(view.decoding.pointList.Y[0], 10);
    EXPECT_EQ(view.decoding.pointList.X[1], 10);
    EXPECT_EQ(view.decoding.pointList.Y[1], 200);
    for (int i = 2; i < PointListSize; ++i) {
        EXPECT_EQ(view.decoding.pointList.X[i], -1) << i;
        EXPECT_EQ(view.decoding.pointList.Y[i], -1) << i;
    }
    // The width heads the CommandList as entry 0, ahead of the first move. Coordinates go to the
    // PointList only, so eight bytes leave four entries.
    EXPECT_EQ(view.decoding.commandCount, 4);
    EXPECT_EQ(view.decoding.commandList[0], 20);
    EXPECT_EQ(view.decoding.commandList[1], 96);
    EXPECT_EQ(view.decoding.commandList[2], 33);
    EXPECT_EQ(view.decoding.commandList[3], 224);

    EXPECT_EQ(record()[0], 8);
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(record()[s], Stroke[s - 1]) << s;
    // After an end byte the fill starts behind the glyph and stops at slot 200. The 77s from slot
    // 201 on show that it goes no further.
    for (int s = 9; s <= 200; ++s) EXPECT_EQ(record()[s], -1) << s;
    for (int s = 201; s <= 250; ++s) EXPECT_EQ(record()[s], 77) << s;
    EXPECT_TRUE(neighboursIntact());
}

// The 32 in slot 8 is a polyline of no points, so the 224 after it is read as a command and
// becomes the ninth cell, first on row 2.
TEST_F(GlyphDecoder, NinthCellStartsTheSecondRow) {
    setGlyph({20, 96, 10, 10, 33, 10, 200, 32, 224});
    list();
    EXPECT_EQ(row(1).substr(0, 24), "14 60 0A 0A 21 0A C8 20 ");
    EXPECT_EQ(row(2).substr(0, 3), "E0 ");
    EXPECT_EQ(inkColour(console.screen, 2, 1), 14);
    EXPECT_EQ(inkColour(console.screen, 1, 22), 8);
}

TEST_F(GlyphDecoder, AppliesPendingTransformsToThePointsItReads) {
    struct Case {
        const char* name;
        std::vector<int> bytes;
        int byteCount;
        PendingTransform transform;
        // These are the values stored back into the record, not just those listed: a transform
        // changes the glyph for good.
        std::vector<int> after; // slots 1 on
        std::string listing;    // row 1
    };
    // Far outside the 16-bit range of a slot. Converting such a float to an integer unchecked is
    // undefined in C++, so the pass has to limit it first.
    const float huge = 1e30f;
    // An offset is added and rounded: 10 + 2.5 = 12.5 gives 12, while 11 + 2.5 = 13.5 gives 14. A
    // mirror subtracts the coordinate from its value: 20 - 25 = -5, and 255 - 10 = 245. An empty
    // slot read as y is -1, so the mirror at 255 makes it 255 + 1 = 256. Negative results are
    // listed as FF, whatever their size.
    const Case cases[] = {
        {"x offset 10",
         Stroke,
         8,
         {10, 0, 0, 0},
         {20, 96, 20, 10, 33, 20, 200, 224},
         "14 60 14 0A 21 14 C8 E0"},
        {"x offset 2.5 rounds halves to even",
         {20, 96, 10, 10, 33, 11, 200, 224},
         8,
         {2.5f, 0, 0, 0},
         {20, 96, 12, 10, 33, 14, 200, 224},
         "14 60 0C 0A 21 0E C8 E0"},
        {"y offset -0.5",
         {20, 96, 10, 11, 224},
         5,
         {0, -0.5f, 0, 0},
         {20, 96, 10, 10, 224},
         "14 60 0A 0A E0"},
        {"mirror x about the width",
         {20, 96, 25, 10, 224},
         5,
         {0, 0, 20, 0},
         {20, 96, -5, 10, 224},
         "14 60 FF 0A E0"},
        {"mirror y about 255",
         {20, 96, 25, 10, 224},
         5,
         {0, 0, 0, 255},
         {20, 96, 25, 245, 224},
         "14 60 19 F5 E0"},
        // The x byte is the last byte of the glyph: y comes from slot L + 1.
        {"s = L takes the empty slot as y",
         {20, 96, 10, 10, 33, 10, -1, -1},
         6,
         {0, 0, 0, 0},
         {20, 96, 10, 10, 33, 10, -1, -1},
         "14 60 0A 0A 21 0A FF"},
        {"s = L: offsets leave the empty slot alone",
         {20, 96, 10, 10, 33, 10, -1, -1},
         6,
         {0, 5, 0, 0},
         {20, 96, 10, 15, 33, 10, -1, -1},
         "14 60 0A 0F 21 0A FF"},
        {"s = L: the y mirror writes 256 beyond the glyph",
         {20, 96, 10, 10, 33, 10, -1, -1},
         6,
         {0, 0, 0, 255},
         {20, 96, 10, 245, 33, 10, 256, -1},
         "14 60 0A F5 21 0A 100"},
        {"huge offsets are limited to 16 bits",
         Stroke,
         8,
         {huge, -huge, 0, 0},
         {20, 96, 32767, -32768, 33, 32767, -32768, 224},
         "14 60 7FFF FF 21 7FFF FF E0"},
        {"huge offset, then huge mirror",
         {20, 96, 25, 10, 224},
         5,
         {-huge, 0, huge, 0},
         {20, 96, 32767, 10, 224},
         "14 60 7FFF 0A E0"},
    };
    for (const Case& c : cases) {
        // Filling the rest with -1 makes the slot after a glyph an empty one, which the cases with
        // s = L read as their y.
        setGlyph(c.bytes, c.byteCount, -1);
        pendingTransform = c.transform;
        clearScreen(console);
        list();
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(record()[i + 1], c.after[i]) << c.name << ", slot " << i + 1;
        EXPECT_EQ(row(1), wholeRow(c.listing)) << c.name;
        // Slot 3 is after[2], the x of the first point: the PointList receives the transformed
        // values, the same as the record.
        EXPECT_EQ(view.decoding.pointList.X[0], c.after[2]) << c.name;
        EXPECT_EQ(view.decoding.pointList.Y[0], c.after[3]) << c.name;
        EXPECT_EQ(pendingTransform.xOffset, 0) << c.name;
        EXPECT_EQ(pendingTransform.yOffset, 0) << c.name;
        EXPECT_EQ(pendingTransform.mirrorX, 0) << c.name;
        EXPECT_EQ(pendingTransform.mirrorY, 0) << c.name;

        // One shot: the next pass lists the stored bytes again.
        const GlyphRecord once = record();
        clearScreen(console);
        list();
        // A transform applied twice would show here, for instance as an x of 30 instead of 20 in
        // the first case.
        EXPECT_TRUE(record() == once) << c.name;
        EXPECT_EQ(row(1), wholeRow(c.listing)) << c.name;
    }
}

// With every slot 0, slot 2 is no move. The pass lists the width alone, puts the end byte 224 into
// slot 2, leaves the byte count at 0 and fills nothing.
TEST_F(GlyphDecoder, NeverWrittenRecordIsTheEmptyGlyph) {
    record().fill(0);
    list();
    EXPECT_EQ(row(1), "00" + std::string(38, ' '));
    EXPECT_EQ(inkColour(console.screen, 1, 1), 14);
    EXPECT_EQ(record()[0], 0);
    EXPECT_EQ(record()[2], 224);
    for (int s = 3; s < SlotCount; ++s) EXPECT_EQ(record()[s], 0) << s;
    EXPECT_EQ(view.decoding.commandCount, 1);
}

// Clears of the pending transforms and the writes into the record, on every
// way a pass can end.
struct HostileCase {
    const char* name;
    std::vector<int> bytes; // slots 1 on
    int byteCount;
    int rest;             // every slot after the bytes
    std::string firstRow; // screen row 1; longer listings have scrolled it away
    // Becomes 2 when a move fails the length rule, cutting the glyph down to width and end byte.
    // When slot 2 is no move at all, the count keeps its value.
    int byteCountAfter;
    // 224 where the pass has emptied the glyph, otherwise the 96 it held before.
    int slot2After;
    int fillFrom; // first slot of the -1 fill (up to 200); 0 for none
    // Includes the width and also a command that ends the pass, such as 300, -7 or an empty slot.
    // A slot 2 that is no move is not stored, which leaves 1.
    int commandCount;
    int lastCommand; // CommandList entry commandCount - 1
};

std::vector<HostileCase> hostileCases() {
    // Four slots, so whatever is joined after it starts at slot 5. With 191 bytes of 32 following,
    // the next command stands in slot 196; with 192, in slot 197.
    const std::vector<int> head = {20, 96, 10, 10};
    // Both late moves have three slots up to the byte count (196 to 199, 197 to 200), yet only the
    // first is accepted, so the length rule depends on the slot as well as on the count. The
    // CommandList counts follow from the slots: 250 bytes with one point give 250 - 2 = 248
    // entries.
    return {
        {"slot 2 not a move", {20, 33, 10, 10, 224}, 5, 77, "14", 5, 224, 0, 1, 20},
        {"move without its point", {20, 96}, 2, 77, "14 60", 2, 224, 0, 2, 96},
        {"move and point without an end", head, 4, 77, "14 60 0A 0A", 2, 224, 0, 2, 96},
        {"byte count negative", joined({head, {224}}), -5, 77, "14 60", 2, 224, 0, 2, 96},
        {"byte count 0", joined({head, {224}}), 0, 77, "14 60", 2, 224, 0, 2, 96},
        {"byte count 1", joined({head, {224}}), 1, 77, "14 60", 2, 224, 0, 2, 96},
        {"byte count 32767, no end value up to slot 250", head, 32767, 1, "01 01 01 01 01 01 01 01",
         32767, 96, 0, 248, 1},
        {"250 bytes ending in the end byte", joined({head, repeated(32, 245), {224}}), 250, 77,
         "20 20 20 20 20 20 20 20", 250, 96, 0, 248, 224},
        {"250 bytes without an end value", head, 250, 32, "20 20 20 20 20 20 20 20", 250, 96, 0,
         248, 32},
        {"accepted move at slot 196", joined({head, repeated(32, 191), {96, 10, 10, 224}}), 199, 77,
         "20 20 20 20 20 20 20 20", 199, 96, 200, 195, 224},
        {"move at slot 197 fails the length rule",
         joined({head, repeated(32, 192), {96, 10, 10, 224}}), 200, 77, "20 20 20 20 20 20 20 20",
         2, 224, 0, 195, 96},
        {"last point's y byte in slot 201", joined({head, repeated(32, 194), {34, 10, 20, 224}}),
         202, 77, "20 20 20 20 20 20 20 20", 202, 96, 0, 198, 224},
        {"command above 255", joined({head, {300, 224}}), 6, 77, "14 60 0A 0A", 6, 96, 0, 3, 300},
        {"command below 0", joined({head, {-7, 224}}), 6, 77, "14 60 0A 0A", 6, 96, 0, 3, -7},
        {"empty slot in command position", head, 5, -1, "14 60 0A 0A", 5, 96, 0, 3, -1},
        {"stop byte", joined({head, {0, 33, 10, 20, 224}}), 9, 77, "14 60 0A 0A 00", 9, 96, 0, 3,
         0},
        {"inert byte is stepped over", joined({head, {5, 33, 10, 20, 224}}), 9, 77,
         "14 60 0A 0A 05 21 0A 14", 9, 96, 10, 5, 224},
        {"width above 255", {300, 96, 10, 10, 224}, 5, 77, "12C 60 0A 0A E0", 5, 96, 6, 3, 224},
        {"width below 0", {-2, 96, 10, 10, 224}, 5, 77, "FF 60 0A 0A E0", 5, 96, 6, 3, 224},
        {"x above 255",
         {20, 96, 300, 10, 33, 10, 20, 224},
         8,
         77,
         "14 60 12C 0A 21 0A 14 E0",
         8,
         96,
         9,
         4,
         224},
        {"y below 0",
         {20, 96, 10, -3, 33, 10, 20, 224},
         8,
         77,
         "14 60 0A FF 21 0A 14 E0",
         8,
         96,
         9,
         4,
         224},
        // 573 points asked for, three read; the end byte is read after the
        // glyph and the fill covers its own slot.
        {"curve byte 255", joined({head, {255, 20, 20, 30, 30, 40, 40, 224}}), 11, 77,
         "14 60 0A 0A FF 14 14 1E", 11, 96, 12, 4, 224},
    };
}

// States the rule without the table's expected values: slot 0 may become 2, slot 2 may become 224,
// and slots behind the glyph up to 200 may become -1. It holds only for passes without pending
// transforms, which rewrite coordinates as well.
bool onlyAllowedWrites(const GlyphRecord& before, const GlyphRecord& after) {
    // Taken from the record before the pass, since a repair may have set slot 0 to 2 by now.
    const int L = before[0];
    for (int s = 0; s < SlotCount; ++s) {
        if (after[s] == before[s]) continue;
        if (s == 0 && after[s] == 2) continue;
        if (s == 2 && after[s] == 224) continue;
        if (after[s] == -1 && s > L && s <= 200) continue;
        return false;
    }
    return true;
}

TEST_F(GlyphDecoder, BrokenAndHostileGlyphs) {
    for (const HostileCase& c : hostileCases()) {
        setGlyph(c.bytes, c.byteCount, c.rest);
        const GlyphRecord before = record();
        // 65 marks entries the pass did not write; no case stores it as a command.
        view.decoding.commandList.fill(65);
        pendingTransform = {0, 0, 0, 0};
        clearScreen(console);

        list();

        // The padding makes the comparison cover at least 23 columns, so a first row of "14" also
        // proves that no further cell was listed on it.
        EXPECT_EQ(row(1).substr(0, listed(c.firstRow).size()), listed(c.firstRow)) << c.name;
        EXPECT_EQ(record()[0], c.byteCountAfter) << c.name;
        EXPECT_EQ(record()[2], c.slot2After) << c.name;
        for (int s = 3; s < SlotCount; ++s) {
            // A fillFrom of 200 means that slot alone, as for the glyph of 199 bytes. Glyphs that
            // reach slot 200 or beyond have nothing left to fill.
            const bool filled = c.fillFrom > 0 && s >= c.fillFrom && s <= 200;
            EXPECT_EQ(record()[s], filled ? -1 : before[s]) << c.name << ", slot " << s;
        }
        // The loop above starts at slot 3 and slots 0 and 2 have their own checks, so slot 1 is
        // covered only here.
        EXPECT_TRUE(onlyAllowedWrites(before, record())) << c.name;
        EXPECT_TRUE(neighboursIntact()) << c.name;
        EXPECT_EQ(view.decoding.commandCount, c.commandCount) << c.name;
        EXPECT_EQ(view.decoding.commandList[c.commandCount - 1], c.lastCommand) << c.name;
        // The entries after the last one stored keep older values.
        if (c.commandCount < CommandListSize) {
            EXPECT_EQ(view.decoding.commandList[c.commandCount], 65) << c.name;
        }

        // Drawing works from the lists the pass has just left, so even a broken glyph must not
        // make it write outside its own data.
        render();
        EXPECT_TRUE(neighboursIntact()) << c.name;
    }
}

TEST_F(GlyphDecoder, ClearsPendingTransformsOnEveryWayOut) {
    for (const HostileCase& c : hostileCases()) {
        setGlyph(c.bytes, c.byteCount, c.rest);
        // All four values are nonzero so that a missed clear shows. Coordinates may change here,
        // so the record's contents are not compared.
        pendingTransform = {3, 4, 300, 255};
        list();
        EXPECT_EQ(pendingTransform.xOffset, 0) << c.name;
        EXPECT_EQ(pendingTransform.yOffset, 0) << c.name;
        EXPECT_EQ(pendingTransform.mirrorX, 0) << c.name;
        EXPECT_EQ(pendingTransform.mirrorY, 0) << c.name;
        EXPECT_TRUE(neighboursIntact()) << c.name;
    }
}

TEST_F(GlyphDecoder, PointsOfTheCurveByte255) {
    // The byte count of 11 ends the glyph at the last 40, so the 224 stands in slot 12, just
    // behind it. It is still read and listed as the twelfth cell, the fourth on row 2.
    setGlyph(joined({{20, 96, 10, 10, 255, 20, 20, 30, 30, 40, 40, 224}}), 11, 77);
    list();
    EXPECT_EQ(row(2).substr(0, 12), "1E 28 28 E0 ");
    // Each point has equal x and y, so one table serves for both.
    const int xs[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.decoding.pointList.X[i], xs[i]);
        EXPECT_EQ(view.decoding.pointList.Y[i], xs[i]);
    }
    // 255 asks for 3 * (255 - 64) = 573 points. Reading stops with the glyph's bytes, and the
    // entries for the other 570 stay at -1.
    EXPECT_EQ(view.decoding.pointList.X[4], -1);
}

TEST_F(GlyphDecoder, PointWithItsYByteInSlot201) {
    // Four head bytes and 194 bytes of 32 put the 34 in slot 199, its first point in slots 200 and
    // 201 and the 224 in slot 202.
    setGlyph(joined({{20, 96, 10, 10}, repeated(32, 194), {34, 10, 20, 224}}), 202, 77);
    list();
    EXPECT_EQ(view.decoding.pointList.X[1], 10);
    EXPECT_EQ(view.decoding.pointList.Y[1], 20);
    // The second point of the 34 would start at slot 202: not read.
    EXPECT_EQ(view.decoding.pointList.X[2], -1);
    // As the second point is not read, slot 202 is taken as the next command, and its 224 ends the
    // glyph properly.
    EXPECT_EQ(view.decoding.commandList[view.decoding.commandCount - 1], 224);
}

TEST_F(GlyphDecoder, LongListingRunsOnBelowTheClearedArea) {
    // 250 cells take 32 rows: the listing scrolls the screen up by 8 rows and
    // its last row, with cells 249 and 250, stands on row 24.
    setGlyph(joined({{20, 96, 10, 10}, repeated(32, 244), {33, 224}}), 250);
    view.renderSuppressed = true;
    list();
    // 31 full rows hold 248 cells, which leaves the 33 of slot 249 and the 224 of slot 250 for the
    // last row.
    EXPECT_EQ(row(24).substr(0, 6), "21 E0 ");
    EXPECT_EQ(row(23), "20 20 20 20 20 20 20 20" + std::string(17, ' '));
    // The 33 asks for a point that would start at slot 250. It is not read, so the 224 there still
    // counts as the end byte.
    EXPECT_EQ(view.decoding.commandList[view.decoding.commandCount - 1], 224);
}

} // namespace
} // namespace fonted::testing
