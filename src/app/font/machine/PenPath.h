#pragma once
// One stroke as a machine draws it: a polyline in millimetres, y upwards,
// the pen down from its first point to its last.
#include <vector>

#include "app/font/outline/Outline.h"

namespace fonted::font {

struct PenPath {
    std::vector<OutlinePoint> points;
};

} // namespace fonted::font
