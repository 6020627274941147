#pragma once
// Test support for the machine formats (dxf, hpgl, gcode): the strokes of
// the tool's SVG picture in millimetres, a stroke-by-stroke comparison, a
// G-code reader, and the DXF files as python3-ezdxf reads them (one Python
// start-up for any number of files).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FontToolSupport.h"
#include "app/font/SvgPathData.h"
#include "app/font/outline/Polylines.h"
#include "support/Processes.h"

namespace fonted::font::testing {

using Stroke = std::vector<OutlinePoint>;

// The millimetres of one unit of a picture's box: its width over the box's.
inline double millimetresPerUnit(const pugi::xml_node& svg) {
    const std::string width = svg.attribute("width").value();
    EXPECT_TRUE(width.ends_with("mm")) << width;
    std::istringstream box(svg.attribute("viewBox").value());
    double left = 0, top = 0, across = 0;
    box >> left >> top >> across;
    return std::stod(width) / across;
}

// The strokes of an SVG picture from the tool, in millimetres, y upwards:
// its paths' points (curves followed within a thousandth of a grid unit),
// scaled by the picture's width over its box.
inline std::vector<Stroke> pictureStrokes(const std::string& file) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str()));
    const pugi::xml_node svg = document.child("svg");
    const double mm = millimetresPerUnit(svg);
    std::vector<Stroke> strokes;
    for (pugi::xml_node path : svg.child("g").children("path"))
        for (const Polyline& line : toPolylines(parsePathData(path.attribute("d").value()), 1e-3)) {
            Stroke& stroke = strokes.emplace_back();
            for (const OutlinePoint& p : line) stroke.push_back({p.x * mm, -p.y * mm});
        }
    return strokes;
}

inline double distanceToStroke(const OutlinePoint& p, const Stroke& stroke) {
    double best = std::hypot(p.x - stroke.front().x, p.y - stroke.front().y);
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        const OutlinePoint a = stroke[i - 1], b = stroke[i];
        const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
        const double t =
            length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

// How far the one stroke strays from the other at the most, both ways.
inline double strayBetween(const Stroke& a, const Stroke& b) {
    double stray = 0;
    for (const OutlinePoint& p : a) stray = std::max(stray, distanceToStroke(p, b));
    for (const OutlinePoint& p : b) stray = std::max(stray, distanceToStroke(p, a));
    return stray;
}

// Each stroke drawn matches its own stroke of the picture, in either
// direction, within `within` mm; with `inOrder`, the picture's stroke of the
// same position.
inline void expectSameStrokes(const std::vector<Stroke>& drawn, const std::vector<Stroke>& picture,
                              double within, bool inOrder) {
    ASSERT_EQ(drawn.size(), picture.size());
    std::vector<bool> taken(picture.size(), false);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Stroke& stroke = drawn[i];
        auto near = [&](const OutlinePoint& a, const OutlinePoint& b) {
            return std::hypot(a.x - b.x, a.y - b.y) <= within;
        };
        bool found = false;
        for (std::size_t k = inOrder ? i : 0; k < (inOrder ? i + 1 : picture.size()); ++k) {
            const Stroke& candidate = picture[k];
            if (taken[k]) continue;
            const bool forwards =
                near(stroke.front(), candidate.front()) && near(stroke.back(), candidate.back());
            const bool backwards =
                near(stroke.front(), candidate.back()) && near(stroke.back(), candidate.front());
            if (!(forwards || backwards) || strayBetween(stroke, candidate) > within) continue;
            taken[k] = found = true;
            break;
        }
        EXPECT_TRUE(found) << "stroke " << i << " from (" << stroke.front().x << ", "
                           << stroke.front().y << ") is not the picture's";
    }
}

// A G-code program read back: it must be G21, G90 and the pen raised, then
// for each stroke a G0 to its start, the pen lowered, G1 moves through it
// and the pen raised, nothing else; every coordinate a finite number.
struct Program {
    std::vector<Stroke> strokes;
    std::string fault;
};

inline Program readGcode(const std::string& text, const std::string& penDown,
                         const std::string& penUp) {
    Program program;
    std::istringstream lines(text);
    std::string line;
    int at = 0;
    auto fail = [&](const std::string& why) {
        if (program.fault.empty()) program.fault = "line " + std::to_string(at) + ": " + why;
    };
    auto position = [&](const std::string& command, bool feed) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != command) fail("not " + command + ": " + line);
        OutlinePoint p;
        int axes = 0;
        while (words >> word) {
            char* end = nullptr;
            const double value = std::strtod(word.c_str() + 1, &end);
            if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e6)
                fail("a coordinate out of range: " + line);
            if (word[0] == 'X')
                p.x = value, ++axes;
            else if (word[0] == 'Y')
                p.y = value, ++axes;
            else if (!(feed && word[0] == 'F'))
                fail("unexpected word: " + line);
        }
        if (axes != 2) fail("not X and Y: " + line);
        return p;
    };
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    if (!text.ends_with('\n')) fail("no new line at the end");
    std::size_t i = 0;
    for (const char* opening : {"G21", "G90"}) {
        line = i < all.size() ? all[i] : "";
        if (line != opening) fail("not " + std::string(opening));
        ++i;
    }
    if (i >= all.size() || all[i] != penUp) fail("the pen is not raised first");
    ++i;
    while (i < all.size()) {
        at = static_cast<int>(i) + 1;
        line = all[i++];
        Stroke& stroke = program.strokes.emplace_back();
        stroke.push_back(position("G0", false));
        if (i >= all.size() || all[i++] != penDown) fail("the pen is not lowered");
        while (i < all.size() && all[i] != penUp) {
            at = static_cast<int>(i) + 1;
            line = all[i++];
            stroke.push_back(position("G1", true));
        }
        if (i >= all.size()) fail("the pen is not raised at the end");
        ++i;
    }
    return program;
}

// The polylines of a DXF file as dxf_read.py gives them, as strokes.
inline std::vector<Stroke> dxfStrokes(const nlohmann::json& document) {
    std::vector<Stroke> strokes;
    for (const nlohmann::json& polyline : document["polylines"]) {
        Stroke& stroke = strokes.emplace_back();
        for (const nlohmann::json& point : polyline["points"])
            stroke.push_back({point[0].get<double>(), point[1].get<double>()});
    }
    return strokes;
}

// The box that holds the strokes: the least x and y, then the most.
inline std::vector<double> boxOf(const std::vector<Stroke>& strokes) {
    std::vector<double> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Stroke& stroke : strokes)
        for (const OutlinePoint& p : stroke)
            box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x),
                   std::max(box[3], p.y)};
    return box;
}

// The DXF files as python3-ezdxf reads them, one object per file in their
// order, from a single run of dxf_read.py; `skipped` says why there are none
// (no Python, no python3-ezdxf). A file it cannot read is an object with its
// "unreadable" reason; anything else it writes is a failure here.
struct DxfReadings {
    std::vector<nlohmann::json> documents;
    std::string skipped;
};

inline DxfReadings readDxfs(const std::vector<std::string>& files, const std::string& scratch) {
    DxfReadings readings;
    const std::string python = FONTED_CHECK_PYTHON_BINARY;
    if (!std::filesystem::exists(python)) {
        readings.skipped = "no " + python;
        return readings;
    }
    // What ezdxf logs goes to a file of its own, so that it cannot break a
    // line of the JSON.
    std::string command = "(" + python + " " FONTED_SOURCE_DIR "/tests/font/dxf_read.py";
    for (const std::string& file : files) command += " '" + file + "'";
    command += " 2>'" + scratch + "')";
    const std::string output = fonted::testing::commandOutput(command);
    const std::string logged = readFile(scratch);
    if (logged.starts_with("dxf_read: skipped")) {
        readings.skipped = logged;
        return readings;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(document.is_discarded()) << line;
        if (!document.is_discarded()) readings.documents.push_back(std::move(document));
    }
    EXPECT_EQ(readings.documents.size(), files.size()) << output << logged;
    EXPECT_EQ(logged, "");
    return readings;
}

} // namespace fonted::font::testing
