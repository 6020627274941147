#pragma once
// A drawing as polylines, for the formats that have no curves: each move
// starts a polyline, lines add their points and each cubic segment becomes
// chords within a tolerance of it. A move that draws nothing after it gives
// no polyline.
#include <cstddef>
#include <vector>

#include "app/font/outline/Outline.h"

namespace fonted::font {

using Polyline = std::vector<OutlinePoint>;

// The point of the cubic p0..p3 at t.
inline OutlinePoint cubicAt(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
                            const OutlinePoint& p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Chords of n equal steps stay within 3/4 M / n^2 of a cubic, M being the
// larger second difference of its four points: the fewest steps that keep
// within `tolerance`.
int chordsFor(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
              const OutlinePoint& p3, double tolerance);

// Calls `start(point)` where each polyline begins and `extend(point)` for
// each point after that, polyline by polyline: the points toPolylines gives,
// without making them.
template <typename Start, typename Extend>
void walkPolylines(const std::vector<OutlinePiece>& pieces, double tolerance, Start start,
                   Extend extend) {
    OutlinePoint pen;
    bool open = false; // the last polyline goes on from the pen
    auto to = [&](const OutlinePoint& point) {
        if (!open) {
            start(pen);
            open = true;
        }
        extend(point);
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
            for (const OutlinePoint& point : piece.points) to(point);
            break;
        case PieceKind::Curves:
            for (std::size_t i = 0; i + 2 < piece.points.size(); i += 3) {
                const OutlinePoint p0 = pen, &p1 = piece.points[i], &p2 = piece.points[i + 1],
                                   &p3 = piece.points[i + 2];
                const int n = chordsFor(p0, p1, p2, p3, tolerance);
                for (int k = 1; k <= n; ++k)
                    to(k == n ? p3 : cubicAt(p0, p1, p2, p3, static_cast<double>(k) / n));
            }
            break;
        }
    }
}

std::vector<Polyline> toPolylines(const std::vector<OutlinePiece>& pieces, double tolerance);

} // namespace fonted::font
