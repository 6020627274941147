/*
 * Sizes the chords of a cubic from its second differences and gathers the walked points into
 * lists, where each start opens the list that later points join.
 */
#include "app/font/outline/Polylines.h"

#include <algorithm>
#include <cmath>

namespace fonted::font {

int chordsFor(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
              const OutlinePoint& p3, double tolerance) {
    const double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
    // With a larger second difference of 40 and a tolerance of 0.1, sqrt(300) gives 18 chords; a
    // straight, evenly spaced cubic gives 0, raised to 1.
    const double steps = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / tolerance));
    return static_cast<int>(std::clamp(steps, 1.0, 1024.0));
}

std::vector<Polyline> toPolylines(const std::vector<OutlinePiece>& pieces, double tolerance) {
    std::vector<Polyline> lines;
    walkPolylines(
        pieces, tolerance, [&](const OutlinePoint& start) { lines.push_back({start}); },
        [&](const OutlinePoint& point) { lines.back().push_back(point); });
    return lines;
}

} // namespace fonted::font
