/*
 * Turns pen strokes into G-code text, one command a line. gcodeProgram appends everything to one
 * string, with coordinates and feed both written by appendNumber so that they share a format. It
 * copies the pen commands as given; validMachineCommand is a separate test for them.
 */
#include "app/font/machine/Gcode.h"

#include <charconv>
#include <cmath>

namespace fonted::font {

namespace {

// A number to three decimals without trailing zeros; never "-0".
void appendNumber(std::string& out, double value) {
    double rounded = std::round(value * 1000) / 1000;
    // A value such as -0.0004 rounds to -0.0, which equals 0, so this stores the positive zero and
    // no minus sign is written.
    if (rounded == 0) rounded = 0;
    char text[64];
    const char* end =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0') --end;
    // Stripping zeros stops at the point, so 10.000 becomes 10 rather than 1, and 1.250 becomes
    // 1.25.
    if (end[-1] == '.') --end;
    out.append(text, static_cast<std::size_t>(end - text));
}

void appendPosition(std::string& out, const char* command, const OutlinePoint& point) {
    out += command;
    out += " X";
    appendNumber(out, point.x);
    out += " Y";
    appendNumber(out, point.y);
}

} // namespace

bool validMachineCommand(std::string_view command) {
    if (command.empty()) return false;
    for (char c : command) {
        // As a signed char, a UTF-8 byte above 127 would be negative and be refused below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return false;
    }
    return true;
}

std::string gcodeProgram(const std::vector<PenPath>& paths, const GcodeMachine& machine) {
    std::string out = "G21\nG90\n";
    out += machine.penUp;
    out += '\n';
    for (const PenPath& path : paths) {
        if (path.points.empty()) continue;
        appendPosition(out, "G0", path.points.front());
        out += '\n';
        out += machine.penDown;
        out += '\n';
        // The feed with the first move of each stroke: the pen's own
        // commands may have set another.
        bool first = true;
        // A stroke of one point skips this loop: the pen goes down and up in place, with no feed
        // written.
        for (std::size_t i = 1; i < path.points.size(); ++i) {
            appendPosition(out, "G1", path.points[i]);
            if (first) {
                out += " F";
                appendNumber(out, machine.feed);
                first = false;
            }
            out += '\n';
        }
        out += machine.penUp;
        out += '\n';
    }
    return out;
}

} // namespace fonted::font
