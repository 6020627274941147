#pragma once
// SVG path data, read and written. Read: the commands M, L, H, V, C, S, Q,
// T, A and Z, absolute and relative, with implicit repeats. Straight commands
// give runs of lines, the others cubic segments: a quadratic piece becomes
// the cubic that draws exactly the same curve, an elliptical arc becomes
// cubics of at most a quarter turn each, and Z a line back to the start of
// its subpath. Written: M, L and C only, one per piece.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/font/outline/Outline.h"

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

// Characters enough for any finite double in fixed notation with up to six
// decimals.
inline constexpr std::size_t TextForFixedNumbers = 328;

// A whole number or a short decimal (at most three decimals, no trailing
// zeros), as SVG writes it; appended to `out`, or as a string of its own.
void appendSvgNumber(std::string& out, double value);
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
void appendPathData(std::string& out, const std::vector<OutlinePiece>& pieces,
                    const PathPlacement& placement);
std::string pathData(const std::vector<OutlinePiece>& pieces, const PathPlacement& placement);

} // namespace fonted::font
