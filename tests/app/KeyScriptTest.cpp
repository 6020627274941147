// The runner's key tokens and scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay/KeyScript.h"

namespace fonted {
namespace {

// Takes an int so that a character literal and a plain code can both be passed; the cast keeps
// only the low eight bits, so callers stay within 0 to 255.
KeyText ch(int code) {
    return KeyText::character(static_cast<std::uint8_t>(code));
}
// Makes a different kind of key from ch even for an equal number: F1 is ext(59), while ch(59)
// would be a semicolon.
KeyText ext(int scan) {
    return KeyText::extended(static_cast<std::uint8_t>(scan));
}

// The keys are in the order typed. An empty list stands for a token that is accepted but types
// nothing, such as a pair of quotes with no text between them.
struct TokenCase {
    std::string token;
    std::vector<KeyText> keys;
};

// A lone quote mark is a key of its own, while a longer token starting with one is quoted text.
// Ctrl with a letter gives the letter's code less 64, so Z, 90, becomes 26. Codes start at 1 but
// scan codes at 0.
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
        // A throw is recorded here instead of leaving the test, so one bad case does not hide the
        // cases after it.
        EXPECT_NO_THROW(parseKeyToken(c.token, keys)) << c.token;
        EXPECT_EQ(keys, c.keys) << c.token;
    }
}

// Names are matched with their case, and numbers must be whole, unsigned and in range, with
// nothing after the last digit.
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
        // Holds even where good characters come before the fault, as in quoted text that is never
        // closed.
        EXPECT_TRUE(keys.empty()) << token;
    }
}

// Outside quotes a # hides the rest of its line, although parseKeyToken takes a lone # as a key. A
// tab separates tokens as a space does, blank lines add nothing, and the last line needs no
// newline.
TEST(KeyScript, CommentsAndQuotedTextAcrossLines) {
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
    // good tokens, and a closing quote that its backslash turns into text, leaving the string
    // open.
    for (const char* script : {"+ \"open", "\"a\"b", "+ Nope -", "\"a\\\" +"}) {
        EXPECT_THROW(keyScript(script), KeyScriptError) << script;
    }
}

// Code 0 is no key, whether named (Code:0) or typed raw: a NUL byte on its
// own, inside quotes or inside a comment.
TEST(KeyScript, ANulByteIsRejected) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; a plain literal converted to std::string would
    // end there. An octal digit must not directly follow \0, or it would join the escape.
    for (const std::string& script : {"+ \0 +"s, "\"a\0b\""s, "+ # a comment with \0\n-"s, "\0"s}) {
        std::vector<KeyText> keys;
        try {
            // Called with a list of the test's own, so that the list can be looked at after the
            // throw: the + before the NUL must not stay in it.
            parseKeyScript(script, keys);
            ADD_FAILURE() << "accepted a NUL byte";
        } catch (const KeyScriptError& error) {
            // The message has to spell out the word, since a raw NUL would cut the C string from
            // what() short.
            EXPECT_NE(std::string(error.what()).find("NUL"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(keys.empty());
    }
    for (const std::string& token : {"\0"s, "\"\0\""s}) {
        std::vector<KeyText> keys;
        EXPECT_THROW(parseKeyToken(token, keys), KeyScriptError);
        EXPECT_TRUE(keys.empty());
    }
}

using Kind = PointerEvent::Kind;

// Positions off the screen are kept as given, not clamped, up to 10000 either way; 10001 is
// refused below.
TEST(PointerToken, ClickIsAPressAndAReleaseAtOnePixel) {
    EXPECT_EQ(
        scriptItems("Click:200,40"),
        (std::vector<InputItem>{PointerEvent::press(200, 40), PointerEvent::release(200, 40)}));
    EXPECT_EQ(
        scriptItems("Click:-5,10000"),
        (std::vector<InputItem>{PointerEvent::press(-5, 10000), PointerEvent::release(-5, 10000)}));
}

// The first move repeats the pixel of the press, and the release follows even when the last move
// is already at its pixel.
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
    // No pixel of this line is on the screen, so only the press and the release are left.
    EXPECT_EQ(scriptItems("Drag:-3,-3,-1,-9"),
              (std::vector<InputItem>{PointerEvent::press(-3, -3), PointerEvent::release(-1, -9)}));
}

// The sign gives the direction, and the steps stay together in one event. No steps make no event,
// so three tokens give two items.
TEST(PointerToken, WheelIsOneEventOfItsSteps) {
    EXPECT_EQ(scriptItems("Wheel:3 Wheel:-255 Wheel:0"),
              (std::vector<InputItem>{PointerEvent::wheel(3), PointerEvent::wheel(-255)}));
}

TEST(PointerToken, KeysAndPointerTokensKeepTheirOrder) {
    // The second click is inside a comment, which ends at the newline, so the wheel token after it
    // still counts.
    const std::vector<InputItem> items = scriptItems("F4 Click:1,2 \"ab\" # Click:3,4\nWheel:1");
    EXPECT_EQ(items, (std::vector<InputItem>{ext(62), PointerEvent::press(1, 2),
                                             PointerEvent::release(1, 2), ch('a'), ch('b'),
                                             PointerEvent::wheel(1)}));
}

TEST(PointerToken, MalformedPointerTokensAreRejectedByName) {
    const std::vector<std::string> bad = {
        "Click:",     "Click:1",        "Click:1,",     "Click:,1",      "Click:1,2,3",
        "Click:1, 2", "Click:+1,2",     "Click:x,2",    "Click:10001,0", "Click:0,-10001",
        "Drag:1,2,3", "Drag:1,2,3,4,5", "Drag:1,2,3,a", "Wheel:",        "Wheel:256",
        "Wheel:-256", "Wheel:1.5",      "Wheel:1,2",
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
        // Items are added only once the whole token is good: three valid numbers before a bad
        // fourth leave no press behind.
        EXPECT_TRUE(items.empty()) << token;
    }
    // A script of keys alone takes no pointer token.
    EXPECT_THROW(keyScript("+ Click:1,2"), KeyScriptError);
}

} // namespace
} // namespace fonted
