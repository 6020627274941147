// Choosing a glyph by its code (F1) and copying one onto the glyph on the
// screen (F2): the numeric field on row 23, refused and abandoned codes, and
// what the copy takes and leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EditorHarness.h"

namespace fonted::testing {
namespace {

const std::string Prompt = "ASCII code = ?";
const std::string MainMenu = "F1-Code F2-Get F4-Edit F5-Load F6-Save  ";

std::string field(const std::string& digits) {
    return Prompt + digits + std::string(40 - Prompt.size() - digits.size(), ' ');
}

std::string repeat(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}

void putGlyph(Editor& editor, int index, const std::vector<int>& bytes) {
    GlyphRecord& record = editor.document.glyphTable[index];
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    record[0] = static_cast<std::int16_t>(bytes.size());
}

int inkColour(const Screen& screen, int row, int column) {
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < column * 8; ++x)
            if (screen.at(x, y) != 0) return screen.at(x, y);
    return 0;
}

TEST(CodeEntry, ChoosesTheGlyphOfTheCodeTyped) {
    struct Case {
        std::string digits;
        int index;
        const char* banner;
    } cases[] = {
        {"65", 33, "Code = 65 (A) "},
        {"0065", 33, "Code = 65 (A) "},
        {"155", 123, "Code = 155 (?)"},
        {"32", 0, "Code = 32 ( ) "},
        {repeat(24, '0') + "65", 33, "Code = 65 (A) "},
        // The 27th digit lies past the end of the row and is dropped.
        {repeat(24, '0') + "657", 33, "Code = 65 (A) "},
    };
    for (const Case& c : cases) {
        EditorRun run = runKeys("F1 \"" + c.digits + "\" Enter");
        EXPECT_EQ(run.editor->session.currentGlyph, c.index) << c.digits;
        EXPECT_EQ(run.editor->session.otherGlyph, c.index) << c.digits;
        EXPECT_EQ(run.row(22).substr(25, 14), c.banner) << c.digits;
        // The menu covers the 38 columns of the prompt line and the frame
        // clears column 39; a digit typed into column 40 stays.
        EXPECT_EQ(run.row(23).substr(0, 38), MainMenu.substr(0, 38)) << c.digits;
    }
    const EditorRun longest = runKeys("F1 \"" + repeat(24, '0') + "65\" Enter");
    EXPECT_EQ(longest.row(23).substr(38), " 5");
}

TEST(CodeEntry, BackspaceGivesTheNumberOfTheDigitsLeft) {
    struct Case {
        const char* keys;
        int index;
    } cases[] = {
        {"6 5 Backspace Backspace 6 6", 34},
        {"Backspace Backspace 6 6", 34},
        // Far above any code, then back to 66.
        {"6 6 \"99999999999999999999\" Backspace Backspace Backspace Backspace Backspace "
         "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
         "Backspace Backspace Backspace Backspace Backspace Backspace Backspace",
         34},
        {"1 5 6 Backspace 5", 123},
    };
    for (const Case& c : cases) {
        EditorRun run = runKeys(std::string("F1 ") + c.keys + " Enter");
        EXPECT_EQ(run.editor->session.currentGlyph, c.index) << c.keys;
    }
}

TEST(CodeEntry, FieldShowsTheDigitsOnRow23) {
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"6 5", "65"},
        {"6 5 Backspace", "6"},
        {"Backspace", ""},
        {"Backspace Backspace 7", "7"},
        // Esc, letters and extended keys do nothing in the field.
        {"6 Esc a + Left F1 Space 5", "65"},
    };
    for (const Case& c : cases) {
        EditorRun run = runKeys(std::string("F1 ") + c.keys);
        EXPECT_EQ(run.row(23), field(c.shown)) << c.keys;
        EXPECT_EQ(run.editor->session.currentGlyph, -1) << c.keys;
    }
    EditorRun run = runKeys("F1 6");
    EXPECT_EQ(inkColour(run.screen(), 23, 15), 1);
    // The prompt covers the menu line over 38 columns; nothing else changes.
    EXPECT_EQ(run.row(24), "ESC-Exit                                ");
}

TEST(CodeEntry, CodesAbove155AreAskedAgain) {
    for (const char* digits : {"156", "200", "999999999999"}) {
        EditorRun refused = runKeys(std::string("F1 \"") + digits + "\" Enter");
        EXPECT_EQ(refused.row(23), field("")) << digits;
        EXPECT_EQ(refused.editor->session.currentGlyph, -1) << digits;
        EXPECT_EQ(refused.row(22), std::string(40, ' ')) << digits;

        EditorRun chosen = runKeys(std::string("F1 \"") + digits + "\" Enter 6 5 Enter");
        EXPECT_EQ(chosen.editor->session.currentGlyph, 33) << digits;
        EXPECT_EQ(chosen.row(22).substr(25, 14), "Code = 65 (A) ") << digits;
    }
}

TEST(CodeEntry, CodesBelow32AbandonTheEntry) {
    // Right after start-up there is nothing to show.
    EditorRun menuOnly = runKeys("");
    for (const char* digits : {"", "0", "31"}) {
        EditorRun run = runKeys(std::string("F1 \"") + digits + "\" Enter");
        EXPECT_EQ(run.editor->session.currentGlyph, -1) << digits;
        EXPECT_EQ(run.editor->session.otherGlyph, -1) << digits;
        EXPECT_EQ(run.screen().pixels, menuOnly.screen().pixels) << digits;
    }
    // With a glyph shown it stays current and named by the banner.
    EditorRun shown = runKeys("F1 6 5 Enter");
    for (const char* digits : {"", "31"}) {
        EditorRun run = runKeys(std::string("F1 6 5 Enter F1 \"") + digits + "\" Enter");
        EXPECT_EQ(run.editor->session.currentGlyph, 33) << digits;
        EXPECT_EQ(run.editor->session.otherGlyph, 33) << digits;
        EXPECT_EQ(run.screen().pixels, shown.screen().pixels) << digits;
    }
}

// Record 33 (code 65) is on the screen; record 34 (code 66) is the source.
const std::vector<int> Target = {30, 96, 1, 1, 33, 2, 2, 35, 3, 3, 4, 4, 5, 5, 224};
// Ends at a stop byte, so the redraw after the copy writes no end marks.
const std::vector<int> Source = {20, 96, 10, 10, 0};

void prepareCopy(Editor& editor) {
    putGlyph(editor, 33, Target);
    putGlyph(editor, 34, Source);
    editor.document.glyphTable[34][6] = 77; // the slot after the source's last byte
    editor.document.glyphTable[34][7] = 88; // beyond it: not copied
}

TEST(GetCommand, CopiesTheTypedGlyphOntoTheGlyphShown) {
    EditorRun run = runKeys("F1 6 5 Enter F2 6 6 Enter", prepareCopy);
    const GlyphRecord& target = run.record(33);
    const GlyphRecord& source = run.record(34);
    const int n = source[0];
    for (int k = 0; k <= n + 1; ++k) EXPECT_EQ(target[k], source[k]) << "slot " << k;
    EXPECT_EQ(target[6], 77);
    // The target's later slots keep their values (the redraw of F1 marked
    // the slots after its end byte empty).
    for (int k = 7; k <= static_cast<int>(Target.size()); ++k)
        EXPECT_EQ(target[k], Target[k - 1]) << "slot " << k;
    EXPECT_EQ(target[Target.size() + 1], EmptySlot);
    // The source is unchanged.
    EXPECT_EQ(source[0], 5);
    EXPECT_EQ(source[7], 88);

    EXPECT_EQ(run.editor->session.currentGlyph, 33);
    EXPECT_EQ(run.editor->session.otherGlyph, 33);
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 65 (A) ");
    EXPECT_EQ(run.row(1).substr(0, 23), "14 60 0A 0A 00         ");
    EXPECT_EQ(run.row(23), MainMenu);
}

TEST(GetCommand, TargetsTheGlyphShownBeforeTheMenuOnlyScreen) {
    // Esc and "n" clear the screen but keep the glyph chosen: Get copies
    // onto it and shows it again.
    EditorRun run = runKeys("F1 6 5 Enter Esc n F2 6 6 Enter", prepareCopy);
    for (int k = 0; k <= static_cast<int>(Source.size()) + 1; ++k)
        EXPECT_EQ(run.record(33)[k], run.record(34)[k]) << "slot " << k;
    EXPECT_EQ(run.editor->session.currentGlyph, 33);
    EXPECT_EQ(run.editor->session.otherGlyph, 33);
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 65 (A) ");
    EXPECT_EQ(run.row(1).substr(0, 23), "14 60 0A 0A 00         ");
}

TEST(GetCommand, CopyStopsAtTheLastSlot) {
    EditorRun run = runKeys("F1 6 5 Enter F2 6 6 Enter", [](Editor& editor) {
        putGlyph(editor, 33, Target);
        std::vector<int> full(MaxGlyphBytes, 9);
        full[0] = 20;
        full[1] = 0;
        putGlyph(editor, 34, full);
    });
    EXPECT_EQ(run.record(33)[0], MaxGlyphBytes);
    EXPECT_EQ(run.record(33)[MaxGlyphBytes], 9);
    // Nothing spills into the next record.
    EXPECT_EQ(run.record(34)[0], MaxGlyphBytes);
}

TEST(GetCommand, RightAfterStartUpShowsTheTypedGlyph) {
    GlyphTable before{};
    EditorRun run = runKeys("F2 6 6 Enter", [&](Editor& editor) {
        prepareCopy(editor);
        before = editor.document.glyphTable;
    });
    EXPECT_EQ(run.editor->session.currentGlyph, 34);
    EXPECT_EQ(run.editor->session.otherGlyph, 34);
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 66 (B) ");
    // Nothing is copied: the glyph is its own target.
    EXPECT_EQ(run.editor->document.glyphTable, before);
}

TEST(GetCommand, CopyingTheGlyphShownOrNoCodeChangesNothing) {
    for (const char* keys : {"F2 6 5 Enter", "F2 Enter", "F2 3 1 Enter"}) {
        EditorRun shown = runKeys("F1 6 5 Enter", prepareCopy);
        EditorRun run = runKeys(std::string("F1 6 5 Enter ") + keys, prepareCopy);
        EXPECT_EQ(run.editor->document.glyphTable, shown.editor->document.glyphTable) << keys;
        EXPECT_EQ(run.editor->session.currentGlyph, 33) << keys;
        EXPECT_EQ(run.editor->session.otherGlyph, 33) << keys;
        EXPECT_EQ(run.screen().pixels, shown.screen().pixels) << keys;
    }
}

TEST(GlyphScreen, PlusListsAndDrawsTheFirstGlyph) {
    EditorRun run = runKeys("+", [](Editor& editor) {
        setGlyph(editor, 0, {20, 96, 10, 10, 33, 10, 200, 224});
    });
    EXPECT_EQ(run.row(1).substr(0, 23), "14 60 0A 0A 21 0A C8 E0");
    EXPECT_EQ(run.row(21).substr(25), "n= 1  l= 8     ");
    EXPECT_EQ(run.pixel(199, 60), 6);
    EXPECT_EQ(run.pixel(198, 13), 14);
    EXPECT_EQ(run.record(0)[9], -1);
}

} // namespace
} // namespace fonted::testing
