// Typed text from the window turned into one-character keys.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/window/TextInput.h"
#include "base/CodePage437.h"

namespace fonted {
namespace {

// Runs UTF-8 text through textInputKeys and gathers the code of each key, so that the tables of
// cases below can compare plain lists of numbers. Each key has to hold exactly one character. The
// array has room for 32 keys, so a case has to stay within that length. The last two tests call
// characterKey and textInputKeys directly.
std::vector<int> codesOf(std::string_view utf8) {
    std::array<KeyText, 32> keys{};
    const int count = textInputKeys(utf8, keys);
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(keys[i].length, 1) << "key " << i << " of " << utf8;
        codes.push_back(keys[i].code());
    }
    return codes;
}

struct TextCase {
    std::string utf8;
    std::vector<int> codes;
};

TEST(TextInput, CharactersBecomeTheirCodePageCodes) {
    // The last literal is split because a hex escape takes in every hex digit after it, and the b
    // would otherwise join \xBC.
    const std::vector<TextCase> cases = {
        {" ", {32}},
        {"+-yA7~", {'+', '-', 'y', 'A', '7', '~'}},
        {"\xC3\xA9", {130}},     // é
        {"\xC2\xA3", {156}},     // £
        {"\xC3\x9F", {225}},     // ß
        {"\xE2\x98\xBA", {1}},   // ☺
        {"\xE2\x8C\x82", {127}}, // ⌂
        {"\xC2\xA0", {255}},     // no-break space
        {"a\xC3\xBC"
         "b",
         {'a', 129, 'b'}}, // aüb
    };
    for (const TextCase& c : cases) EXPECT_EQ(codesOf(c.utf8), c.codes) << c.utf8;
}

TEST(TextInput, ControlsUnknownCharactersAndMalformedBytesAreDropped) {
    // A bad sequence must not swallow the text after it: C0 AF, which would decode to a slash if
    // overlong forms were accepted, yields nothing and the a still arrives.
    const std::vector<TextCase> cases = {
        {"\r\n\t\x1b\x7f", {}},
        {"\xE2\x82\xAC", {}},     // € is not in the code page
        {"\xF0\x9F\x98\x80", {}}, // an emoji
        {"x\xC3", {'x'}},         // truncated sequence
        {"\xC0\xAF"
         "a",
         {'a'}}, // overlong form
        {"\xED\xA0\x80"
         "b",
         {'b'}}, // surrogate
        {"\x80\xBF"
         "c",
         {'c'}}, // stray continuation bytes
        {"\xF4\x90\x80\x80"
         "d",
         {'d'}}, // past U+10FFFF
    };
    for (const TextCase& c : cases) EXPECT_EQ(codesOf(c.utf8), c.codes) << c.utf8;
}

TEST(TextInput, EveryCodeOutsideAsciiRoundTripsThroughItsCharacter) {
    // The loop starts at 1, leaving code 0 out. Two codes sharing one character would fail here,
    // since that character can return only one of them.
    for (int code = 1; code < 256; ++code) {
        const KeyText key = characterKey(codePage437Unicode[code]);
        ASSERT_FALSE(key.empty()) << code;
        EXPECT_EQ(key.code(), code);
    }
}

TEST(TextInput, StopsWhenTheKeysAreFull) {
    // Six letters meet room for three keys: the count returned is 3, and the last slot holds the
    // third letter.
    std::array<KeyText, 3> keys{};
    EXPECT_EQ(textInputKeys("abcdef", keys), 3);
    EXPECT_EQ(keys[2].code(), 'c');
}

} // namespace
} // namespace fonted
