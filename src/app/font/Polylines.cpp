/*
 * Flattens a drawing of moves, lines and cubics into lists of points. One pen position is carried
 * through all the pieces, and chordsFor decides how many chords each cubic is cut into. A polyline
 * is begun only when something is drawn, with the pen as its first point, so moves in a row leave
 * nothing behind.
 */
#include "app/font/Polylines.h"

#include <algorithm>
#include <cmath>

namespace fonted::font {

int chordsFor(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
              const OutlinePoint& p3, double tolerance) {
    const double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
    // With M = 8 and a tolerance of 0.1 this is the square root of 60, rounded up to 8 chords;
    // four evenly spaced points on a line give 0, which the clamp raises to 1.
    const double steps = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / tolerance));
    return static_cast<int>(std::clamp(steps, 1.0, 1024.0));
}

std::vector<Polyline> toPolylines(const std::vector<OutlinePiece>& pieces, double tolerance) {
    std::vector<Polyline> lines;
    OutlinePoint pen;
    bool open = false; // the last polyline goes on from the pen
    auto extend = [&](const OutlinePoint& point) {
        if (!open) {
            lines.push_back({pen});
            open = true;
        }
        lines.back().push_back(point);
        pen = point;
    };
    for (const OutlinePiece& piece : pieces) {
        switch (piece.kind) {
        case PieceKind::Move:
            if (piece.points.empty()) break;
            pen = piece.points.front();
            open = false;
            break;
        case PieceKind::Lines:
            for (const OutlinePoint& point : piece.points) extend(point);
            break;
        case PieceKind::Curves:
            for (std::size_t i = 0; i + 2 < piece.points.size(); i += 3) {
                // p0 is a copy because extend moves the pen at every chord.
                const OutlinePoint p0 = pen, &p1 = piece.points[i], &p2 = piece.points[i + 1],
                                   &p3 = piece.points[i + 2];
                const int n = chordsFor(p0, p1, p2, p3, tolerance);
                for (int k = 1; k <= n; ++k) {
                    const double t = static_cast<double>(k) / n, u = 1 - t;
                    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    // The last chord ends on p3 itself, so no rounding is carried into the next
                    // segment.
                    extend(k == n ? p3
                                  : OutlinePoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                                 a * p0.y + b * p1.y + c * p2.y + d * p3.y});
                }
            }
            break;
        }
    }
    return lines;
}

} // namespace fonted::font
