// A long random key sequence over every key of the command loop and of edit
// mode: the editor's state stays within its ranges after every key.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "EditKeys.h"

namespace fonted::testing {
namespace {

// Hands out the scripted keys and, before each, checks the editor's state.
class CheckingPlatform : public ScriptedPlatform {
  public:
    CheckingPlatform(std::vector<KeyText> keys, const Editor& editor)
        : ScriptedPlatform(std::move(keys)), editor_(editor) {}

    KeyText pollKey() override {
        check();
        return ScriptedPlatform::pollKey();
    }

    int violations = 0;
    int checks = 0;
    int keysInEditMode = 0;

  private:
    void check() {
        ++checks;
        bool ok = editor_.session.currentGlyph >= -1 && editor_.session.currentGlyph < GlyphCount &&
                  editor_.session.otherGlyph >= -1 && editor_.session.otherGlyph < GlyphCount;
        for (const GlyphRecord& record : editor_.document.glyphTable)
            ok = ok && record[0] >= 0 && record[0] <= MaxGlyphBytes;
        if (editor_.edit.active) {
            ++keysInEditMode;
            ok = ok && editor_.edit.editCursor >= 1 &&
                 editor_.edit.editCursor <= LastEditableByte && editor_.session.currentGlyph >= 0;
        }
        if (!ok && violations++ == 0)
            ADD_FAILURE() << "state out of range after " << checks << " polls: currentGlyph "
                          << editor_.session.currentGlyph << ", otherGlyph "
                          << editor_.session.otherGlyph << ", editCursor "
                          << editor_.edit.editCursor;
    }

    const Editor& editor_;
};

TEST(RandomKeys, KeepTheStateInRange) {
    // Every key but "y" and "Y" (which would end the run at the exit
    // question) and F5 and F6 (the file commands).
    std::vector<KeyText> pool;
    for (const char* token :
         {"Enter",      "Esc",  "Backspace", "Tab",   "Space", "F1",   "F2",  "F3",
          "F4",         "F7",   "F8",        "F9",    "F10",   "Home", "End", "Up",
          "Down",       "Left", "Right",     "PgUp",  "PgDn",  "Ins",  "Del", "Ctrl+Left",
          "Ctrl+Right", "+",    "-",         "R",     "r",     ".",    "n",   "a",
          "f",          "x",    "Ctrl+Z",    "Ctrl+Y"})
        parseKeyToken(token, pool);
    for (char c : std::string("0123456789ABCDEF")) pool.push_back(KeyText::character(c));
    // Cursor and structural keys come more often so that glyphs grow long
    // and reach the ends of the record.
    for (const char* token : {"Right", "Right", "Right", "Ctrl+Right", "Ctrl+Right", "F4", "+"})
        parseKeyToken(token, pool);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<KeyText> keys;
    for (int i = 0; i < 6000; ++i) keys.push_back(pool[pick(random)]);

    auto editor = std::make_unique<Editor>();
    CheckingPlatform platform(keys, *editor);
    const ReplayOutcome outcome = runReplay(*editor, platform, [](Editor& e) {
        putGlyph(e, 0, {20, 96, 10, 10, 33, 10, 200, 224});
        putGlyph(e, 1, {16, 96, 0, 0, 66, 10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 224});
    });

    EXPECT_EQ(outcome.ended, Ending::Keys);
    EXPECT_EQ(outcome.keysLeft, 0u);
    EXPECT_EQ(platform.violations, 0);
    // The sequence spends a good part of its keys in edit mode.
    EXPECT_GT(platform.keysInEditMode, 1000);
}

} // namespace
} // namespace fonted::testing
