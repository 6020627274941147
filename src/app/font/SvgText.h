#pragma once
// Writing SVG: numbers, escaped text, path data from glyph drawings.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

// The text made safe for an XML attribute value in double quotes; bytes that
// XML cannot carry become '?'. Bytes from 128 on are taken as code page 437.
std::string xmlAttribute(std::string_view text);
// One character made safe for an XML attribute value.
std::string xmlCharacter(char32_t character);

// A whole number or a short decimal, as SVG writes it.
std::string svgNumber(double value);

// Path data for the pieces: "M x y" for a move, "L" and its points for a
// polyline, "C" and its points for curves, each point moved by (dx, dy) and
// its y turned about `flipAbout` when that is set (y' = flipAbout - y).
struct PathPlacement {
    double dx = 0;
    double dy = 0;
    bool flip = false;
    double flipAbout = 0;
};
std::string pathData(const std::vector<OutlinePiece>& pieces, const PathPlacement& placement);

} // namespace fonted::font
