// The decoding pass and the renderer side by side with a plain reference model
// (ReferenceGlyphModel.h) on thousands of random glyphs, sound and hostile,
// under random pending transforms. Each case runs a transforming pass and then
// a plain pass over its result, and compares the record, the PointList, the
// CommandList, the listing cells, the status line and every pixel of the
// screen. A failure names the case, the pass, the first difference and the
// glyph's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceGlyphModel.h"
#include "console/Console.h"
#include "console/ScreenReader.h"
#include "support/GlyphBench.h"
#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"
#include "view/GlyphView.h"

namespace fonted::testing {
namespace {

namespace ref = reference;

// Halves glyph units and shifts them: point (10, 200) lands on pixel (194 + 5, 8 + 100) = (199,
// 108). The pixel positions expected in the stroke test follow from these numbers.
const GridMapping StartupGrid{194, 8, 0.5f, 0.5f};
// Stands in each record of the table other than the one under test, so a write to the wrong record
// shows as a changed value.
constexpr std::int16_t TablePattern = 0x5A5A;
// Marks CommandList entries before a pass. Entries beyond the stored count must still hold it
// afterwards.
constexpr std::int16_t CommandPattern = 0x7777;
// Marks the PointList before a pass. The model resets both lists to -1, so an entry the editor
// leaves alone differs by still reading 4321.
constexpr std::int16_t PointPattern = 4321;

// Slot 0 gets the byte count, the bytes follow from slot 1, and the slots after them keep `rest`.
// Nothing checks the length, so `bytes` must leave room for slot 0.
GlyphRecord recordOf(const std::vector<int>& bytes, int rest) {
    GlyphRecord record{};
    record.fill(static_cast<std::int16_t>(rest));
    record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    return record;
}

// ---- the model itself on the documented examples ----

TEST(ReferenceModel, ListsAndDrawsTheStrokeAsDocumented) {
    // The eight bytes fill slots 1 to 8. The 77 behind them is there to show how far the pass
    // clears.
    const ref::Prediction p = ref::predict(recordOf({20, 96, 10, 10, 33, 10, 200, 224}, 77), {},
                                           StartupGrid, false, ref::ModelScreen{});
    std::string cells;
    std::vector<int> colours;
    for (const ref::ListedCell& cell : p.listing) {
        cells += cell.text + ".";
        colours.push_back(cell.colour);
    }
    // Hexadecimal cells: 20 is 14, 96 is 60, 33 is 21, 200 is C8 and 224 is E0. The first slot,
    // the move and the end come in colour 14, coordinates in 1 and the polyline byte in 8.
    EXPECT_EQ(cells, "14.60.0A.0A.21.0A.C8.E0.");
    EXPECT_EQ(colours, (std::vector<int>{14, 14, 1, 1, 8, 1, 1, 14}));
    EXPECT_EQ(p.commands, (std::vector<std::int16_t>{20, 96, 33, 224}));
    EXPECT_EQ(p.X[1], 10);
    EXPECT_EQ(p.Y[1], 200);
    // Two points were read, so entry 2 still has the -1 the list was filled with.
    EXPECT_EQ(p.X[2], -1);
    EXPECT_EQ(p.record[8], 224);
    // The end byte empties slots from byte count + 1 = 9 up to 200. Slot 201 lies past that limit
    // and keeps its 77.
    EXPECT_EQ(p.record[9], -1);
    EXPECT_EQ(p.record[200], -1);
    EXPECT_EQ(p.record[201], 77);
    // n is the pen index, 1 after the single move, and l is the byte count. Each number carries a
    // sign position in front and a space behind.
    EXPECT_EQ(p.status, "n= 1  l= 8     ");

    const Screen screen = ref::composeScreen(p.afterRender);
    // Eight two-digit cells with seven spaces between them take 23 columns; the 24th character is
    // a blank that the listing never wrote.
    EXPECT_EQ(rowText(screen, 1).substr(0, 24), "14 60 0A 0A 21 0A C8 E0 ");
    // The status starts at column 26, index 25 of the row text, and its 15 characters reach
    // exactly to column 40.
    EXPECT_EQ(rowText(screen, 21).substr(25), "n= 1  l= 8     ");
    // A marker sets the four neighbours of its centre, not the centre itself. The order is marker
    // at (199, 13), segment down to (199, 108), then the last marker, so the segment covers (199,
    // 14) but loses (199, 107), while (199, 108) keeps the line colour.
    EXPECT_EQ(screen.at(199, 14), 6);   // the segment over the first marker
    EXPECT_EQ(screen.at(199, 107), 14); // the last marker over the segment
    EXPECT_EQ(screen.at(198, 13), 14);
    EXPECT_EQ(screen.at(199, 108), 6);
    EXPECT_EQ(screen.at(199, 109), 14);
}

// Chords are compared exactly as floats, which works because the values come from repeated halving
// and are held without error at this size.
TEST(ReferenceModel, FlattensTheDocumentedCurves) {
    struct Case {
        std::vector<int> points; // P1, P2, P3 after a move to P0
        std::vector<ref::Chord> chords;
        std::size_t count;
    };
    // Chords run from the end of the curve to its start, since the second half is drawn first.
    // That half goes on unrounded while the first is stacked as rounded integers, so one joint
    // appears as (29.34375, 16.34375) in the first chord and as (29, 16) in the next. The straight
    // cases sit on the limit: a length of 24 splits into two pieces of 12, and 12 is not above 12,
    // so it stays one chord. An empty chord list means that just the count is checked.
    const Case cases[] = {
        {{10, 10, 10, 30, 30, 30, 30, 10},
         {{29.34375f, 16.34375f, 30, 10},
          {27, 21, 29, 16},
          {20, 25, 27, 21},
          {13, 21.375f, 20, 25},
          {10.625f, 16.25f, 13, 21},
          {10, 10, 11, 16}},
         6},
        {{0, 0, 8, 0, 16, 0, 24, 0}, {{12, 0, 24, 0}, {0, 0, 12, 0}}, 2},
        {{0, 0, 4, 0, 8, 0, 12, 0}, {{0, 0, 12, 0}}, 1},
        {{7, 7, 7, 7, 7, 7, 7, 7}, {{7, 7, 7, 7}}, 1},
        {{0, 0, 0, 0, 0, 0, 64, 255}, {}, 39},
    };
    for (const Case& c : cases) {
        // The first pair belongs to the move; 65 then asks for 65 - 64 = 1 curve, which takes the
        // other three pairs.
        std::vector<int> bytes{20, 96, c.points[0], c.points[1], 65};
        bytes.insert(bytes.end(), c.points.begin() + 2, c.points.end());
        bytes.push_back(224);
        const ref::Prediction p =
            ref::predict(recordOf(bytes, 0), {}, StartupGrid, false, ref::ModelScreen{});
        ASSERT_EQ(p.chords.size(), c.count) << c.points[7];
        for (std::size_t i = 0; i < c.chords.size(); ++i) {
            EXPECT_EQ(p.chords[i].x0, c.chords[i].x0) << i;
            EXPECT_EQ(p.chords[i].y0, c.chords[i].y0) << i;
            EXPECT_EQ(p.chords[i].x3, c.chords[i].x3) << i;
            EXPECT_EQ(p.chords[i].y3, c.chords[i].y3) << i;
        }
    }
}

TEST(ReferenceModel, AppliesTheDocumentedTransforms) {
    // The second move leaves the slot pointer at 11, equal to the byte count, which the length
    // rule just accepts. With one byte fewer the pass would set slot 0 to 2 and slot 2 to the end
    // value.
    const std::vector<int> bytes{20, 96, 10, 10, 33, 11, 200, 96, 25, 10, 224};
    struct Case {
        PendingTransform transform;
        std::vector<int> slots; // slots 3, 4, 6, 7, 9, 10
    };
    // With an offset of 2.5 the sums 12.5, 13.5 and 27.5 round to the even neighbours 12, 14 and
    // 28. Mirroring at 20 turns 25 into -5, so a stored coordinate may become negative.
    const Case cases[] = {
        {{10, 0, 0, 0}, {20, 10, 21, 200, 35, 10}},
        {{2.5f, 0, 0, 0}, {12, 10, 14, 200, 28, 10}},
        {{0, 0, 20, 0}, {10, 10, 9, 200, -5, 10}},
        {{0, 0, 0, 255}, {10, 245, 11, 55, 25, 245}},
    };
    for (const Case& c : cases) {
        const ref::Prediction p =
            ref::predict(recordOf(bytes, 0), c.transform, StartupGrid, false, ref::ModelScreen{});
        const std::vector<int> slots{p.record[3], p.record[4], p.record[6],
                                     p.record[7], p.record[9], p.record[10]};
        EXPECT_EQ(slots, c.slots);
    }
}

// ---- random glyphs ----

// splitmix64: the same sequence on every platform.
struct Random {
    // Each draw advances this one value, so an added, removed or reordered draw in a generator
    // changes the cases that follow it for the same seed.
    std::uint64_t state;
    std::uint32_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(z ^ (z >> 31));
    }
    // `n` must be above zero, as it is the divisor. `between` includes both of its ends, and
    // `chance(0)` never holds while `chance(100)` always does.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

// `suppressed` applies to the transforming pass alone; the plain pass after it is run with drawing
// on.
struct GlyphCase {
    GlyphRecord record{};
    PendingTransform transform;
    bool suppressed = false;
    int glyph = 0;
};

// A quarter of the draws come from the edge list, which plain draws over 0 to 255 would hit far
// less often.
int coordinate(Random& random) {
    static const int edges[] = {0, 1, 2, 3, 127, 128, 249, 250, 251, 252, 254, 255};
    return random.chance(25) ? edges[random.below(12)] : random.below(256);
}

// Drawing beyond the 16-bit range and clamping makes -32768 and 32767 common: each comes up about
// once in eleven draws.
std::int16_t wild(Random& random) {
    return static_cast<std::int16_t>(std::clamp(random.between(-40000, 40000), -32768, 32767));
}

// Mostly one to four curves, because the point count grows fast: 68 asks for 12 points, 255 for
// 573, far more than a record holds.
int curveByte(Random& random) {
    if (random.chance(80)) return random.between(65, 68);
    const int b = random.between(69, 253); // 69..95, 97..223, 225..255 without 96 and 224
    // Closes the gaps at the move and end values: 95 stays 95, 96 becomes 97, 222 becomes 223, 223
    // becomes 225 and 253 becomes 255.
    return b >= 96 ? (b + 1 >= 224 ? b + 2 : b + 1) : b;
}

// Slots from `from` to 250 as earlier passes or edits may have left them.
void fillStale(Random& random, GlyphRecord& record, int from) {
    // Drawn once, so the whole tail is of one kind. The tail matters because the pass looks for
    // commands up to slot 250 whatever the byte count says, and can run into these values.
    const int mode = random.below(4);
    for (int s = from; s < SlotCount; ++s) {
        switch (mode) {
        case 0:
            record[s] = EmptySlot;
            break;
        case 1:
            record[s] = 0;
            break;
        case 2:
            record[s] = static_cast<std::int16_t>(random.below(256));
            break;
        default:
            record[s] =
                random.chance(20) ? wild(random) : static_cast<std::int16_t>(random.below(256));
        }
    }
}

// 35 in 100 cases have no transform, 13 each set a single field, and the last 13 give each field
// an even chance, so combinations occur too.
PendingTransform randomTransform(Random& random, int width) {
    auto offset = [&random]() -> float {
        switch (random.below(6)) {
        case 0:
            return static_cast<float>(random.between(-300, 300));
        case 1:
            return static_cast<float>(random.between(-1200, 1200)) / 4;
        case 2:
            // Halves make sums fall midway between integers, where rounding to even differs from
            // rounding up.
            return static_cast<float>(random.between(-300, 300)) + 0.5f;
        case 3: {
            // From 10,000 up to 9,000,000,000; the larger ones push a coordinate past the slot
            // range, where it is held at -32768 or 32767.
            float huge = static_cast<float>(random.between(1, 9));
            for (int i = random.between(4, 9); i > 0; --i) huge *= 10;
            return random.chance(50) ? huge : -huge;
        }
        case 4:
            return static_cast<float>(random.between(-20000, 20000));
        default:
            return static_cast<float>(random.between(-1000000, 1000000)) / 1000;
        }
    };
    auto mirror = [&random, width]() -> float {
        switch (random.below(6)) {
        case 0:
            return static_cast<float>(width);
        case 1:
            return 255;
        case 2:
            // Values of zero or below mean no mirroring, since the pass mirrors only about
            // positive numbers.
            return static_cast<float>(random.between(-10, 300));
        case 3:
            return static_cast<float>(random.between(1, 1200)) / 4;
        case 4:
            // At least a million less any 16-bit slot value is still above 32767, so the mirrored
            // coordinate is held there.
            return 1e6f * static_cast<float>(random.between(1, 100));
        default:
            return 0;
        }
    };
    PendingTransform t;
    const int kind = random.below(100);
    if (kind < 35) return t;
    if (kind < 48)
        t.xOffset = offset();
    else if (kind < 61)
        t.yOffset = offset();
    else if (kind < 74)
        t.mirrorX = mirror();
    else if (kind < 87)
        t.mirrorY = mirror();
    else {
        if (random.chance(50)) t.xOffset = offset();
        if (random.chance(50)) t.yOffset = offset();
        if (random.chance(50)) t.mirrorX = mirror();
        if (random.chance(50)) t.mirrorY = mirror();
    }
    return t;
}

// A glyph built from commands with their points: moves, polylines, curves,
// empty polylines, inert bytes, zeros and early ends, then the end byte.
GlyphCase wellFormedGlyph(Random& random) {
    // A braced list evaluates its elements from left to right, which keeps the draws in the same
    // order with every compiler.
    std::vector<int> bytes{random.below(256), MoveCommand, coordinate(random), coordinate(random)};
    // Most glyphs end at or just past slot 200, where the pass stops reading points; the rest may
    // run on towards the end of the record.
    const int target = random.chance(80) ? random.between(5, 202) : random.between(5, 249);
    auto points = [&](int n) {
        // Stopping at 249 bytes leaves slot 250 for the end byte. The cut may fall between the two
        // coordinates of a point.
        for (int i = 0; i < 2 * n && static_cast<int>(bytes.size()) < 249; ++i)
            bytes.push_back(coordinate(random));
    };
    while (static_cast<int>(bytes.size()) < target - 1) {
        const int kind = random.below(100);
        if (kind < 15) {
            bytes.push_back(MoveCommand);
            points(1);
        } else if (kind < 50) {
            const int b = random.chance(70) ? random.between(33, 40) : random.between(33, 64);
            bytes.push_back(b);
            points(b - 32);
        } else if (kind < 75) {
            const int b = curveByte(random);
            bytes.push_back(b);
            // A large curve byte gets fewer points than it asks for. With target 40 and 30 bytes
            // so far, 68 gets 10 / 2 + 1 = 6 of its 12 points. In a glyph within 200 slots the
            // pass then takes the end byte as a coordinate and goes on to read commands from the
            // stale tail.
            points(std::min(3 * (b - 64), (target - static_cast<int>(bytes.size())) / 2 + 1));
        } else if (kind < 83) {
            // No segments: the pass reads no points, while the renderer still writes the status
            // and sets a marker.
            bytes.push_back(32);
        } else if (kind < 91) {
            // Below 32 the point count is negative, so the pass goes on to the next byte, but the
            // renderer stops here.
            bytes.push_back(random.between(1, 31));
        } else if (kind < 95) {
            bytes.push_back(0);
        } else {
            // Ends the pass early. Clearing starts behind the byte count, so the bytes between
            // here and there stay as they are.
            bytes.push_back(EndCommand);
        }
    }
    if (bytes.size() > 249) bytes.resize(249);
    bytes.push_back(EndCommand);

    GlyphCase c;
    c.record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        c.record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    fillStale(random, c.record, static_cast<int>(bytes.size()) + 1);
    c.transform = randomTransform(random, bytes[0]);
    c.suppressed = random.chance(5);
    c.glyph = random.below(GlyphCount);
    return c;
}

// Any slot anywhere in the 16-bit range, any byte count, slot 2 not always the
// move, often no end value at all.
GlyphCase hostileGlyph(Random& random) {
    GlyphCase c;
    GlyphRecord& r = c.record;
    const int count = random.below(100);
    // Covers counts too small for the first point, counts past the record and negative ones. The
    // count bounds both the reading of points and the clearing after the end byte.
    r[0] = count < 15   ? static_cast<std::int16_t>(random.between(0, 8))
           : count < 60 ? static_cast<std::int16_t>(random.between(0, 250))
           : count < 70 ? static_cast<std::int16_t>(random.between(251, 400))
           : count < 90 ? wild(random)
                        : std::int16_t{250};
    r[1] = random.chance(70) ? static_cast<std::int16_t>(random.below(256)) : wild(random);
    r[2] = random.chance(80)   ? MoveCommand
           : random.chance(50) ? static_cast<std::int16_t>(random.below(256))
                               : wild(random);
    // Without zero, move or end values behind slot 2, a pass that gets through its first move runs
    // on until it is past slot 250.
    const bool noEnd = random.chance(15);
    static const int wildness[] = {0, 2, 10, 50, 100};
    // One share of wild values per glyph. A wild command usually stops the pass at once, so the
    // low shares are what let it get deep into a record.
    const int percent = wildness[random.below(5)];
    for (int s = 3; s < SlotCount; ++s) {
        if (noEnd) {
            int b = random.between(1, 253); // 1..255 without 96 and 224
            b = b >= 96 ? (b + 1 >= 224 ? b + 2 : b + 1) : b;
            r[s] = static_cast<std::int16_t>(b);
        } else if (random.chance(percent)) {
            r[s] = wild(random);
        } else {
            r[s] = static_cast<std::int16_t>(random.below(256));
        }
    }
    c.transform = randomTransform(random, std::clamp<int>(r[1], 0, 255));
    c.suppressed = random.chance(5);
    c.glyph = random.below(GlyphCount);
    return c;
}

std::string describe(const GlyphRecord& record) {
    std::ostringstream text;
    text << "slot 0 (byte count) = " << record[0] << "; slots 1..250:";
    for (int s = 1; s < SlotCount; ++s) text << ' ' << record[s];
    return text.str();
}

std::string describe(const PendingTransform& t) {
    std::ostringstream text;
    // Nine significant digits are enough to recover a single-precision float exactly from the
    // text.
    text.precision(9);
    text << "xOffset " << t.xOffset << ", yOffset " << t.yOffset << ", mirrorX " << t.mirrorX
         << ", mirrorY " << t.mirrorY;
    return text.str();
}

// The ways through the pass and the flattening that a run of cases reached,
// so that the generators are seen to cover them.
struct Reached {
    // Kept as strings so that lookups compare the text and not the address of a literal.
    std::set<std::string> endings;
    bool fullStack = false;
    bool scrolled = false;
};

// The glyph table, the pending transform and the view, as the editor keeps
// them.
struct Shown {
    GlyphTable glyphTable{};
    PendingTransform pendingTransform;
    GlyphView view;
};

// Runs the editor and the model over one case and gives the first difference,
// or "" when they agree.
class SideBySide {
  public:
    // Filled from the model's prediction before the editor runs, over both passes of each case.
    Reached reached;

    std::string run(const GlyphCase& c) {
        Shown& g = *glyphs_;
        for (GlyphRecord& record : g.glyphTable) record.fill(TablePattern);
        g.glyphTable[c.glyph] = c.record;
        g.view.grid = StartupGrid;
        // The new ModelScreen assumes a blank screen with the cursor at row 1, column 1 and colour
        // 1. The console is shared by the cases of a run, so it has to be brought to that state
        // each time.
        setScreenMode(*console_);
        setColour(*console_, 1);
        ref::ModelScreen screen;

        std::string d = pass(c.glyph, c.record, c.transform, c.suppressed, screen);
        if (!d.empty()) return "transforming pass: " + d;
        // The first pass has just shown this record equal to the model's, so the second starts
        // both sides from the same slots, and on the screen the first one left.
        const GlyphRecord after = g.glyphTable[c.glyph];
        d = pass(c.glyph, after, {}, false, screen);
        if (!d.empty()) return "plain pass after it: " + d;
        return "";
    }

  private:
    std::unique_ptr<Shown> glyphs_ = std::make_unique<Shown>();
    std::unique_ptr<Console> console_ = std::make_unique<Console>();

    static std::string cellReport(const Screen& editor, const Screen& model, int x, int y) {
        // Cells are 8 x 8 pixels and counted from 1: pixel (199, 107) is in row 14, column 25.
        const int row = y / 8 + 1, column = x / 8 + 1;
        std::ostringstream text;
        // The braces widen the pixel to int; a byte would be printed as a character.
        text << "pixel (" << x << ", " << y << "): editor " << int{editor.at(x, y)} << ", model "
             << int{model.at(x, y)} << "; text row " << row << ", column " << column
             << "; editor row '" << rowText(editor, row) << "', model row '" << rowText(model, row)
             << "'";
        return text.str();
    }

    static std::string compareScreens(const Screen& editor, const Screen& model) {
        if (editor.pixels == model.pixels) return "";
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (editor.at(x, y) != model.at(x, y)) return cellReport(editor, model, x, y);
        return "";
    }

    // Compares stored data first, then the screen after listing, then the screen after drawing,
    // and returns at the first difference. `screen` must match the console on entry and is updated
    // only on full agreement.
    std::string pass(int glyph, const GlyphRecord& record, const PendingTransform& transform,
                     bool suppressed, ref::ModelScreen& screen) {
        Shown& g = *glyphs_;
        Console& console = *console_;
        g.pendingTransform = transform;
        g.view.renderSuppressed = suppressed;
        g.view.decoding.pointList.X.fill(PointPattern);
        g.view.decoding.pointList.Y.fill(PointPattern);
        g.view.decoding.commandList.fill(CommandPattern);
        const ref::Prediction p = ref::predict(record, transform, g.view.grid, suppressed, screen);
        reached.endings.insert(p.ending);
        reached.fullStack = reached.fullStack || p.fullStackChords > 0;
        // The scroll count carries over from the earlier pass, so only a rise during this one
        // counts.
        reached.scrolled = reached.scrolled || p.afterDecode.scrolls > screen.scrolls;
        const std::string glyphText = "\n  glyph " + describe(record) + "\n  transform " +
                                      describe(transform) +
                                      (suppressed ? "\n  drawing suppressed" : "");
        auto fail = [&glyphText](const std::string& what) { return what + glyphText; };

        listGlyph(console, g.view, g.glyphTable[glyph], g.pendingTransform);

        const GlyphRecord& actual = g.glyphTable[glyph];
        for (int s = 0; s < SlotCount; ++s)
            if (actual[s] != p.record[s])
                return fail("slot " + std::to_string(s) + " after the pass: editor " +
                            std::to_string(actual[s]) + ", model " + std::to_string(p.record[s]));
        for (int i = 0; i < GlyphCount; ++i)
            if (i != glyph && std::any_of(g.glyphTable[i].begin(), g.glyphTable[i].end(),
                                          [](std::int16_t v) { return v != TablePattern; }))
                return fail("record " + std::to_string(i) + " was written");
        for (int i = 0; i < PointListSize; ++i)
            if (g.view.decoding.pointList.X[i] != p.X[i] ||
                g.view.decoding.pointList.Y[i] != p.Y[i])
                return fail("PointList entry " + std::to_string(i) + ": editor (" +
                            std::to_string(g.view.decoding.pointList.X[i]) + ", " +
                            std::to_string(g.view.decoding.pointList.Y[i]) + "), model (" +
                            std::to_string(p.X[i]) + ", " + std::to_string(p.Y[i]) + ")");
        const int stored = static_cast<int>(p.commands.size());
        if (g.view.decoding.commandCount != stored)
            return fail("CommandList entries stored: editor " +
                        std::to_string(g.view.decoding.commandCount) + ", model " +
                        std::to_string(stored));
        // Checks the whole list, so a write beyond the stored entries is found as well.
        for (int i = 0; i < CommandListSize; ++i) {
            const std::int16_t expected = i < stored ? p.commands[i] : CommandPattern;
            if (g.view.decoding.commandList[i] != expected)
                return fail("CommandList entry " + std::to_string(i) + ": editor " +
                            std::to_string(g.view.decoding.commandList[i]) + ", model " +
                            std::to_string(expected));
        }
        const PendingTransform& t = g.pendingTransform;
        if (t.xOffset != 0 || t.yOffset != 0 || t.mirrorX != 0 || t.mirrorY != 0)
            return fail("pending transform not cleared: " + describe(t));
        if (console.textColour != 1)
            return fail("text colour after the pass: " + std::to_string(console.textColour));

        // Every listing cell where it now stands, read back from the screen.
        for (const ref::ListedCell& cell : p.listing) {
            // A cell moves up one row for each scroll after it was printed: printed in row 23
            // after 2 scrolls and seen after 5, it stands in row 20.
            const int row = cell.row - (p.afterDecode.scrolls - cell.scrolls);
            if (row < 1) continue; // moved off the top by a long listing
            for (std::size_t k = 0; k < cell.text.size(); ++k) {
                const int column = cell.column + static_cast<int>(k);
                const int read = readCell(console.screen, row, column);
                const int ink = inkColour(console.screen, row, column);
                if (read != cell.text[k] || ink != cell.colour)
                    return fail("listing cell of slot " + std::to_string(cell.slot) + " ('" +
                                cell.text + "' in colour " + std::to_string(cell.colour) +
                                ") at row " + std::to_string(row) + ", column " +
                                std::to_string(column) + ": editor shows code " +
                                std::to_string(read) + " in colour " + std::to_string(ink));
            }
        }
        const Screen decoded = ref::composeScreen(p.afterDecode);
        std::string d = compareScreens(console.screen, decoded);
        if (!d.empty()) return fail("screen after the decoding pass: " + d);

        // Called even when drawing is suppressed; the model then expects the screen to stay as the
        // listing left it.
        drawDecodedGlyph(console, g.view);

        const Screen drawn = ref::composeScreen(p.afterRender);
        // Row 22 is included because a longer status wraps: with n = 1 and l = 250 the next free
        // column is 39, so the four closing spaces move to the next row.
        for (int row : {21, 22})
            if (rowText(console.screen, row) != rowText(drawn, row))
                return fail("status row " + std::to_string(row) + ": editor '" +
                            rowText(console.screen, row) + "', model '" + rowText(drawn, row) +
                            "' (last status '" + p.status + "')");
        d = compareScreens(console.screen, drawn);
        if (!d.empty()) return fail("drawing: " + d);
        screen = p.afterRender;
        return "";
    }
};

Reached runCases(std::uint64_t seed, int count, GlyphCase (*make)(Random&)) {
    Random random{seed};
    SideBySide sides;
    for (int i = 0; i < count; ++i) {
        // One generator feeds the whole run, so case i can be reached only by making the cases
        // before it from the same seed.
        const GlyphCase c = make(random);
        const std::string difference = sides.run(c);
        if (!difference.empty()) {
            ADD_FAILURE() << "seed " << seed << ", case " << i << ", record " << c.glyph << ": "
                          << difference;
            // Stopping here leaves `reached` incomplete, so the coverage checks of the calling
            // test may fail along with the reported case.
            break;
        }
    }
    return sides.reached;
}

TEST(ReferenceModel, AgreesWithTheEditorOnWellFormedGlyphs) {
    for (std::uint64_t seed : {0x5EED0001u, 0x5EED0002u}) {
        const Reached reached = runCases(seed, 1000, wellFormedGlyph);
        // "slot 2 not a move" is not asked for here, since these glyphs start with a move. It can
        // still turn up in the plain pass, because the length rule puts the end value in slot 2.
        for (const char* ending : {"end byte", "zero", "value outside 0 to 255", "length rule"})
            EXPECT_TRUE(reached.endings.count(ending)) << ending;
        // Eight cells go on a row and the listing has 24 rows before it scrolls, so this needs a
        // glyph with at least 193 listed cells.
        EXPECT_TRUE(reached.scrolled);
    }
}

TEST(ReferenceModel, AgreesWithTheEditorOnHostileGlyphs) {
    for (std::uint64_t seed : {0xBAD00001u, 0xBAD00002u}) {
        const Reached reached = runCases(seed, 400, hostileGlyph);
        for (const char* ending : {"end byte", "zero", "value outside 0 to 255", "length rule",
                                   "slot 2 not a move", "past slot 250"})
            EXPECT_TRUE(reached.endings.count(ending)) << ending;
        // Holds once some piece still measures above 12 with twelve others waiting, and is
        // therefore drawn as a chord without further splitting.
        EXPECT_TRUE(reached.fullStack);
        EXPECT_TRUE(reached.scrolled);
    }
}

} // namespace
} // namespace fonted::testing
