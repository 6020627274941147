// The pointer: which keys each press, move, release and turn of the wheel
// stands for in each state of the editor, and what the glyph and the screen
// show after pointer tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/PointerInput.h"
#include "support/EditorHarness.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted::testing {
namespace {

// Glyph "A" (record 33): a move to (32, 32), then a polyline through
// (128, 32) and (128, 128); ten bytes. The points' pixels are (210, 24),
// (258, 24) and (258, 72).
const std::initializer_list<int> Triangle = {0x40, 0x60, 0x20, 0x20, 0x22,
                                             0x80, 0x20, 0x80, 0x80, 0xE0};
constexpr int RecordA = 33;

void putTriangle(Editor& editor) {
    setGlyph(editor, RecordA, Triangle);
}

// The keys of the events in turn, for the editor as the keys left it.
struct Probe {
    std::string keys;
    std::vector<PointerEvent> events;
    std::string expected; // key script
};

TEST(PointerKeys, EachPressGivesTheKeysOfWhatItFallsOn) {
    const std::string showA = "F1 \"65\" Enter";
    const std::string right9 = "Right Right Right Right Right Right Right Right Right";
    const std::vector<Probe> probes = {
        // The main screen with a glyph shown: F4 first, then as in edit mode.
        {showA, {PointerEvent::press(210, 24)}, "F4"},
        {showA, {PointerEvent::press(213, 21)}, "F4"},
        {showA, {PointerEvent::press(214, 24)}, ""},
        {showA, {PointerEvent::press(0, 0)}, "F4 Home"},
        {showA, {PointerEvent::press(15, 7)}, "F4 Home"},
        {showA, {PointerEvent::press(16, 0)}, ""},
        {showA, {PointerEvent::press(24, 8)}, "F4 Home " + right9},
        {showA, {PointerEvent::press(39, 15)}, "F4 Home " + right9},
        {showA, {PointerEvent::press(48, 8)}, ""}, // byte 11, past the byte count
        {showA, {PointerEvent::press(300, 100)}, ""},
        {showA, {PointerEvent::press(-1, 5)}, ""},
        {showA, {PointerEvent::wheel(2)}, "+ +"},
        {showA, {PointerEvent::wheel(-1)}, "-"},
        // Edit mode: a press on a marker gives no key; the listing moves the
        // cursor; the grid moves the point the cursor stands on.
        {showA + " F4", {PointerEvent::press(210, 24)}, ""},
        {showA + " F4", {PointerEvent::press(60, 0)}, "Home Right Right"},
        {showA + " F4", {PointerEvent::press(300, 100)}, ""},
        {showA + " F4 End Left",
         {PointerEvent::press(300, 100)},
         "Home Right Right Right Right Right Right Right D 4 B 8 R"},
        {showA + " F4 Home Right Right Right Right Right",
         {PointerEvent::press(194, 135)},
         "Home Right Right Right Right Right 0 0 F E R"},
        {showA + " F4", {PointerEvent::wheel(1)}, ""},
        // A drag: a key sequence for each move to a new grid point, none for
        // a move within the same grid point, none after the release.
        {showA + " F4",
         {PointerEvent::press(210, 24), PointerEvent::move(210, 24), PointerEvent::move(211, 24),
          PointerEvent::release(211, 24), PointerEvent::move(230, 30)},
         "Home Right Right 2 2 2 0 R"},
        {showA + " F4",
         {PointerEvent::press(208, 26), PointerEvent::move(400, -50)},
         "Home Right Right F F 0 0 R"},
        // No glyph, a prompt, the exit question, a cleared screen: nothing
        // but the wheel on the main screen.
        {"", {PointerEvent::press(0, 0)}, ""},
        {"", {PointerEvent::wheel(1)}, "+"},
        {showA + " F1", {PointerEvent::press(0, 0), PointerEvent::wheel(1)}, ""},
        {showA + " Esc", {PointerEvent::press(0, 0), PointerEvent::wheel(1)}, ""},
        {showA + " Esc N", {PointerEvent::press(0, 0), PointerEvent::press(210, 24)}, ""},
        {showA + " F4 F7", {PointerEvent::press(0, 0)}, ""},
        // The exit question a close request asks, from edit mode and from the
        // main screen.
        {showA + " F4 \"4\" Close",
         {PointerEvent::press(0, 0), PointerEvent::press(210, 24), PointerEvent::wheel(1)},
         ""},
        {showA + " F4 \"40\" Esc Close", {PointerEvent::press(0, 0), PointerEvent::wheel(1)}, ""},
    };
    for (const Probe& probe : probes) {
        EditorRun run = runKeys(probe.keys, putTriangle);
        PointerKeys pointer;
        std::vector<KeyText> keys;
        for (const PointerEvent& event : probe.events) {
            const KeySequence given = pointer.keysFor(*run.editor, event);
            keys.insert(keys.end(), given.begin(), given.end());
        }
        EXPECT_EQ(keys, keyScript(probe.expected)) << "after " << probe.keys;
    }
}

TEST(PointerKeys, PixelsStandForGridPointsClampedToTheGrid) {
    struct Case {
        int x, y;
        GridPoint point;
    };
    const Case cases[] = {
        {194, 8, {0, 0}},      {195, 9, {2, 2}},       {319, 135, {250, 254}},
        {193, 7, {0, 0}},      {0, 199, {0, 255}},     {400, -400, {255, 0}},
        {258, 72, {128, 128}}, {321, 136, {254, 255}}, {322, 137, {255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridPointAt(c.x, c.y), c.point) << "(" << c.x << ", " << c.y << ")";
}

// Drags from each point's pixel to (300, 100): which points move.
struct GlyphCase {
    std::string what;
    std::vector<int> bytes;
    int byteCount;            // 0: the number of bytes
    std::vector<int> movable; // slots of the x bytes of the points that move
    std::vector<int> fixed;   // slots of the x bytes of points that must not
};

int pixelX(int x) {
    return static_cast<int>(GridOriginX + GridScale * static_cast<float>(x) + 0.5f);
}
int pixelY(int y) {
    return static_cast<int>(GridOriginY + GridScale * static_cast<float>(y) + 0.5f);
}

TEST(PointerKeys, OnlyPointsBeforeTheLastByteAndAtOrBeforeByte200Move) {
    // 201 bytes: a mark, polylines of 32 points, and a last point whose y
    // byte is byte 200.
    std::vector<int> upTo200 = {0x40, 0x60, 10, 10, 32, 0x40};
    std::vector<int> xAt200 = {0x40, 0x60, 10, 10, 32, 0x40};
    for (int i = 0; i < 32; ++i) upTo200.insert(upTo200.end(), {20 + 2 * (i % 8), 40});
    upTo200.push_back(0x40);
    for (int i = 0; i < 32; ++i) upTo200.insert(upTo200.end(), {30, 60 + 2 * (i % 8)});
    upTo200.push_back(0x40);
    for (int i = 0; i < 32; ++i) upTo200.insert(upTo200.end(), {200, 80 + 4 * i});
    upTo200.push_back(0xE0);
    ASSERT_EQ(upTo200.size(), 201u);
    // 202 bytes: the same but for a last point whose x byte is byte 200.
    xAt200 = std::vector<int>(upTo200.begin(), upTo200.begin() + 135);
    xAt200.push_back(0x3F);
    for (int i = 0; i < 31; ++i) xAt200.insert(xAt200.end(), {200, 80 + 4 * i});
    xAt200.insert(xAt200.end(), {0x21, 240, 240, 0xE0});
    ASSERT_EQ(xAt200.size(), 202u);

    const std::vector<GlyphCase> cases = {
        {"every point of a whole glyph", std::vector<int>(Triangle), 0, {3, 6, 8}, {}},
        {"y byte on the last byte",
         {0x40, 0x60, 0x20, 0x20, 0x22, 0x80, 0x20, 0x80, 0x80},
         0,
         {3, 6},
         {8}},
        {"points past the byte count",
         {0x40, 0x60, 0x20, 0x20, 0x23, 0x80, 0x20, 0x80, 0x80, 0xC0, 0xC0},
         9,
         {3, 6},
         {8, 10}},
        {"points missing: markers of the -1 fill",
         {0x40, 0x60, 0x20, 0x20, 0x24, 0x80, 0x80, 0xE0},
         0,
         {3, 6},
         {8}},
        {"y byte on byte 200", upTo200, 0, {3, 199}, {}},
        {"x byte on byte 200", xAt200, 0, {3, 197}, {200}},
        {"a point after a stop has no marker",
         {0x40, 0x60, 0x20, 0x20, 0x21, 0x80, 0x20, 0x05, 0x21, 0x80, 0x80, 0xE0},
         0,
         {3, 6},
         {10}},
        {"a curve after a stop has no markers",
         {0x40, 0x60, 0x20, 0x20, 0x21, 0x80, 0x20, 0x01, 0x41, 0x90, 0x90, 0xA0, 0xA0, 0xB0, 0x60,
          0xE0},
         0,
         {3, 6},
         {10, 12, 14}},
        {"the point of a move no command draws from has no marker",
         {0x40, 0x60, 0x20, 0x20, 0x60, 0x80, 0x80, 0x21, 0x40, 0xA0, 0xE0},
         0,
         {6, 9},
         {3}},
        {"byte 32 marks the pen", {0x40, 0x60, 0x80, 0x20, 0x20, 0xE0}, 0, {3}, {}},
    };
    for (const GlyphCase& c : cases) {
        const auto prepare = [&](Editor& editor) {
            GlyphRecord& record = editor.document.glyphTable[RecordA];
            for (std::size_t i = 0; i < c.bytes.size(); ++i)
                record[i + 1] = static_cast<std::int16_t>(c.bytes[i]);
            record[0] = static_cast<std::int16_t>(c.byteCount > 0 ? c.byteCount : c.bytes.size());
        };
        const EditorRun before = runKeys("F1 \"65\" Enter F4", prepare);
        const GlyphRecord shown = before.editor->document.glyphTable[RecordA];
        // The record after a drag from the pixel to (300, 100), grid point
        // (212, 184).
        auto dragFrom = [&](int x, int y) {
            const std::string drag =
                "Drag:" + std::to_string(x) + "," + std::to_string(y) + ",300,100";
            return runKeys("F1 \"65\" Enter F4 " + drag, prepare).record(RecordA);
        };
        for (int slot : c.movable) {
            GlyphRecord expected = shown;
            expected[static_cast<std::size_t>(slot)] = 212;
            expected[static_cast<std::size_t>(slot + 1)] = 184;
            EXPECT_EQ(dragFrom(pixelX(shown[slot]), pixelY(shown[slot + 1])), expected)
                << c.what << ": slot " << slot;
        }
        for (int slot : c.fixed)
            EXPECT_EQ(dragFrom(pixelX(shown[slot]), pixelY(shown[slot + 1])), shown)
                << c.what << ": slot " << slot;
        // Where the renderer draws the markers of points the pass did not
        // read, at (-1, -1): nothing to take.
        EXPECT_EQ(dragFrom(194, 8), shown) << c.what;
    }
}

TEST(PointerKeys, OfMarkersOnTopOfOneAnotherTheOneDrawnLastMoves) {
    const auto prepare = [](Editor& editor) {
        setGlyph(editor, RecordA, {0x40, 0x60, 0x50, 0x50, 0x22, 0x50, 0x50, 0x52, 0x50, 0xE0});
    };
    // (80, 80) and (82, 80) are one pixel apart; (80, 80) is drawn twice.
    EditorRun run = runKeys("F1 \"65\" Enter Drag:234,48,250,60", prepare);
    const GlyphRecord& after = run.record(RecordA);
    EXPECT_EQ((std::vector<int>(after.begin() + 1, after.begin() + 11)),
              (std::vector<int>{0x40, 0x60, 0x50, 0x50, 0x22, 0x50, 0x50, 112, 104, 0xE0}));
    EXPECT_TRUE(run.editor->edit.active);
}

TEST(PointerKeys, APointWithoutAMarkerIsNotUnderThePointer) {
    // The point (101, 101) after the stop is read but not drawn; its pixel is
    // that of the marker of (100, 100).
    const auto stopped = [](Editor& editor) {
        setGlyph(editor, RecordA, {20, 96, 40, 40, 33, 100, 100, 1, 33, 101, 101, 224});
    };
    EditorRun run = runKeys("F1 \"65\" Enter F4 Drag:244,58,260,70", stopped);
    EXPECT_EQ((std::vector<int>(run.record(RecordA).begin() + 1, run.record(RecordA).begin() + 13)),
              (std::vector<int>{20, 96, 40, 40, 33, 132, 124, 1, 33, 101, 101, 224}));

    // A hidden point far from every marker, at pixel (284, 38): nothing to
    // press there, and the cursor's point moves there as on any grid pixel,
    // hidden points included.
    const auto farOff = [](Editor& editor) {
        setGlyph(editor, RecordA, {20, 96, 40, 40, 33, 100, 100, 1, 33, 180, 60, 224});
    };
    const std::string showA = "F1 \"65\" Enter";
    const std::string right5 = "Right Right Right Right Right";
    const std::string right9 = right5 + " Right Right Right Right";
    const Probe probes[] = {
        {showA, {PointerEvent::press(284, 38)}, ""},
        {showA + " F4", {PointerEvent::press(284, 38), PointerEvent::move(300, 100)}, ""},
        {showA + " F4 Home " + right5,
         {PointerEvent::press(284, 38)},
         "Home " + right5 + " B 4 3 C R"},
        {showA + " F4 Home " + right9,
         {PointerEvent::press(300, 100)},
         "Home " + right9 + " D 4 B 8 R"},
    };
    for (const Probe& probe : probes) {
        EditorRun before = runKeys(probe.keys, farOff);
        EXPECT_FALSE(PointerKeys::overDraggableMarker(*before.editor, 284, 38)) << probe.keys;
        EXPECT_TRUE(PointerKeys::overDraggableMarker(*before.editor, 244, 58)) << probe.keys;
        PointerKeys pointer;
        std::vector<KeyText> keys;
        for (const PointerEvent& event : probe.events) {
            const KeySequence given = pointer.keysFor(*before.editor, event);
            keys.insert(keys.end(), given.begin(), given.end());
        }
        EXPECT_EQ(keys, keyScript(probe.expected)) << "after " << probe.keys;
    }
}

TEST(PointerKeys, ADragShowsWhatItsKeysShow) {
    EditorRun dragged = runKeys("F1 \"65\" Enter Drag:258,72,240,120", putTriangle);
    EditorRun typed = runKeys("F1 \"65\" Enter F4 Home Right Right Right Right Right Right Right "
                              "5 C E 0 R",
                              putTriangle);
    EXPECT_EQ(dragged.record(RecordA), typed.record(RecordA));
    EXPECT_EQ(dragged.screen().pixels, typed.screen().pixels);
    EXPECT_EQ(dragged.editor->edit.editCursor, 1);
    // The marker is drawn where the pointer let go.
    EXPECT_EQ(dragged.pixel(240 - 1, 120), MarkerColour);
    EXPECT_EQ(dragged.pixel(240 + 1, 120), MarkerColour);
}

// Records the pointer action of every key the editor reads.
class RecordingPlatform : public ScriptedPlatform {
  public:
    using ScriptedPlatform::ScriptedPlatform;
    KeyText pollKey() override {
        const KeyText key = ScriptedPlatform::pollKey();
        if (!key.empty()) actions.push_back(lastKeyAction());
        return key;
    }
    std::vector<std::uint32_t> actions;
};

TEST(PointerKeys, TheKeysOfOneActionShareOneNumber) {
    RecordingPlatform platform(
        scriptItems("F1 \"65\" Enter Drag:210,24,250,40 Esc Drag:258,72,240,60 Click:0,0 Home"));
    Editor editor;
    const auto prepare = [](Editor& e) { putTriangle(e); };
    runReplay(editor, platform, prepare);

    // F1 6 5 Enter: typed.
    const std::vector<std::uint32_t>& a = platform.actions;
    ASSERT_GT(a.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0u) << i;
    // Each drag and the click: runs of one number each, the typed Esc and
    // Home between and after them 0.
    std::vector<std::uint32_t> runs;
    for (std::size_t i = 4; i < a.size(); ++i)
        if (runs.empty() || runs.back() != a[i]) runs.push_back(a[i]);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_NE(runs[0], 0u);
    EXPECT_EQ(runs[1], 0u);
    EXPECT_NE(runs[2], 0u);
    EXPECT_NE(runs[2], runs[0]);
    EXPECT_NE(runs[3], 0u);
    EXPECT_NE(runs[3], runs[2]);
    EXPECT_EQ(runs[4], 0u);
    EXPECT_EQ(a.back(), 0u);
    EXPECT_EQ(platform.keysLeft(), 0u);
}

// Joints: two points on one grid point, (80, 80), at pixel (234, 48) of the
// screen and (80, 80) of the view. A drag there moves both, Shift held at the
// press the one drawn last alone; one Ctrl+Z puts back the glyph.
struct Joint {
    const char* what;
    std::vector<int> bytes;
    std::vector<int> slots; // of the points on (80, 80), the last one drawn last
};

TEST(PointerKeys, ADragMovesEveryPointOnThePressedPointAndShiftDragTheOneAlone) {
    const Joint joints[] = {
        {"polyline to polyline",
         {0x40, 0x60, 20, 20, 0x21, 80, 80, 0x60, 140, 20, 0x21, 80, 80, 0xE0},
         {6, 12}},
        {"polyline to curve",
         {0x40, 0x60, 20, 20, 0x21, 80, 80, 0x60, 140, 140, 0x41, 120, 100, 100, 90, 80, 80, 0xE0},
         {6, 16}},
        {"curve knots",
         {0x40, 0x60, 20, 20,   0x41, 30, 60,  60, 80,  80, 80,
          0x60, 80,   80, 0x41, 100,  80, 120, 60, 130, 20, 0xE0},
         {10, 13}},
        {"three strokes",
         {0x40, 0x60, 20, 20,   0x21, 80,  80,   0x60, 140, 20,
          0x21, 80,   80, 0x60, 80,   150, 0x21, 80,   80,  0xE0},
         {6, 12, 18}},
    };
    // Each drag ends on grid point (112, 104).
    const struct {
        const char* token;
        bool alone;
    } drags[] = {{"Drag:234,48,250,60", false},
                 {"ShiftDrag:234,48,250,60", true},
                 {"ViewDrag:80,80,112,104", false},
                 {"ViewShiftDrag:80,80,112,104", true}};
    for (const Joint& joint : joints) {
        const auto prepare = [&](Editor& editor) {
            GlyphRecord& record = editor.document.glyphTable[RecordA];
            for (std::size_t i = 0; i < joint.bytes.size(); ++i)
                record[i + 1] = static_cast<std::int16_t>(joint.bytes[i]);
            record[0] = static_cast<std::int16_t>(joint.bytes.size());
        };
        for (const auto& drag : drags) {
            const std::string keys = std::string("F1 \"65\" Enter ") + drag.token;
            EditorRun run = runKeys(keys, prepare);
            std::vector<int> expected = joint.bytes;
            for (std::size_t i = drag.alone ? joint.slots.size() - 1 : 0; i < joint.slots.size();
                 ++i) {
                expected[static_cast<std::size_t>(joint.slots[i] - 1)] = 112;
                expected[static_cast<std::size_t>(joint.slots[i])] = 104;
            }
            const GlyphRecord& after = run.record(RecordA);
            EXPECT_EQ(std::vector<int>(after.begin() + 1, after.begin() + 1 + joint.bytes.size()),
                      expected)
                << joint.what << ", " << drag.token;
            EditorRun undone = runKeys(keys + " Ctrl+Z", prepare);
            const GlyphRecord& back = undone.record(RecordA);
            EXPECT_EQ(std::vector<int>(back.begin() + 1, back.begin() + 1 + joint.bytes.size()),
                      joint.bytes)
                << joint.what << ", " << drag.token << ", undone";
        }
    }
}

// The most points one press can take: 98 on one grid point, the first at
// bytes 3 and 4 and the others at bytes 6 to 199 (one curve command), so that
// each move of the drag is the longest key sequence a pointer event gives.
TEST(PointerKeys, TheLongestDragKeepsEveryKey) {
    const auto prepare = [](Editor& editor) {
        GlyphRecord& record = editor.document.glyphTable[RecordA];
        record[1] = 0x40;
        record[2] = 0x60;
        record[3] = 80;
        record[4] = 80;
        record[5] = 0x41 + 32; // 33 curve segments: 99 points from byte 6 on
        for (int slot = 6; slot <= 201; ++slot) record[static_cast<std::size_t>(slot)] = 80;
        record[202] = 0xE0;
        record[0] = 202;
    };
    EditorRun before = runKeys("F1 \"65\" Enter F4", prepare);
    PointerKeys pointer;
    EXPECT_EQ(pointer.keysFor(*before.editor, PointerEvent::press(80, 80, Surface::View)).count, 0);
    const KeySequence first =
        pointer.keysFor(*before.editor, PointerEvent::move(100, 90, Surface::View));
    std::string expected;
    for (int slot = 3; slot <= 198; slot = slot == 3 ? 6 : slot + 2) {
        expected += "Home ";
        for (int i = 1; i < slot; ++i) expected += "Right ";
        expected += "6 4 5 A ";
    }
    expected += "R";
    EXPECT_EQ(std::vector<KeyText>(first.begin(), first.end()), keyScript(expected));

    EditorRun dragged = runKeys("F1 \"65\" Enter ViewDrag:80,80,100,90", prepare);
    const GlyphRecord& after = dragged.record(RecordA);
    for (int slot = 3; slot <= 198; slot = slot == 3 ? 6 : slot + 2) {
        EXPECT_EQ(after[static_cast<std::size_t>(slot)], 100) << "byte " << slot;
        EXPECT_EQ(after[static_cast<std::size_t>(slot + 1)], 90) << "byte " << slot + 1;
    }
    // The point at bytes 200 and 201 reaches past byte 200: it stays.
    EXPECT_EQ(after[200], 80);
    EXPECT_EQ(after[201], 80);
}

// Hands out a script and notes, after each redraw a pointer action asked for,
// where the glyph's first point is in the record and in the drawing.
class ReachPlatform : public ScriptedPlatform {
  public:
    ReachPlatform(ScriptInput script, const Editor& editor)
        : ScriptedPlatform(std::move(script)), editor_(editor) {
        attach(editor);
    }
    KeyText pollKey() override {
        if (lastWasPointerRedraw_) note();
        const KeyText key = ScriptedPlatform::pollKey();
        lastWasPointerRedraw_ = key.isCharacter('R') && lastKeyAction() != 0;
        return key;
    }
    std::vector<bool> reachedInRecord = std::vector<bool>(256 * 256);
    std::vector<bool> reachedInDrawing = std::vector<bool>(256 * 256);

  private:
    void note() {
        const GlyphRecord& record = editor_.document.glyphTable[RecordA];
        if (record[3] >= 0 && record[3] <= 255 && record[4] >= 0 && record[4] <= 255)
            reachedInRecord[static_cast<std::size_t>(record[4] * 256 + record[3])] = true;
        const GlyphView& view = editor_.view;
        const int x = view.decoding.pointList.X[0], y = view.decoding.pointList.Y[0];
        if (view.pointMarked[0] && x >= 0 && x <= 255 && y >= 0 && y <= 255 &&
            PointerKeys::overDraggableMarker(editor_, x, y, Surface::View))
            reachedInDrawing[static_cast<std::size_t>(y * 256 + x)] = true;
    }
    const Editor& editor_;
    bool lastWasPointerRedraw_ = false;
};

TEST(PointerKeys, EveryGridPointIsReachedByAViewDrag) {
    // One point, drawn by a mark command, dragged along every row of the
    // view in turn, down a column at each end.
    std::string script = "F1 \"65\" Enter F4 ViewDrag:10,10,0,0";
    for (int y = 0; y < 256; ++y) {
        const int from = y % 2 == 0 ? 0 : 255, to = 255 - from;
        script += " ViewDrag:" + std::to_string(from) + "," + std::to_string(y) + "," +
                  std::to_string(to) + "," + std::to_string(y);
        if (y < 255)
            script += " ViewDrag:" + std::to_string(to) + "," + std::to_string(y) + "," +
                      std::to_string(to) + "," + std::to_string(y + 1);
    }
    auto editor = std::make_unique<Editor>();
    ReachPlatform platform(ScriptInput(script), *editor);
    runReplay(*editor, platform, [](Editor& e) {
        setGlyph(e, RecordA, {0x40, 0x60, 10, 10, 0x20, 0xE0});
    });
    int missingInRecord = 0, missingInDrawing = 0;
    for (std::size_t i = 0; i < 256 * 256; ++i) {
        missingInRecord += platform.reachedInRecord[i] ? 0 : 1;
        missingInDrawing += platform.reachedInDrawing[i] ? 0 : 1;
    }
    EXPECT_EQ(missingInRecord, 0);
    EXPECT_EQ(missingInDrawing, 0);
}

} // namespace
} // namespace fonted::testing
