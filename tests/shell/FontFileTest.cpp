// F5 and F6 through keys: the files they leave, the fonts they load, their
// prompts and messages, and the report of a file fault, after which the font
// is as it was and the editor goes on.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/Console.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/Processes.h"
#include "support/RawFontFiles.h"
#include "support/ReadFaults.h"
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

// What a directory holds: each path with its bytes (a directory, a link or
// a pipe by a mark of its own, links not followed).
std::map<std::string, Bytes> snapshot(const fs::path& dir) {
    std::map<std::string, Bytes> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink()) {
            const std::string target = fs::read_symlink(entry.path()).string();
            entries[name] = Bytes(target.begin(), target.end());
        } else if (entry.is_directory()) {
            entries[name] = Bytes{'/'};
        } else if (entry.is_regular_file()) {
            entries[name] = readBytes(entry.path());
        } else {
            entries[name] = Bytes{'|'}; // a pipe, never opened
        }
    }
    return entries;
}

void putGlyphs(Editor& editor, const Glyphs& glyphs) {
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        GlyphRecord& record = editor.document.glyphTable[k];
        record[0] = static_cast<std::int16_t>(glyphs[k].size());
        for (std::size_t s = 0; s < glyphs[k].size(); ++s)
            record[s + 1] = static_cast<std::int16_t>(glyphs[k][s]);
    }
}

// As after a load: saving is possible, with these four leading bytes.
void markLoaded(Editor& editor, const Bytes& leading = {0, 0, 0, 0}) {
    editor.document.fontHeader.markLoaded();
    for (int i = 0; i < 4; ++i) editor.document.fontHeader.setLeadingByte(i, leading[i]);
}

// Glyphs 0..123 of the table are `glyphs` (the rest empty) and glyph 124 is empty.
void expectGlyphs(EditorRun& run, const Glyphs& glyphs) {
    for (int k = 0; k < GlyphCount; ++k) {
        const GlyphRecord& record = run.record(k);
        const std::vector<int> want =
            k < static_cast<int>(glyphs.size()) ? glyphs[k] : std::vector<int>{};
        ASSERT_EQ(record[0], static_cast<int>(want.size())) << "glyph " << k;
        for (std::size_t s = 0; s < want.size(); ++s)
            EXPECT_EQ(record[s + 1], want[s]) << "glyph " << k << " slot " << s + 1;
    }
}

// Glyphs 0..123 of the table as their bytes.
Glyphs tableGlyphs(EditorRun& run) {
    Glyphs glyphs(124);
    for (int k = 0; k < 124; ++k)
        glyphs[k].assign(run.record(k).begin() + 1, run.record(k).begin() + 1 + run.record(k)[0]);
    return glyphs;
}

// A font that uses the whole range: lengths 0 to 250, every byte value.
Glyphs sampleFont() {
    Glyphs glyphs(124);
    for (int k = 0; k < 124; ++k) {
        const int length = k == 5 ? 250 : k == 6 ? 0 : (k * 37) % 120;
        for (int s = 0; s < length; ++s) glyphs[k].push_back((k * 7 + s * 13) % 256);
    }
    return glyphs;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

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
    for (int b : {0, 0, 0, 3, 0, 3}) expected.push_back(static_cast<std::uint8_t>(b)); // 8..13
    for (int j = 3; j <= 124; ++j) {                                                   // 14..257
        expected.push_back(0);
        expected.push_back(8);
    }
    for (int b : {100, 96, 1}) expected.push_back(static_cast<std::uint8_t>(b)); // 258..260
    for (int b : {120, 33, 5, 6, 224}) expected.push_back(static_cast<std::uint8_t>(b));
    ASSERT_EQ(expected.size(), 265u);
    EXPECT_EQ(readBytes(dir / "AB.FNT"), expected);
    EXPECT_EQ(saved.editor->document.fontHeader.elements[0], 258);
    for (std::size_t i = 1; i <= 257; ++i)
        EXPECT_EQ(saved.editor->document.fontHeader.elements[i], expected[i - 1])
            << "element " << i;
}

TEST_F(FontFileTest, AnEntryOf300IsStoredHighByteFirst) {
    run("F6 \"w\" Enter", [](Editor& editor) {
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
        const auto& header = loaded.editor->document.fontHeader.elements;
        EXPECT_EQ(header[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i)
            ASSERT_EQ(header[i], file[i - 1]) << L << " element " << i;
    }
}

TEST_F(FontFileTest, AMissingNameIsCreatedEmptyAndLoadsAsTheEmptyFont) {
    const auto busy = [](Editor& editor) {
        putGlyphs(editor, {{1, 2, 3}, {4}});
        editor.document.glyphTable[124][0] = 2;
    };
    EditorRun loaded = run("F5 \"missing\" Enter", busy);
    EXPECT_EQ(readBytes(dir / "MISSING.FNT"), Bytes{});
    EXPECT_TRUE(fs::exists(dir / "MISSING.FNT"));
    expectGlyphs(loaded, {});
    EXPECT_EQ(loaded.editor->document.fontHeader.elements[0], 256);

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
        editor.document.glyphTable[124][0] = 3;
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
    EXPECT_EQ(saved.editor->session.currentGlyph, 2);
    EXPECT_EQ(saved.editor->session.otherGlyph, 2);

    EditorRun loaded = run("+ F5 \"round\" Enter", [](Editor& editor) {
        putGlyphs(editor, Glyphs(124, {1, 2, 3}));
        editor.document.glyphTable[124][0] = 3;
    });
    expectGlyphs(loaded, font);
    const auto& header = loaded.editor->document.fontHeader.elements;
    EXPECT_EQ(header[0], 261);
    EXPECT_EQ((std::vector<int>{header[1], header[2], header[3], header[4], header[5]}),
              (std::vector<int>{9, 8, 7, 250, 5}));
    EXPECT_EQ(std::string(header.begin() + 6, header.begin() + 11), "Round");
    EXPECT_EQ(loaded.editor->session.currentGlyph, 0);
    EXPECT_EQ(loaded.editor->session.otherGlyph, 0);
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
    Bytes expected = fontFileBytes("long", {0, 0, 0, 0}, font);
    expected.insert(expected.end(), old.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                    old.end());
    EXPECT_EQ(readBytes(dir / "LONG.FNT"), expected);
    EditorRun reloaded = run("F5 \"long\" Enter");
    expectGlyphs(reloaded, font);
}

TEST_F(FontFileTest, TheSuffixIsAlwaysAppended) {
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
    EXPECT_EQ(readBytes(dir / "mixed.fnt"), fontFileBytes("mixed", {2, 2, 2, 2}, lower));

    auto after = snapshot(dir);
    EXPECT_EQ(after.size(), before.size()) << "no file was created";
    after["mixed.fnt"] = before.at("mixed.fnt");
    EXPECT_EQ(after, before);
}

TEST_F(FontFileTest, SaveBeforeALoadWritesANewFont) {
    // Drawn in a fresh editor: glyph 0 gets the bytes 14 60.
    EditorRun saved = run("+ F4 \"1460\" Esc F6 \"fresh\" Enter");
    const Glyphs glyphs = tableGlyphs(saved);
    EXPECT_EQ(glyphs[0].size(), 2u);
    EXPECT_EQ(readBytes(dir / "FRESH.FNT"), fontFileBytes("fresh", {0, 0, 0, 0}, glyphs));
    EXPECT_EQ(saved.editor->document.fontHeader.elements[0], 261);
    EditorRun loaded = run("F5 \"fresh\" Enter");
    expectGlyphs(loaded, glyphs);
    EXPECT_EQ(loaded.editor->document.fontHeader, saved.editor->document.fontHeader);
}

TEST_F(FontFileTest, AnEmptyNameLoadsAndSavesNothing) {
    EditorRun emptyLoad = run("F5 Enter", [](Editor& editor) { putGlyphs(editor, {{1, 2}}); });
    expectGlyphs(emptyLoad, {{1, 2}});
    EXPECT_EQ(emptyLoad.editor->document.fontHeader.elements[0], 0);

    EditorRun emptySave = run("F6 Enter", [](Editor& editor) {
        markLoaded(editor);
        editor.document.fontHeader.elements[5] = 3;
        putGlyphs(editor, {{1, 2}});
    });
    EXPECT_EQ(emptySave.editor->document.fontHeader.elements[5], 3) << "the header is not packed";
    EXPECT_EQ(emptySave.editor->document.fontHeader.elements[0], 256);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FontFileTest, ThePromptsAskOnRow23) {
    EditorRun load = run("F5 \"ab\"");
    EXPECT_EQ(load.row(23).substr(0, 17), "Load font name:ab");
    EditorRun save = run("F6 \"cd\"", [](Editor& editor) { markLoaded(editor); });
    EXPECT_EQ(save.row(23).substr(0, 17), "Save font name:cd");
}

TEST_F(FontFileTest, HostileFilesLoadAsDecided) {
    struct Case {
        const char* what;
        Bytes file;
        Glyphs glyphs;
    } cases[] = {
        // Glyph 1 has a decreasing entry: empty, and glyph 2 starts where
        // glyph 1 would have.
        {"decreasing entry", rawFile(0, {0, 5, 3, 7}, 20), {counting(1, 5), {}, counting(6, 4)}},
        // Glyph 0 claims 300 bytes: 250 kept, 50 skipped; glyph 1 follows
        // them; glyph 2 keeps 250 bytes, the last 7 of the file and then 0s
        // from past its end; entry 4 decreases back to 0, so glyphs 3 on
        // are empty.
        {"huge entries",
         rawFile(0, {0, 300, 303, 65535, 0}, 310),
         {counting(1, 250), counting(301, 3), padded(counting(304, 7), 250)}},
        {"name of 255 bytes", rawFile(255, {0, 2, 2, 5}, 5), {{1, 2}, {}, {3, 4, 5}}},
        {"truncated in the header", Bytes{9, 9, 9, 9, 3, 'x'}, {}},
        {"truncated in a glyph", rawFile(1, {0, 10}, 4), {{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir / "H.FNT", c.file);
        EditorRun loaded = run("F5 \"h\" Enter");
        expectGlyphs(loaded, c.glyphs);
        const auto& e = loaded.editor->document.fontHeader.elements;
        const int L = c.file[4];
        EXPECT_EQ(e[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i) {
            const int byte = i <= static_cast<int>(c.file.size()) ? c.file[i - 1] : 0;
            ASSERT_EQ(e[i], byte) << "element " << i;
        }
        EXPECT_EQ(readBytes(dir / "H.FNT"), c.file) << "loading leaves the file as it was";
    }
}

TEST_F(FontFileTest, SlotsThatDoNotFitAByteAreSavedAs255) {
    run("F6 \"v\" Enter", [](Editor& editor) {
        markLoaded(editor);
        putGlyphs(editor, {{10, -1, 300, 255, 0, -32768, 32767}});
    });
    EXPECT_EQ(readBytes(dir / "V.FNT"),
              fontFileBytes("v", {0, 0, 0, 0}, {{10, 255, 255, 255, 0, 255, 255}}));
}

// A font in the editor before a failing command: loaded, with leading bytes
// and glyphs of its own.
void busyFont(Editor& editor) {
    markLoaded(editor, {1, 2, 3, 4});
    putGlyphs(editor, {{1, 2, 3}, {}, {4, 5}});
    editor.document.glyphTable[124][0] = 2;
}

TEST_F(FontFileTest, FileFaultsAreReportedAndChangeNothing) {
    fs::create_directory(dir / "DIR.FNT");
    fs::create_symlink("/dev/full", dir / "FULL.FNT");
    ASSERT_EQ(mkfifo((dir / "PIPE.FNT").c_str(), 0644), 0);
    writeBytes(dir / "KEEP.FNT", {1, 2, 3});
    const auto before = snapshot(dir);
    EditorRun start = run("", busyFont);
    struct Case {
        std::string script;
        std::string message; // row 10
        int error;
        int place; // the step that failed: 10 opening for F5, 20 for F6
    } cases[] = {
        {"F5 \"dir\" Enter", " Read 'dir.FNT'. Please wait !..", 75, 10},
        {"F6 \"dir\" Enter", "     WRITE 'dir.FNT'. Please wait !..", 75, 20},
        {"F5 \"no/x\" Enter", " Read 'no/x.FNT'. Please wait !..", 76, 10},
        {"F6 \"no/x\" Enter", "     WRITE 'no/x.FNT'. Please wait !..", 76, 20},
        {"F5 \"full\" Enter", " Read 'full.FNT'. Please wait !..", 75, 10},
        {"F6 \"full\" Enter", "     WRITE 'full.FNT'. Please wait !..", 75, 20},
        {"F5 \"pipe\" Enter", " Read 'pipe.FNT'. Please wait !..", 75, 10},
        {"F6 \"pipe\" Enter", "     WRITE 'pipe.FNT'. Please wait !..", 75, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EditorRun failed = run(c.script, busyFont);
        EXPECT_EQ(failed.outcome.ended, Ending::Keys);
        EXPECT_EQ(failed.editor->fileErrors, (std::vector<FileFailure>{{c.error, c.place}}));
        EXPECT_EQ(failed.editor->files.descriptor, -1);
        EXPECT_EQ(failed.row(10), c.message + std::string(40 - c.message.size(), ' '));
        const std::string report =
            "Error" + std::string(numberText(static_cast<float>(c.error)).view()) +
            " at pgm-ctr:" + std::string(numberText(static_cast<float>(c.place)).view());
        EXPECT_EQ(failed.row(12), report + std::string(40 - report.size(), ' '));
        EXPECT_EQ(failed.editor->document.glyphTable, start.editor->document.glyphTable);
        EXPECT_EQ(failed.editor->document.fontHeader, start.editor->document.fontHeader);
        EXPECT_EQ(snapshot(dir), before);

        // The next key ends the report and does nothing else: the menu is
        // back, and the key after it steps to glyph 0.
        EditorRun acknowledged = run(c.script + " +", busyFont);
        EXPECT_EQ(acknowledged.screen().pixels, start.screen().pixels);
        EXPECT_EQ(acknowledged.editor->session.currentGlyph, -1);
        EditorRun goneOn = run(c.script + " + + F6 \"after\" Enter", busyFont);
        EXPECT_EQ(goneOn.editor->session.currentGlyph, 0);
        EXPECT_EQ(readBytes(dir / "AFTER.FNT"),
                  fontFileBytes("after", {1, 2, 3, 4}, tableGlyphs(goneOn)));
        fs::remove(dir / "AFTER.FNT");
    }
}

// A read error half-way through a load: the glyph table and the header stay
// as they were. The first block of the file is read at the first step (11);
// a font that reaches past it is read on at the glyph bytes (13).
TEST_F(FontFileTest, AReadErrorPartWayLeavesTheFontAsItWas) {
    Bytes small = fontFileBytes("small", {9, 9, 9, 9}, sampleFont());
    // Entries 0, 65535, 0, 65535, ...: glyph 0 claims 65,535 bytes and glyph
    // 2 the next 65,535, past the first block.
    Bytes large = {9, 9, 9, 9, 0};
    for (int j = 0; j < 125; ++j) {
        large.push_back(j % 2 == 0 ? 0 : 255);
        large.push_back(j % 2 == 0 ? 0 : 255);
    }
    large.resize(large.size() + 2 * 65535, 77);
    writeBytes(dir / "SMALL.FNT", small);
    writeBytes(dir / "LARGE.FNT", large);
    EditorRun start = run("", busyFont);
    struct Case {
        const char* name;
        std::int64_t readable; // bytes read before the error
        int place;
    } cases[] = {
        {"small", 0, 11},
        {"small", 1000, 11},
        {"large", 70000, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.readable));
        EditorRun failed = run(std::string("F5 ") + quoted(c.name) + " Enter", [&](Editor& editor) {
            busyFont(editor);
            failReadsAfter(c.readable);
        });
        stopFailingReads();
        EXPECT_EQ(failed.editor->fileErrors, (std::vector<FileFailure>{{72, c.place}}));
        EXPECT_EQ(failed.editor->document.glyphTable, start.editor->document.glyphTable);
        EXPECT_EQ(failed.editor->document.fontHeader, start.editor->document.fontHeader);
        // Without the fault the same font loads.
        EditorRun loaded = run(std::string("F5 ") + quoted(c.name) + " Enter", busyFont);
        EXPECT_TRUE(loaded.editor->fileErrors.empty());
        EXPECT_EQ(loaded.editor->document.fontHeader.elements[1], 9);
    }
    EXPECT_EQ(readBytes(dir / "SMALL.FNT"), small);
}

// Loading only reads: a font the user may not write loads, and so does one
// on a file system mounted read-only.
TEST_F(FontFileTest, AFontThatMayOnlyBeReadLoads) {
    const Glyphs glyphs = {{1, 2, 3}, {}, {4}};
    const Bytes font = fontFileBytes("ro", {5, 6, 7, 8}, glyphs);
    writeBytes(dir / "RO.FNT", font);
    fs::permissions(dir / "RO.FNT",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // The child's status: 0 when it loaded the font, 1 when not, 2 on a report.
    const int status = asNobody([&] {
        EditorRun loaded = run("F5 \"ro\" Enter");
        if (!loaded.editor->fileErrors.empty()) return 2;
        for (std::size_t k = 0; k < glyphs.size(); ++k)
            if (loaded.record(static_cast<int>(k))[0] != static_cast<int>(glyphs[k].size()))
                return 1;
        return loaded.editor->document.fontHeader.leadingByte(3) == 8 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);

    const fs::path mounted = dir / "mounted";
    fs::create_directory(mounted);
    if (mount("fonted-test", mounted.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a file system here (" << std::strerror(errno)
                     << "); the read-only file system is not tried";
    writeBytes(mounted / "RO.FNT", font);
    const bool readOnly =
        mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (readOnly) {
        EditorRun loaded = run("F5 \"mounted/ro\" Enter");
        EXPECT_TRUE(loaded.editor->fileErrors.empty());
        expectGlyphs(loaded, glyphs);
        // Saving there is refused as it always was.
        EditorRun refused = run("F5 \"mounted/ro\" Enter F6 \"mounted/ro\" Enter");
        EXPECT_EQ(refused.editor->fileErrors, (std::vector<FileFailure>{{70, 20}}));
        EXPECT_EQ(readBytes(mounted / "RO.FNT"), font);
    }
    umount2(mounted.c_str(), MNT_DETACH);
    EXPECT_TRUE(readOnly) << "cannot remount the file system read-only";
}

} // namespace
} // namespace fonted::testing
