#include "app/font/machine/Hpgl.h"

#include <cmath>

namespace fonted::font {

namespace {

struct Unit {
    long long x = 0, y = 0;
    friend bool operator==(const Unit&, const Unit&) = default;
};

Unit plotterUnits(const OutlinePoint& point) {
    return {std::llround(point.x * PlotterUnitsPerMm), std::llround(point.y * PlotterUnitsPerMm)};
}

void append(std::string& out, const Unit& unit) {
    out += std::to_string(unit.x);
    out += ',';
    out += std::to_string(unit.y);
}

} // namespace

std::string hpglProgram(const std::vector<PenPath>& paths) {
    std::string out = "IN;SP1;\n";
    for (const PenPath& path : paths) {
        if (path.points.empty()) continue;
        Unit pen = plotterUnits(path.points.front());
        out += "PU";
        append(out, pen);
        out += ";\nPD";
        // Points that round to the one before draw nothing more; a stroke
        // left with no point to draw to is a dot where the pen is.
        const std::size_t start = out.size();
        for (std::size_t i = 1; i < path.points.size(); ++i) {
            const Unit unit = plotterUnits(path.points[i]);
            if (unit == pen) continue;
            if (out.size() > start) out += ',';
            append(out, unit);
            pen = unit;
        }
        if (out.size() == start) append(out, pen);
        out += ";\n";
    }
    out += "PU;SP0;\n";
    return out;
}

} // namespace fonted::font
