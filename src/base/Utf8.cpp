/*
 * Turns UTF-8 bytes into code points and back. decodeUtf8 calls decodeUtf8At until the text is
 * used up; each call moves on by at least one byte, so the loop ends on any input. After a
 * malformed lead or tail, decoding resumes at the very next byte, which keeps a good character
 * standing right behind it.
 */
#include "base/Utf8.h"

namespace fonted {

std::optional<char32_t> decodeUtf8At(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++at;
        return std::nullopt;
    }
    // Keeps the reads of text[at + k] inside the text; subtracting cannot wrap, as `at` is below
    // the size.
    if (length > text.size() - at) {
        ++at;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return std::nullopt;
        }
        // Six payload bits join per byte: E2 98 BA goes 0x2, 0x98, 0x263A.
        value = (value << 6) | (next & 0x3F);
    }
    // The smallest value each length may hold; below it the form is
    // overlong. Two-byte forms are kept long enough by their lead byte.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, and F4 90 80 80 gives 0x110000.
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++at;
        return std::nullopt;
    }
    at += length;
    return value;
}

bool decodeUtf8(std::string_view text, std::u32string& points) {
    points.clear();
    bool wellFormed = true;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::optional<char32_t> point = decodeUtf8At(text, at)) {
            points.push_back(*point);
        } else {
            wellFormed = false;
        }
    }
    return wellFormed;
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        // For example, U+1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace fonted
