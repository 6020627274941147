#pragma once
// SVG path data: the commands M, L, H, V, C, S, Q, T, A and Z, absolute and
// relative, with implicit repeats. Straight commands give runs of lines,
// the others cubic segments: a quadratic piece becomes the cubic that draws
// exactly the same curve, an elliptical arc becomes cubics of at most a
// quarter turn each, and Z a line back to the start of its subpath.
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

// Coordinates beyond this size are refused rather than squeezed onto the grid.
inline constexpr double CoordinateLimit = 1e7;
// Points one glyph may have before conversion.
inline constexpr std::size_t GlyphPointLimit = 20000;

struct PathDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The path in its own coordinates, one piece per command as written (the
// coordinate pairs after a move's first give a run of lines of their own).
// Throws PathDataError naming the position of the fault.
std::vector<OutlinePiece> parsePathData(std::string_view data);

} // namespace fonted::font
