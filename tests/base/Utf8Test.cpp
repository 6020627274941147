/*
 * Checks the UTF-8 encoder and decoder against hand-written byte sequences. Code points at the
 * edges of each sequence length are appended to a string and decoded back. Malformed input goes
 * through both decoders: decodeUtf8 reports failure yet still delivers what it could read, while
 * decodeUtf8At shows how far a single step moves.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace fonted {
namespace {

// Each length of sequence at the edges of its range, both ways.
TEST(Utf8, CodePointsAndTheirBytesGoBothWays) {
    struct Case {
        char32_t point;
        std::string bytes;
    };
    // The zero character needs the counted constructor, because a plain literal would end at its
    // first zero byte and give an empty string. 0xD7FF and 0xE000 are the neighbours of the
    // surrogate range, which has no valid encoding.
    const Case cases[] = {
        {0x0000, std::string(1, '\0')},
        {0x0041, "A"},
        {0x007F, "\x7F"},
        {0x0080, "\xC2\x80"},
        {0x00E9, "\xC3\xA9"},
        {0x07FF, "\xDF\xBF"},
        {0x0800, "\xE0\xA0\x80"},
        {0x263A, "\xE2\x98\xBA"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        // The leading "x" shows that appendUtf8 adds to the string and keeps what was there.
        std::string out = "x";
        appendUtf8(out, c.point);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.point);

        std::size_t at = 0;
        EXPECT_EQ(decodeUtf8At(c.bytes, at), std::optional<char32_t>(c.point))
            << std::hex << static_cast<std::uint32_t>(c.point);
        EXPECT_EQ(at, c.bytes.size()) << std::hex << static_cast<std::uint32_t>(c.point);
    }
}

// A malformed sequence gives no code point and only its first byte is
// passed over, so decoding picks up again at the next byte that starts a
// sequence.
TEST(Utf8, MalformedBytesAreSkippedOneAtATime) {
    struct Case {
        const char* what;
        std::string_view bytes;
        std::u32string points;
    };
    // The letter after each hex escape is not a hex digit, or the escape would swallow it. In the
    // case E2 82 p, E2 lacks its third byte and is passed over, 82 is then a stray continuation
    // byte, and p is read normally.
    const Case cases[] = {
        {"stray continuation bytes", "\x80\xBFk", U"k"},
        {"F5 to FF never start a sequence", "\xF5\x80\xFFn", U"n"},
        {"cut short by the end", "\xE2\x82", U""},
        {"cut short by a byte that does not continue it", "\xE2\x82p", U"p"},
        {"a new sequence inside a cut-short one", "\xF0\x9F\x98\xC3\xA9", U"\u00E9"},
        {"overlong two-byte forms (leads C0 and C1)", "\xC0\xAF\xC1\x81q", U"q"},
        {"overlong three-byte form", "\xE0\x9F\xBFr", U"r"},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBFs", U"s"},
        {"first surrogate", "\xED\xA0\x80t", U"t"},
        {"last surrogate", "\xED\xBF\xBFu", U"u"},
        {"past U+10FFFF", "\xF4\x90\x80\x80v", U"v"},
    };
    for (const Case& c : cases) {
        // The old contents must be gone afterwards, even when decoding fails.
        std::u32string points = U"left over";
        EXPECT_FALSE(decodeUtf8(c.bytes, points)) << c.what;
        EXPECT_EQ(points, c.points) << c.what;

        std::size_t at = 0;
        EXPECT_EQ(decodeUtf8At(c.bytes, at), std::nullopt) << c.what;
        EXPECT_EQ(at, 1u) << c.what;
    }
}

TEST(Utf8, WellFormedTextDecodesWhole) {
    std::u32string points = U"left over";
    // Empty input counts as well formed and still empties the output.
    EXPECT_TRUE(decodeUtf8("", points));
    EXPECT_EQ(points, U"");
    EXPECT_TRUE(decodeUtf8("a\xC3\xBC\xE2\x98\xBA\xF0\x9F\x98\x80\n", points));
    EXPECT_EQ(points, U"a\u00FC\u263A\U0001F600\n");
}

} // namespace
} // namespace fonted
