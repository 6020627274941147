#pragma once
// The order a machine draws its strokes in. The pen starts at (0, 0); the
// travel with the pen up runs from there to the first stroke's start and
// from each stroke's end to the next one's start. Reordering the strokes and
// drawing some of them backwards shortens it without changing what is
// drawn: every stroke keeps its points, in their order or exactly reversed.
#include <vector>

#include "app/font/machine/PenPath.h"

namespace fonted::font {

// The pen-up travel of the strokes drawn in their order, in their units.
double penUpTravel(const std::vector<PenPath>& paths);

// Nearest neighbour: from the pen, always the stroke with the nearest end
// next, drawn from that end (ties go to the earlier stroke, its start first).
std::vector<PenPath> nearestNeighbourOrder(std::vector<PenPath> paths);

// The nearest neighbour order (or the given one, when it is shorter)
// improved by local search: a run of strokes drawn the other way round, or a
// short run moved elsewhere, either way round, whenever that shortens the
// travel. Each pass tries the moves within a window of nearby positions, and
// the passes are capped, so the work grows linearly with the strokes. Never
// longer than either order it starts from.
std::vector<PenPath> shortOrder(std::vector<PenPath> paths);

} // namespace fonted::font
