#pragma once
// Strokes as a program for hobby plotters and lasers: millimetres (G21),
// absolute positions (G90), the pen raised to start with; then for each
// stroke a rapid move (G0) to its first point with the pen up, the pen
// lowered, straight moves (G1) at the feed through the rest of its points,
// and the pen raised. The commands that lower and raise the pen are the
// user's (a Z move by default, or spindle or laser commands such as M3 S1000
// and M5), each written as given on a line of its own.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/machine/PenPath.h"

namespace fonted::font {

struct GcodeMachine {
    std::string penUp = "G0 Z5";
    std::string penDown = "G0 Z0";
    double feed = 1000; // mm per minute
};

// A command that may stand on a line of its own: not empty, and no new line
// or other control character that would start another line or hide itself.
bool validMachineCommand(std::string_view command);

// Positions are written to the thousandth of a millimetre.
std::string gcodeProgram(const std::vector<PenPath>& paths, const GcodeMachine& machine);

} // namespace fonted::font
