// The runner's key tokens and scripts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/Console.h"
#include "shell/KeyScript.h"

namespace fonted {
namespace {

KeyText ch(int code) {
    return KeyText::character(static_cast<std::uint8_t>(code));
}
// Scan codes are a separate set from characters: F4 is ext(62), while ch(62) is the character '>'.
KeyText ext(int scan) {
    return KeyText::extended(static_cast<std::uint8_t>(scan));
}

// A token may stand for several keys or for none: the empty quoted text is valid and types
// nothing.
struct TokenCase {
    std::string token;
    std::vector<KeyText> keys;
};

// A quote mark alone is a typed key, while one with more after it opens quoted text, in which a
// backslash escapes a quote or a backslash. Ctrl with a letter gives the letter's place in the
// alphabet, so Ctrl+Z and Code:26 are the same key.
TEST(KeyToken, EveryKindOfTokenGivesItsKeys) {
    const std::vector<TokenCase> cases = {
        {"+", {ch('+')}},
        {"-", {ch('-')}},
        {"y", {ch('y')}},
        {"A", {ch('A')}},
        {"7", {ch('7')}},
        {"#", {ch('#')}},
        {"\"", {ch('"')}},
        {"Enter", {ch(13)}},
        {"Esc", {ch(27)}},
        {"Backspace", {ch(8)}},
        {"Tab", {ch(9)}},
        {"Space", {ch(32)}},
        {"F1", {ext(59)}},
        {"F4", {ext(62)}},
        {"F10", {ext(68)}},
        {"Home", {ext(71)}},
        {"Up", {ext(72)}},
        {"PgUp", {ext(73)}},
        {"Left", {ext(75)}},
        {"Right", {ext(77)}},
        {"End", {ext(79)}},
        {"Down", {ext(80)}},
        {"PgDn", {ext(81)}},
        {"Ins", {ext(82)}},
        {"Del", {ext(83)}},
        {"Ctrl+Left", {ext(115)}},
        {"Ctrl+Right", {ext(116)}},
        {"Ctrl+Z", {ch(26)}},
        {"Ctrl+Y", {ch(25)}},
        {"Code:26", {ch(26)}},
        {"Close", {KeyText::closeRequest()}},
        {"Code:1", {ch(1)}},
        {"Code:255", {ch(255)}},
        {"Scan:0", {ext(0)}},
        {"Scan:255", {ext(255)}},
        {"\"\"", {}},
        {"\"ab\"", {ch('a'), ch('b')}},
        {"\"a b\"", {ch('a'), ch(' '), ch('b')}},
        {R"("a\"b")", {ch('a'), ch('"'), ch('b')}},
        {R"("\\")", {ch('\\')}},
    };
    for (const TokenCase& c : cases) {
        std::vector<KeyText> keys;
        EXPECT_NO_THROW(parseKeyToken(c.token, keys)) << c.token;
        EXPECT_EQ(keys, c.keys) << c.token;
    }
}

// Names are matched with their case, so enter and close fail. Code takes 1 to 255 and Scan 0 to
// 255, in digits alone, without a sign. In quoted text an escaped last quote leaves the text open,
// and a backslash before any character but a quote or a backslash is refused.
TEST(KeyToken, AnyOtherTokenIsRejectedByName) {
    const std::vector<std::string> bad = {
        "",      "Bogus",  "enter",   "F11",     "F0",       "ctrl+left", "Code:0",  "Code:256",
        "Code:", "Code:x", "Code:-1", "Code:+5", "Code:1x",  "Scan:256",  "Scan:-1", "Scan:",
        "--",    "++",     "\"abc",   R"("a\")", R"("a\x")", "ctrl+z",    "close",
    };
    for (const std::string& token : bad) {
        std::vector<KeyText> keys;
        try {
            parseKeyToken(token, keys);
            ADD_FAILURE() << "accepted: " << token;
        } catch (const KeyScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(token), std::string::npos)
                << "message does not name " << token << ": " << error.what();
        }
        // A rejected token adds no keys, even where good characters came before the fault, as the
        // a in the quoted text with the bad escape.
        EXPECT_TRUE(keys.empty()) << token;
    }
}

TEST(KeyScript, CommentsAndQuotedTextAcrossLines) {
    // Adjacent literals make one script of five lines. A # opens a comment only outside quotes, a
    // tab separates tokens as a space does, and the last line needs no newline. The result is nine
    // keys: two steps, four from the quoted text, F4, Code:65 and Esc.
    const std::string script = "# a script\n"
                               "+ + # two steps, + not typed\n"
                               "\"a #b\"\tF4  # quoted # is typed\n"
                               "\n"
                               "Code:65 Esc";
    EXPECT_EQ(keyScript(script), (std::vector<KeyText>{ch('+'), ch('+'), ch('a'), ch(' '), ch('#'),
                                                       ch('b'), ext(62), ch(65), ch(27)}));
    EXPECT_TRUE(keyScript("# nothing but a comment").empty());
    EXPECT_TRUE(keyScript("  \n\t ").empty());
}

TEST(KeyScript, MalformedScriptsAreRejected) {
    // In turn: a quote never closed, text directly after a closing quote, an unknown name between
    // good tokens, and a quote whose closing mark is escaped, so that it runs to the end of the
    // script.
    for (const char* script : {"+ \"open", "\"a\"b", "+ Nope -", "\"a\\\" +"}) {
        EXPECT_THROW(keyScript(script), KeyScriptError) << script;
    }
}

// Code 0 is no key, whether named (Code:0) or typed raw: a NUL byte on its
// own, inside quotes or inside a comment.
TEST(KeyScript, ANulByteIsRejected) {
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal; made from a plain C string, the script would
    // end before its NUL byte.
    for (const std::string& script : {"+ \0 +"s, "\"a\0b\""s, "+ # a comment with \0\n-"s, "\0"s}) {
        std::vector<KeyText> keys;
        try {
            parseKeyScript(script, keys);
            ADD_FAILURE() << "accepted a NUL byte";
        } catch (const KeyScriptError& error) {
            EXPECT_NE(std::string(error.what()).find("NUL"), std::string::npos) << error.what();
        }
        // The + before the NUL in the first script is not handed out either: a script that fails
        // gives no keys at all.
        EXPECT_TRUE(keys.empty());
    }
    // The same rule holds for a token given directly, without a script around it.
    for (const std::string& token : {"\0"s, "\"\0\""s}) {
        std::vector<KeyText> keys;
        EXPECT_THROW(parseKeyToken(token, keys), KeyScriptError);
        EXPECT_TRUE(keys.empty());
    }
}

using Kind = PointerEvent::Kind;

TEST(PointerToken, ClickIsAPressAndAReleaseAtOnePixel) {
    EXPECT_EQ(
        scriptItems("Click:200,40"),
        (std::vector<InputItem>{PointerEvent::press(200, 40), PointerEvent::release(200, 40)}));
    // Points off the screen are kept as written; a coordinate may go as far as 10000 either way,
    // and 10001 is refused.
    EXPECT_EQ(
        scriptItems("Click:-5,10000"),
        (std::vector<InputItem>{PointerEvent::press(-5, 10000), PointerEvent::release(-5, 10000)}));
}

TEST(PointerToken, DragMovesThroughTheLinesPixelsFromTheFirstEnd) {
    // A shallow line: the pixels drawLine sets from (10, 5) to (14, 7).
    EXPECT_EQ(scriptItems("Drag:10,5,14,7"),
              (std::vector<InputItem>{PointerEvent::press(10, 5), PointerEvent::move(10, 5),
                                      PointerEvent::move(11, 6), PointerEvent::move(12, 6),
                                      PointerEvent::move(13, 7), PointerEvent::move(14, 7),
                                      PointerEvent::release(14, 7)}));
    // Pixels off the screen are not moved through; the release is where the
    // token says.
    EXPECT_EQ(scriptItems("Drag:318,3,322,3"),
              (std::vector<InputItem>{PointerEvent::press(318, 3), PointerEvent::move(318, 3),
                                      PointerEvent::move(319, 3), PointerEvent::release(322, 3)}));
    // No pixel of this line is on the screen, so the press and the release stand alone.
    EXPECT_EQ(scriptItems("Drag:-3,-3,-1,-9"),
              (std::vector<InputItem>{PointerEvent::press(-3, -3), PointerEvent::release(-1, -9)}));
}

// A drag is walked as it is read, through the same pixels, in the same order,
// as the walk of drawLine's line.
TEST(PointerToken, DragWalksThePixelsOfTheLine) {
    // The lines run both ways across the screen, shallow and steep, over a single pixel, and
    // between the farthest coordinates a token accepts, where most of the walk is off the screen.
    const std::vector<std::array<int, 4>> lines = {
        {0, 0, 319, 199},    {319, 199, 0, 0},      {5, 190, 7, 0}, {-10000, -10000, 10000, 10000},
        {-50, 100, 400, 90}, {160, -300, 170, 600}, {3, 3, 3, 3},   {10000, -10000, -10000, 10000},
    };
    for (const auto& [x1, y1, x2, y2] : lines) {
        const std::string token = "Drag:" + std::to_string(x1) + "," + std::to_string(y1) + "," +
                                  std::to_string(x2) + "," + std::to_string(y2);
        std::vector<InputItem> expected = {PointerEvent::press(x1, y1)};
        // The callback checks no bounds: walkLine itself must report on-screen pixels alone for
        // this list to match the token's moves.
        walkLine(x1, y1, x2, y2,
                 [&](int x, int y) { expected.emplace_back(PointerEvent::move(x, y)); });
        expected.emplace_back(PointerEvent::release(x2, y2));
        EXPECT_EQ(scriptItems(token), expected) << token;
    }
}

// The view's tokens are on the view's surface, off whose 256 x 256 pixels a
// drag moves through nothing; a Shift drag's press takes its point alone.
TEST(PointerToken, ViewAndShiftTokensSayWhereAndHowThePressIs) {
    constexpr Surface View = Surface::View;
    EXPECT_EQ(scriptItems("ViewClick:300,-2"),
              (std::vector<InputItem>{PointerEvent::press(300, -2, View),
                                      PointerEvent::release(300, -2, View)}));
    // Only the press carries the Shift flag; the moves and the release are those of a plain drag.
    EXPECT_EQ(scriptItems("ShiftDrag:10,5,11,5"),
              (std::vector<InputItem>{PointerEvent::press(10, 5, Surface::Screen, true),
                                      PointerEvent::move(10, 5), PointerEvent::move(11, 5),
                                      PointerEvent::release(11, 5)}));
    // Columns 256 and 257 lie on the screen but off the view, so the moves end at 255. This fails
    // if a view drag is clipped to the screen's size.
    EXPECT_EQ(scriptItems("ViewDrag:254,3,257,3"),
              (std::vector<InputItem>{
                  PointerEvent::press(254, 3, View), PointerEvent::move(254, 3, View),
                  PointerEvent::move(255, 3, View), PointerEvent::release(257, 3, View)}));
    // A drag that ends where it starts still makes one move, which a click does not.
    EXPECT_EQ(scriptItems("ViewShiftDrag:0,0,0,0"),
              (std::vector<InputItem>{PointerEvent::press(0, 0, View, true),
                                      PointerEvent::move(0, 0, View),
                                      PointerEvent::release(0, 0, View)}));
    // Wheel has no view form and Click no Shift form. Case, the count of numbers and the limit of
    // 10000 are checked as for the screen's tokens.
    for (const char* bad : {"ViewWheel:1", "ShiftClick:1,2", "ViewDrag:1,2,3", "View",
                            "ViewShiftDrag:1,2,3,10001", "ViewClick:1,2,3", "Viewclick:1,2"}) {
        std::vector<InputItem> items;
        EXPECT_THROW(parseToken(bad, items), KeyScriptError) << bad;
        EXPECT_TRUE(items.empty()) << bad;
    }
}

TEST(PointerToken, WheelIsOneEventOfItsSteps) {
    // Wheel:3 is one event of three steps, not three events. Wheel:0 is accepted but gives no
    // item.
    EXPECT_EQ(scriptItems("Wheel:3 Wheel:-255 Wheel:0"),
              (std::vector<InputItem>{PointerEvent::wheel(3), PointerEvent::wheel(-255)}));
}

TEST(KeyToken, TheMessageQuotesAtMostEightyBytesWithControlCodesEscaped) {
    struct Case {
        std::string token;
        std::string message;
    };
    // The limit counts the token's own bytes, not the printed ones. In the last case Click:1, and
    // the newline are 9 bytes, so 71 digits fit, though the newline prints as four characters; the
    // total is 1048576 + 9 = 1048585. Exactly 80 bytes are quoted whole, without the note on
    // length.
    const std::vector<Case> cases = {
        {"Bogus\x1b[2J", "unknown key token: Bogus\\x1b[2J"},
        {"F\t\x7f\xe9", "unknown key token: F\\x09\\x7f\\xe9"},
        {std::string(80, 'B'), "unknown key token: " + std::string(80, 'B')},
        {std::string(81, 'B'),
         "unknown key token: " + std::string(80, 'B') + "... (81 bytes in all)"},
        {"Click:1,\n" + std::string(1 << 20, '2'),
         "bad pointer token: Click:1,\\x0a" + std::string(71, '2') + "... (1048585 bytes in all)"},
    };
    for (const Case& c : cases) {
        std::vector<InputItem> items;
        try {
            parseToken(c.token, items);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const KeyScriptError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// A script's input read one item at a time gives the items of the whole
// script, and counts what it has not given yet.
TEST(ScriptInput, ReadsItemsOneAtATimeAndCountsTheRest) {
    // The tokens in the second argument follow the script's own. There are three keys (a, b and
    // Esc) and three pointer actions (the drag, the click and Wheel:-2); Wheel:0 and the empty
    // quotes add to neither count and must be stepped over.
    ScriptInput input("\"ab\" Wheel:0 Drag:318,3,322,3 \"\" Click:1,2", {"Wheel:-2", "Esc"});
    const std::vector<InputItem> expected = {
        ch('a'),
        ch('b'),
        PointerEvent::press(318, 3),
        PointerEvent::move(318, 3),
        PointerEvent::move(319, 3),
        PointerEvent::release(322, 3),
        PointerEvent::press(1, 2),
        PointerEvent::release(1, 2),
        PointerEvent::wheel(-2),
        ch(27),
    };
    // Keys and pointer actions left before each item is read.
    const std::vector<std::pair<std::size_t, std::size_t>> left = {
        {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 1}, {1, 0},
    };
    // The counts are read before next(), which changes them. An action leaves the count with its
    // press: once the drag's press is out, 2 are left while its moves and release are still to
    // come.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(input.empty()) << i;
        EXPECT_EQ(input.keysLeft(), left[i].first) << i;
        EXPECT_EQ(input.pointerActionsLeft(), left[i].second) << i;
        EXPECT_EQ(input.next(), expected[i]) << i;
    }
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(input.next(), std::nullopt);
    EXPECT_EQ(input.keysLeft(), 0u);
    EXPECT_EQ(input.pointerActionsLeft(), 0u);
    // A bad token anywhere is found before anything is read.
    EXPECT_THROW(ScriptInput("+ +", {"-", "Wheel:256"}), KeyScriptError);
    // The + is good, but the constructor throws for the token after it, so no part of a bad script
    // is played.
    EXPECT_THROW(ScriptInput("+ Bogus"), KeyScriptError);
}

TEST(PointerToken, KeysAndPointerTokensKeepTheirOrder) {
    // The comment ends at the newline, so Click:3,4 gives nothing and Wheel:1 is read.
    const std::vector<InputItem> items = scriptItems("F4 Click:1,2 \"ab\" # Click:3,4\nWheel:1");
    EXPECT_EQ(items, (std::vector<InputItem>{ext(62), PointerEvent::press(1, 2),
                                             PointerEvent::release(1, 2), ch('a'), ch('b'),
                                             PointerEvent::wheel(1)}));
}

TEST(PointerToken, MalformedPointerTokensAreRejectedByName) {
    // These go to parseToken whole, so the space in one of them is part of the token. The large
    // values catch arithmetic that wraps or overflows: 4294967297 is 2^32 + 1, which cut to 32
    // bits would pass as 1, and -2147483648 has no positive counterpart in a 32-bit int.
    const std::vector<std::string> bad = {
        "Click:",
        "Click:1",
        "Click:1,",
        "Click:,1",
        "Click:1,2,3",
        "Click:1, 2",
        "Click:+1,2",
        "Click:x,2",
        "Click:10001,0",
        "Click:0,-10001",
        "Drag:1,2,3",
        "Drag:1,2,3,4,5",
        "Drag:1,2,3,a",
        "Wheel:",
        "Wheel:256",
        "Wheel:-256",
        "Wheel:1.5",
        "Wheel:1,2",
        // Numbers past any int are out of range too.
        "Wheel:-2147483648",
        "Click:-2147483648,5",
        "Drag:2147483648,0,0,0",
        "Drag:0,0,1,-2147483648",
        "Click:99999999999999999999,0",
        "Wheel:4294967297",
    };
    for (const std::string& token : bad) {
        std::vector<InputItem> items;
        try {
            parseToken(token, items);
            ADD_FAILURE() << "accepted: " << token;
        } catch (const KeyScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(token), std::string::npos)
                << "message does not name " << token << ": " << error.what();
        }
        // No press may be left behind when a later number is bad, as in Drag:1,2,3,a, or a caller
        // would hold a press without its release.
        EXPECT_TRUE(items.empty()) << token;
    }
    // A script of keys alone takes no pointer token.
    EXPECT_THROW(keyScript("+ Click:1,2"), KeyScriptError);
}

} // namespace
} // namespace fonted
