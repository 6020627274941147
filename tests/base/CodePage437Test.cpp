/*
 * Checks the two-way mapping between the 256 one-byte codes of code page 437 and Unicode
 * characters. Hand-written pairs pin down known codes, a loop over codes 1 to 255 goes to the
 * character and back, and a last test looks at the table itself. Code 0 has a double role: it is a
 * code of its own and also the answer for a character the code page lacks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "base/CodePage437.h"

namespace fonted {
namespace {

TEST(CodePage437, CodesAndCharactersGoBothWays) {
    struct Case {
        int code;
        char32_t character;
    };
    constexpr Case cases[] = {
        {32, U' '},    {65, U'A'},    {126, U'~'},   {1, 0x263A},   {15, 0x263C},
        {31, 0x25BC},  {127, 0x2302}, {128, 0x00C7}, {155, 0x00A2}, {179, 0x2502},
        {219, 0x2588}, {225, 0x00DF}, {254, 0x25A0}, {255, 0x00A0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicodeOf(static_cast<std::uint8_t>(c.code)), c.character) << c.code;
        EXPECT_EQ(codeForUnicode(c.character), c.code) << c.code;
    }
    // Only one direction is checked for code 0, since a 0 from codeForUnicode could equally mean
    // "not found".
    EXPECT_EQ(unicodeOf(0), U'\0');
}

TEST(CodePage437, EveryCodeFromOneOnIsFoundByItsCharacter) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(codeForUnicode(unicodeOf(static_cast<std::uint8_t>(code))), code) << code;
}

TEST(CodePage437, CharactersTheCodePageLacksHaveCodeZero) {
    constexpr char32_t lacking[] = {
        0x0000,     0x0001, 0x000A, 0x001B, 0x001F,  0x007F, // controls: symbols stand there
        0x0080,     0x00C0, 0x20AC, 0xFFFD, 0x1F600,         // characters it has no code for
        0xFFFFFFFF,                                          // no character at all
    };
    for (char32_t character : lacking)
        EXPECT_EQ(codeForUnicode(character), 0)
            << std::hex << static_cast<std::uint32_t>(character);
}

TEST(CodePage437Unicode, MapsEachCodeToItsOwnCharacter) {
    for (int code = 32; code <= 126; ++code) EXPECT_EQ(codePage437Unicode[code], char32_t(code));
    // A set drops repeats, so 256 members mean that no two codes share a character.
    const std::set<char32_t> distinct(codePage437Unicode.begin(), codePage437Unicode.end());
    EXPECT_EQ(distinct.size(), 256u);

    struct Known {
        int code;
        char32_t point;
    };
    constexpr Known known[] = {{0, 0x0000},   {1, 0x263A},   {2, 0x263B},   {15, 0x263C},
                               {31, 0x25BC},  {127, 0x2302}, {128, 0x00C7}, {155, 0x00A2},
                               {158, 0x20A7}, {176, 0x2591}, {179, 0x2502}, {196, 0x2500},
                               {206, 0x256C}, {219, 0x2588}, {224, 0x03B1}, {225, 0x00DF},
                               {240, 0x2261}, {254, 0x25A0}, {255, 0x00A0}};
    for (const Known& k : known) EXPECT_EQ(codePage437Unicode[k.code], k.point) << k.code;
}

} // namespace
} // namespace fonted
