// F5 and F6 through keys: the files they leave, the fonts they load, their
// prompts and messages, and the fatal report of a file fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/Console.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = FileBytes;
using Glyphs = std::vector<std::vector<int>>; // glyphs 0, 1, ... as their bytes; the rest empty

// A font file as the layout gives it: four leading bytes, the name length,
// the name, 125 offset entries high byte first, the glyph bytes.
Bytes fontFileBytes(const std::string& name, const Bytes& leading, const Glyphs& glyphs) {
    Bytes file(leading);
    file.push_back(static_cast<std::uint8_t>(name.size()));
    file.insert(file.end(), name.begin(), name.end());
    // An entry is written before its glyph's length is added, so entry j is where glyph j starts,
    // counted from the first glyph byte, and entry j + 1 is where it ends. Lengths 3, 0 and 5 give
    // 0, 3, 3, 8, and then 8 up to entry 124. With a name of L characters the header takes 4 + 1 +
    // L + 250 = 255 + L bytes.
    int total = 0;
    for (int j = 0; j < 125; ++j) {
        file.push_back(static_cast<std::uint8_t>(total >> 8));
        file.push_back(static_cast<std::uint8_t>(total & 0xFF));
        if (j < static_cast<int>(glyphs.size())) total += static_cast<int>(glyphs[j].size());
    }
    for (const auto& glyph : glyphs)
        for (int b : glyph) file.push_back(static_cast<std::uint8_t>(b));
    return file;
}

// What a directory holds: each path with its bytes (a directory or a link
// by a mark of its own, links not followed).
std::map<std::string, Bytes> snapshot(const fs::path& dir) {
    std::map<std::string, Bytes> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        // Links are tested first, because is_directory() and reading both follow them: FULL.FNT
        // leads to /dev/full, which can be read without end.
        if (entry.is_symlink()) {
            const std::string target = fs::read_symlink(entry.path()).string();
            entries[name] = Bytes(target.begin(), target.end());
        } else if (entry.is_directory()) {
            entries[name] = Bytes{'/'};
        } else {
            entries[name] = readBytes(entry.path());
        }
    }
    return entries;
}

// Slot 0 of a record holds the glyph's length and its bytes start at slot 1. Only the glyphs given
// are changed; later records keep what they held.
void putGlyphs(Editor& editor, const Glyphs& glyphs) {
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        GlyphRecord& record = editor.glyphs.glyphTable[k];
        record[0] = static_cast<std::int16_t>(glyphs[k].size());
        for (std::size_t s = 0; s < glyphs[k].size(); ++s)
            record[s + 1] = static_cast<std::int16_t>(glyphs[k][s]);
    }
}

// As after a load: saving is possible, with these four leading bytes.
void markLoaded(Editor& editor, const Bytes& leading = {0, 0, 0, 0}) {
    editor.fontHeader.markLoaded();
    for (int i = 0; i < 4; ++i) editor.fontHeader.setLeadingByte(i, leading[i]);
}

// Glyphs 0..123 of the table are `glyphs` (the rest empty) and glyph 124 is empty.
void expectGlyphs(EditorRun& run, const Glyphs& glyphs) {
    // ASSERT_EQ leaves this helper but not the test, so a wrong length ends the comparison at that
    // glyph. Slots past the length are not looked at.
    for (int k = 0; k < GlyphCount; ++k) {
        const GlyphRecord& record = run.record(k);
        const std::vector<int> want =
            k < static_cast<int>(glyphs.size()) ? glyphs[k] : std::vector<int>{};
        ASSERT_EQ(record[0], static_cast<int>(want.size())) << "glyph " << k;
        for (std::size_t s = 0; s < want.size(); ++s)
            EXPECT_EQ(record[s + 1], want[s]) << "glyph " << k << " slot " << s + 1;
    }
}

// A font that uses the whole range: lengths 0 to 250, every byte value.
Glyphs sampleFont() {
    Glyphs glyphs(124);
    for (int k = 0; k < 124; ++k) {
        // Glyph 5 has the greatest length a glyph keeps and glyph 6 has none; the others follow
        // the formula, for instance 37 for glyph 1 and 28 for glyph 4. The total is well over 255,
        // so both bytes of the offsets are used.
        const int length = k == 5 ? 250 : k == 6 ? 0 : (k * 37) % 120;
        for (int s = 0; s < length; ++s) glyphs[k].push_back((k * 7 + s * 13) % 256);
    }
    return glyphs;
}

// In a key script quoted text is typed as it stands, while bare words such as F6 and Enter name
// keys. The text must not hold a quote itself, as nothing escapes it.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Every run has the scratch directory as its working directory, so a font saved by one run can be
// loaded by the next one in the same test. The prepare step sets the editor state that the keys
// then meet, which lets a test save without loading a file first.
class FontFileTest : public ScratchDirectoryTest {
  protected:
    EditorRun run(const std::string& script, const std::function<void(Editor&)>& prepare = {}) {
        return runKeys(script, prepare, dir.string());
    }
};

TEST_F(FontFileTest, TheFontNamedABIsWrittenByteForByte) {
    EditorRun saved = run("F6 \"AB\" Enter", [](Editor& editor) {
        markLoaded(editor, {11, 22, 33, 44});
        putGlyphs(editor, {{100, 96, 1}, {}, {120, 33, 5, 6, 224}});
    });
    Bytes expected;
    for (int b : {11, 22, 33, 44}) expected.push_back(static_cast<std::uint8_t>(b));   // 1..4
    expected.push_back(2);                                                             // 5
    expected.push_back('A');                                                           // 6
    expected.push_back('B');                                                           // 7
    // Entries 0, 1 and 2 are 0, 3 and 3, since glyph 1 is empty; from entry 3 on they are 8, the
    // total of 3 + 0 + 5 bytes.
    for (int b : {0, 0, 0, 3, 0, 3}) expected.push_back(static_cast<std::uint8_t>(b)); // 8..13
    for (int j = 3; j <= 124; ++j) {                                                   // 14..257
        expected.push_back(0);
        expected.push_back(8);
    }
    for (int b : {100, 96, 1}) expected.push_back(static_cast<std::uint8_t>(b)); // 258..260
    for (int b : {120, 33, 5, 6, 224}) expected.push_back(static_cast<std::uint8_t>(b));
    ASSERT_EQ(expected.size(), 265u);
    EXPECT_EQ(readBytes(dir / "AB.FNT"), expected);
    // Element 0 is the position of the first glyph byte, 256 + 2 = 258. Element i is byte i of the
    // header counted from 1, so element numbers and file positions agree.
    EXPECT_EQ(saved.editor->fontHeader.elements[0], 258);
    for (std::size_t i = 1; i <= 257; ++i)
        EXPECT_EQ(saved.editor->fontHeader.elements[i], expected[i - 1]) << "element " << i;
}

TEST_F(FontFileTest, AnEntryOf300IsStoredHighByteFirst) {
    run("F6 \"w\" Enter", [](Editor& editor) {
        // Entry 2 is 250 + 50 = 300, or 1 * 256 + 44, so its two bytes differ and a swapped order
        // would show. It takes two glyphs, because one keeps at most 250 bytes.
        markLoaded(editor);
        putGlyphs(editor, {std::vector<int>(250, 7), std::vector<int>(50, 8)});
    });
    const Bytes file = readBytes(dir / "W.FNT");
    ASSERT_EQ(file.size(), 256u + 300u);
    // Entry 2 lies at positions 6 + L + 4 and 7 + L + 4, L = 1.
    EXPECT_EQ(file[10], 1);
    EXPECT_EQ(file[11], 44);
}

TEST_F(FontFileTest, LongNamesMakeTheHeaderLongerAndComeBack) {
    const std::string longDirectory(200, 'd');
    fs::create_directory(dir / longDirectory);
    // The second name has 200 + 1 + 54 = 255 characters, the most that a one-byte length can tell.
    // The directory counts towards L and is stored in the header as typed, while on disk only the
    // last component turns to upper case.
    struct Case {
        std::string name;
        fs::path file;
    } cases[] = {
        {std::string(45, 'n'), dir / (std::string(45, 'N') + ".FNT")},
        {longDirectory + "/" + std::string(54, 'm'),
         dir / longDirectory / (std::string(54, 'M') + ".FNT")},
    };
    const Glyphs glyphs = {{1, 2}, {}, {3}};
    for (const Case& c : cases) {
        const int L = static_cast<int>(c.name.size());
        run("F6 " + quoted(c.name) + " Enter", [&](Editor& editor) {
            markLoaded(editor, {5, 6, 7, 8});
            putGlyphs(editor, glyphs);
        });
        const Bytes file = readBytes(c.file);
        EXPECT_EQ(file, fontFileBytes(c.name, {5, 6, 7, 8}, glyphs)) << L;
        ASSERT_EQ(file.size(), static_cast<std::size_t>(255 + L + 3)) << L;
        EXPECT_EQ(file[255 + L], 1) << "the first glyph byte lies at 256 + L, L = " << L;

        EditorRun loaded = run("F5 " + quoted(c.name) + " Enter");
        expectGlyphs(loaded, glyphs);
        const auto& header = loaded.editor->fontHeader.elements;
        EXPECT_EQ(header[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i)
            ASSERT_EQ(header[i], file[i - 1]) << L << " element " << i;
    }
}

TEST_F(FontFileTest, AMissingNameIsCreatedEmptyAndLoadsAsTheEmptyFont) {
    // The table starts out with glyphs in it, glyph 124 included, so the empty ones seen
    // afterwards come from the load and not from a fresh editor.
    const auto busy = [](Editor& editor) {
        putGlyphs(editor, {{1, 2, 3}, {4}});
        editor.glyphs.glyphTable[124][0] = 2;
    };
    EditorRun loaded = run("F5 \"missing\" Enter", busy);
    EXPECT_EQ(readBytes(dir / "MISSING.FNT"), Bytes{});
    EXPECT_TRUE(fs::exists(dir / "MISSING.FNT"));
    expectGlyphs(loaded, {});
    // An empty file reads as zeros, so the name length is 0 and glyph bytes would start at 256 +
    // 0.
    EXPECT_EQ(loaded.editor->fontHeader.elements[0], 256);

    // Saved again, every entry is 0 and the file is the header alone.
    run("F5 \"missing\" Enter F6 \"Empty\" Enter", busy);
    const Bytes empty = readBytes(dir / "EMPTY.FNT");
    EXPECT_EQ(empty.size(), 255u + 5u);
    EXPECT_EQ(empty, fontFileBytes("Empty", {0, 0, 0, 0}, {}));
}

TEST_F(FontFileTest, SaveThenLoadGivesTheFontBack) {
    EditorRun saved = run("+ + + F6 \"Round\" Enter", [&](Editor& editor) {
        markLoaded(editor, {9, 8, 7, 250});
        putGlyphs(editor, sampleFont());
        // Glyph 124 gets a length that must not reach the file: the last entry only marks where
        // glyph 123 ends, and a load leaves glyph 124 empty.
        editor.glyphs.glyphTable[124][0] = 3;
    });
    // The glyphs shown on the way were normalised by their redraw: the font
    // saved is the table as it stood at F6.
    Glyphs font(124);
    for (int k = 0; k < 124; ++k)
        font[k].assign(saved.record(k).begin() + 1,
                       saved.record(k).begin() + 1 + saved.record(k)[0]);
    EXPECT_EQ(font[5].size(), 250u);
    EXPECT_EQ(font[6].size(), 0u);
    EXPECT_EQ(readBytes(dir / "ROUND.FNT"), fontFileBytes("Round", {9, 8, 7, 250}, font));
    EXPECT_EQ(saved.glyphs().currentGlyph, 2);
    EXPECT_EQ(saved.glyphs().otherGlyph, 2);

    // The table is filled with 1, 2, 3 up to glyph 123, so a glyph that is empty in the file has
    // to be emptied by the load. Both glyph numbers are expected at 0 afterwards, whatever the +
    // before F5 did.
    EditorRun loaded = run("+ F5 \"round\" Enter", [](Editor& editor) {
        putGlyphs(editor, Glyphs(124, {1, 2, 3}));
        editor.glyphs.glyphTable[124][0] = 3;
    });
    expectGlyphs(loaded, font);
    const auto& header = loaded.editor->fontHeader.elements;
    // 256 + 5 for "Round", whose length is element 5 and whose letters are elements 6 to 10. The
    // spelling is the one saved, not the "round" typed for loading.
    EXPECT_EQ(header[0], 261);
    EXPECT_EQ((std::vector<int>{header[1], header[2], header[3], header[4], header[5]}),
              (std::vector<int>{9, 8, 7, 250, 5}));
    EXPECT_EQ(std::string(header.begin() + 6, header.begin() + 11), "Round");
    EXPECT_EQ(loaded.glyphs().currentGlyph, 0);
    EXPECT_EQ(loaded.glyphs().otherGlyph, 0);
}

TEST_F(FontFileTest, SavingOverALongerFileKeepsItsSurplusBytes) {
    Bytes old(3000);
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i % 251);
    writeBytes(dir / "LONG.FNT", old);
    const Glyphs font = {{1, 2, 3}, {}, {4, 5}};
    run("F6 \"long\" Enter", [&](Editor& editor) {
        markLoaded(editor);
        putGlyphs(editor, font);
    });
    // The font takes 255 + 4 + 5 = 264 bytes, so the 2736 old bytes from index 264 on must still
    // be there: saving overwrites in place and does not truncate. The reload ignores them, since
    // the entries tell where the last glyph ends.
    Bytes expected = fontFileBytes("long", {0, 0, 0, 0}, font);
    expected.insert(expected.end(), old.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                    old.end());
    EXPECT_EQ(readBytes(dir / "LONG.FNT"), expected);
    EditorRun reloaded = run("F5 \"long\" Enter");
    expectGlyphs(reloaded, font);
}

TEST_F(FontFileTest, TheSuffixIsAlwaysAppended) {
    // F5 creates the file and thereby allows the F6 after it in the same run; the leading bytes it
    // could not find are saved as 0.
    run("F5 \"SCRIPT.FNT\" Enter F6 \"SCRIPT.FNT\" Enter");
    EXPECT_EQ(readBytes(dir / "SCRIPT.FNT.FNT"), fontFileBytes("SCRIPT.FNT", {0, 0, 0, 0}, {}));
    EXPECT_FALSE(fs::exists(dir / "SCRIPT.FNT"));
}

TEST_F(FontFileTest, NamesReachFilesOfEitherLetterCase) {
    const Glyphs upper = {{10, 11}}, lower = {{}, {20, 21, 22}};
    writeBytes(dir / "LOWER.FNT", fontFileBytes("LOWER", {1, 1, 1, 1}, upper));
    writeBytes(dir / "mixed.fnt", fontFileBytes("orig", {2, 2, 2, 2}, lower));
    const auto before = snapshot(dir);

    EditorRun typedLower = run("F5 \"lower\" Enter");
    expectGlyphs(typedLower, upper);

    // A file named in lower case on disk is found for loading and saving.
    EditorRun found = run("F5 \"mixed\" Enter F6 \"mixed\" Enter");
    expectGlyphs(found, lower);
    // The save puts the typed name in place of the stored one, so "orig" becomes "mixed" and the
    // file grows by one byte, while its name on disk stays in lower case.
    EXPECT_EQ(readBytes(dir / "mixed.fnt"), fontFileBytes("mixed", {2, 2, 2, 2}, lower));

    auto after = snapshot(dir);
    EXPECT_EQ(after.size(), before.size()) << "no file was created";
    // Only the content of mixed.fnt may differ, so the old content is put back before the
    // comparison.
    after["mixed.fnt"] = before.at("mixed.fnt");
    EXPECT_EQ(after, before);
}

TEST_F(FontFileTest, SaveDoesNothingBeforeALoadOrForAnEmptyName) {
    // The run without keys gives the screen to compare with: a refused F6 and the keys after it
    // must leave no trace on it.
    EditorRun menu = run("");
    EditorRun refused = run("F6 \"x\" Enter");
    EXPECT_EQ(refused.screen().pixels, menu.screen().pixels);
    EXPECT_EQ(refused.editor->fontHeader.elements[0], 0);

    EditorRun emptyLoad = run("F5 Enter", [](Editor& editor) { putGlyphs(editor, {{1, 2}}); });
    expectGlyphs(emptyLoad, {{1, 2}});
    EXPECT_EQ(emptyLoad.editor->fontHeader.elements[0], 0);

    EditorRun emptySave = run("F6 Enter", [](Editor& editor) {
        markLoaded(editor);
        // Element 5 is the name length, which packing the header would set to 0 for an empty name;
        // the 3 is a marker that shows whether that happened.
        editor.fontHeader.elements[5] = 3;
        putGlyphs(editor, {{1, 2}});
    });
    EXPECT_EQ(emptySave.editor->fontHeader.elements[5], 3) << "the header is not packed";
    EXPECT_EQ(emptySave.editor->fontHeader.elements[0], 256);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FontFileTest, ThePromptsAskOnRow23) {
    // Without Enter the script ends while the prompt still stands. The label takes 15 columns, so
    // 17 cover the two typed letters as well. The save run is marked as loaded because F6 does
    // nothing otherwise.
    EditorRun load = run("F5 \"ab\"");
    EXPECT_EQ(load.row(23).substr(0, 17), "Load font name:ab");
    EditorRun save = run("F6 \"cd\"", [](Editor& editor) { markLoaded(editor); });
    EXPECT_EQ(save.row(23).substr(0, 17), "Save font name:cd");
}

TEST_F(FontFileTest, HostileFilesLoadAsDecided) {
    // The last entry given is repeated up to entry 124, so the list must not be empty: {0, 10}
    // gives glyph 0 ten bytes and the other glyphs none.
    auto header = [](int L, const std::vector<int>& entries) {
        Bytes file = {1, 2, 3, 4, static_cast<std::uint8_t>(L)};
        for (int i = 0; i < L; ++i) file.push_back(static_cast<std::uint8_t>('a' + i % 26));
        for (int j = 0; j < 125; ++j) {
            const int e = j < static_cast<int>(entries.size()) ? entries[j] : entries.back();
            file.push_back(static_cast<std::uint8_t>(e >> 8));
            file.push_back(static_cast<std::uint8_t>(e & 0xFF));
        }
        return file;
    };
    // The data counts up from 1, so a byte's value tells its place modulo 256. run_ follows the
    // same count: run_(301, 3) is 45, 46, 47.
    auto withData = [](Bytes file, int count) {
        for (int i = 1; i <= count; ++i) file.push_back(static_cast<std::uint8_t>(i % 256));
        return file;
    };
    auto tail = [](std::vector<int> bytes, std::size_t length) {
        bytes.resize(length, 0);
        return bytes;
    };
    auto run_ = [](int from, int count) {
        std::vector<int> bytes;
        for (int i = from; i < from + count; ++i) bytes.push_back(i % 256);
        return bytes;
    };
    // Glyphs are read one after another, not sought by their entries: in the first case glyph 2
    // has 7 - 3 = 4 bytes and gets 6 to 9, whereas offset 3 would give 4 to 7. The entry 65535 has
    // to count as unsigned, because as -1 it would leave glyph 2 of the second case empty.
    struct Case {
        const char* what;
        Bytes file;
        Glyphs glyphs;
    } cases[] = {
        // Glyph 1 has a decreasing entry: empty, and glyph 2 starts where
        // glyph 1 would have.
        {"decreasing entry", withData(header(0, {0, 5, 3, 7}), 20), {run_(1, 5), {}, run_(6, 4)}},
        // Glyph 0 claims 300 bytes: 250 kept, 50 skipped; glyph 1 follows
        // them; glyph 2 keeps 250 bytes, the last 7 of the file and then 0s
        // from past its end; entry 4 decreases back to 0, so glyphs 3 on
        // are empty.
        {"huge entries",
         withData(header(0, {0, 300, 303, 65535, 0}), 310),
         {run_(1, 250), run_(301, 3), tail(run_(304, 7), 250)}},
        {"name of 255 bytes", withData(header(255, {0, 2, 2, 5}), 5), {{1, 2}, {}, {3, 4, 5}}},
        {"truncated in the header", Bytes{9, 9, 9, 9, 3, 'x'}, {}},
        {"truncated in a glyph", withData(header(1, {0, 10}), 4), {{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir / "H.FNT", c.file);
        EditorRun loaded = run("F5 \"h\" Enter");
        expectGlyphs(loaded, c.glyphs);
        const auto& e = loaded.editor->fontHeader.elements;
        const int L = c.file[4];
        EXPECT_EQ(e[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i) {
            // A header that breaks off is completed with zeros: the file of 6 bytes with L = 3
            // gives 'x' for element 6 and 0 for elements 7 to 258.
            const int byte = i <= static_cast<int>(c.file.size()) ? c.file[i - 1] : 0;
            ASSERT_EQ(e[i], byte) << "element " << i;
        }
        EXPECT_EQ(readBytes(dir / "H.FNT"), c.file) << "loading leaves the file as it was";
    }
}

TEST_F(FontFileTest, SlotsThatDoNotFitAByteAreSavedAs255) {
    // A value outside 0 to 255 is replaced as a whole, not cut to its low byte: 300 becomes 255,
    // where the low byte would be 44. The values 0 and 255 themselves are kept.
    run("F6 \"v\" Enter", [](Editor& editor) {
        markLoaded(editor);
        putGlyphs(editor, {{10, -1, 300, 255, 0, -32768, 32767}});
    });
    EXPECT_EQ(readBytes(dir / "V.FNT"),
              fontFileBytes("v", {0, 0, 0, 0}, {{10, 255, 255, 255, 0, 255, 255}}));
}

TEST_F(FontFileTest, FileFaultsEndTheProgramWithTheReport) {
    fs::create_directory(dir / "DIR.FNT");
    // /dev/full can be opened but refuses writes for lack of space, so this case gets past opening
    // and fails only at closing, when the bytes go out.
    fs::create_symlink("/dev/full", dir / "FULL.FNT");
    writeBytes(dir / "KEEP.FNT", {1, 2, 3});
    const auto before = snapshot(dir);
    struct Case {
        std::string script;
        bool loaded;
        std::string message; // row 10
        int error;
        int place; // the step that failed: 10 opening for F5, 20 and 23 opening and closing for F6
    } cases[] = {
        {"F5 \"dir\" Enter", false, " Read 'dir.FNT'. Please wait !..", 75, 10},
        {"F6 \"dir\" Enter", true, "     WRITE 'dir.FNT'. Please wait !..", 75, 20},
        {"F5 \"no/x\" Enter", false, " Read 'no/x.FNT'. Please wait !..", 76, 10},
        {"F6 \"no/x\" Enter", true, "     WRITE 'no/x.FNT'. Please wait !..", 76, 20},
        {"F6 \"full\" Enter", true, "     WRITE 'full.FNT'. Please wait !..", 61, 23},
    };
    std::vector<int> places;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The extra + is not taken, since the fault ends the run first; hence one key left. The F6
        // cases are marked as loaded, because F6 would otherwise do nothing and reach no file.
        EditorRun failed = run(c.script + " +", [&](Editor& editor) {
            if (c.loaded) markLoaded(editor);
            putGlyphs(editor, {{1, 2, 3}});
        });
        ASSERT_EQ(failed.outcome.ended, Ending::Error);
        EXPECT_EQ(failed.outcome.end.errorNumber, c.error);
        EXPECT_EQ(failed.outcome.keysLeft, 1u);
        const int place = failed.outcome.end.place;
        EXPECT_EQ(place, c.place);
        places.push_back(place);

        EXPECT_EQ(failed.row(10), c.message + std::string(40 - c.message.size(), ' '));
        // numberText sets a space before and after the digits, so error 75 at place 10 reads
        // "Error 75  at pgm-ctr: 10 ".
        const std::string report =
            "Error" + std::string(numberText(static_cast<float>(c.error)).view()) +
            " at pgm-ctr:" + std::string(numberText(static_cast<float>(place)).view());
        EXPECT_EQ(failed.row(12), report + std::string(40 - report.size(), ' '));
        EXPECT_EQ(snapshot(dir), before);
    }
    EXPECT_NE(places[0], places[1]) << "each call site has its own place";
    EXPECT_NE(places[1], places[4]) << "opening and closing are places of their own";
}

} // namespace
} // namespace fonted::testing
