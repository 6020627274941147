/*
 * Builds the parts of SVG text: escaped attribute values, numbers and path data. xmlAttribute
 * turns each byte into a Unicode character and leaves the escaping to xmlCharacter; pathData
 * writes its coordinates through svgNumber. Nothing is kept between calls, so they need no order.
 */
#include "app/font/SvgText.h"

#include <cmath>
#include <cstdio>

#include "app/font/CharacterCodes.h"
#include "console/CodePage437.h"
#include "console/Utf8.h"

namespace fonted::font {

std::string xmlCharacter(char32_t character) {
    switch (character) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        break;
    }
    // Tab and line breaks become '?' too, although XML itself allows them.
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFE ||
        character == 0xFFFF || character > 0x10FFFF)
        return "?";
    std::string out;
    appendUtf8(out, character);
    return out;
}

std::string xmlAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Unsigned, so that bytes from 128 on do not turn negative where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        out += xmlCharacter(byte < 128 ? char32_t{byte} : unicodeOf(byte));
    }
    return out;
}

std::string svgNumber(double value) {
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15) {
        char text[32];
        // Negative zero equals 0 and so prints as 0, not -0.
        std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
        return text;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    // 2.0004 prints as 2.000, loses its zeros and then its point, and ends as 2.
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

std::string pathData(const std::vector<OutlinePiece>& pieces, const PathPlacement& placement) {
    std::string out;
    for (const OutlinePiece& piece : pieces) {
        if (!out.empty()) out += ' ';
        out += piece.kind == PieceKind::Move ? 'M' : piece.kind == PieceKind::Lines ? 'L' : 'C';
        for (const OutlinePoint& point : piece.points) {
            // The turn comes before the shift: with flipAbout 100 and dy 5, y 30 becomes 75.
            const double y = placement.flip ? placement.flipAbout - point.y : point.y;
            out += ' ';
            out += svgNumber(point.x + placement.dx);
            out += ' ';
            out += svgNumber(y + placement.dy);
        }
    }
    return out;
}

} // namespace fonted::font
