#pragma once
// A drawing as polylines, for the formats that have no curves: each move
// starts a polyline, lines add their points and each cubic segment becomes
// chords within a tolerance of it. A move that draws nothing after it gives
// no polyline.
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

using Polyline = std::vector<OutlinePoint>;

// Chords of n equal steps stay within 3/4 M / n^2 of a cubic, M being the
// larger second difference of its four points: the fewest steps that keep
// within `tolerance`.
int chordsFor(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
              const OutlinePoint& p3, double tolerance);

std::vector<Polyline> toPolylines(const std::vector<OutlinePiece>& pieces, double tolerance);

} // namespace fonted::font
