#pragma once
// Strokes as a pen plotter's program: IN;SP1; to start with pen 1, then for
// each stroke the pen up to its first point (PU) and down through the rest
// (PD), in plotter units of 0.025 mm; the pen up and put away (PU;SP0;) at
// the end. A stroke of one point is a dot: the pen goes down where it is.
#include <string>
#include <vector>

#include "app/font/machine/PenPath.h"

namespace fonted::font {

inline constexpr double PlotterUnitsPerMm = 40;

std::string hpglProgram(const std::vector<PenPath>& paths);

} // namespace fonted::font
