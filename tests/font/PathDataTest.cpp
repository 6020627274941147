// SVG path data: every command, absolute and relative, implicit repeats, the
// number forms, quadratics as their exact cubics, arcs within half a grid
// unit, and the faults that make the data unreadable.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/font/SvgPathData.h"
#include "support/CaseNames.h"

namespace fonted::font {
namespace {

// A piece as a letter and its coordinates: "M 0 0", "L 1 2 3 4", "C ...".
std::string describe(const std::vector<OutlinePiece>& pieces) {
    std::string out;
    for (const OutlinePiece& piece : pieces) {
        if (!out.empty()) out += " | ";
        out += piece.kind == PieceKind::Move ? "M" : piece.kind == PieceKind::Lines ? "L" : "C";
        for (const OutlinePoint& p : piece.points) {
            char text[64];
            std::snprintf(text, sizeof text, " %g %g", std::round(p.x * 1000) / 1000,
                          std::round(p.y * 1000) / 1000);
            out += text;
        }
    }
    return out;
}

struct PathCase {
    const char* data;
    const char* pieces;
};

class PathData : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathData, GivesThePiecesOfItsCommands) {
    EXPECT_EQ(describe(parsePathData(GetParam().data)), GetParam().pieces) << GetParam().data;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PathData,
    ::testing::Values(
        PathCase{"", ""}, PathCase{"  \n", ""},
        // A move's further pairs are lines; each command is a piece of its own.
        PathCase{"M 1 2 3 4 5 6 L 7 8", "M 1 2 | L 3 4 5 6 | L 7 8"},
        PathCase{"m 1 2 3 4 l 1 1 1 1", "M 1 2 | L 4 6 | L 5 7 6 8"},
        PathCase{"M0,0H10V20h-5v-5", "M 0 0 | L 10 0 | L 10 20 | L 5 20 | L 5 15"},
        // Numbers: signs and points as separators, exponents.
        PathCase{"M-1-2.5.5.5L1e1,2E-1", "M -1 -2.5 | L 0.5 0.5 | L 10 0.2"},
        PathCase{"M+1 +2l.5.5", "M 1 2 | L 1.5 2.5"},
        PathCase{"M 0 0 L 1 1, 2 2 ,3 3", "M 0 0 | L 1 1 2 2 3 3"},
        PathCase{"M 0 0 C 1 2 3 4 5 6 7 8 9 10 11 12", "M 0 0 | C 1 2 3 4 5 6 7 8 9 10 11 12"},
        PathCase{"M 1 1 c 1 1 2 2 3 3", "M 1 1 | C 2 2 3 3 4 4"},
        // S reflects the second control point of the cubic before, or
        // starts at the pen after anything else.
        PathCase{"M 0 0 C 0 1 2 3 4 4 S 8 6 8 8", "M 0 0 | C 0 1 2 3 4 4 | C 6 5 8 6 8 8"},
        PathCase{"M 0 0 L 3 3 S 6 6 9 3", "M 0 0 | L 3 3 | C 3 3 6 6 9 3"},
        // Q as the cubic with controls two thirds of the way to its control
        // point; T reflects that control point.
        PathCase{"M 0 0 Q 3 3 6 0", "M 0 0 | C 2 2 4 2 6 0"},
        PathCase{"M 0 0 Q 3 3 6 0 T 12 0", "M 0 0 | C 2 2 4 2 6 0 | C 8 -2 10 -2 12 0"},
        PathCase{"M 0 0 q 3 3 6 0 t 6 0", "M 0 0 | C 2 2 4 2 6 0 | C 8 -2 10 -2 12 0"},
        // Z: a line back to the start, none when the pen is there; the next
        // subpath goes on from the start.
        PathCase{"M 1 1 L 5 1 L 5 5 Z L 0 9", "M 1 1 | L 5 1 | L 5 5 | L 1 1 | L 0 9"},
        PathCase{"M 1 1 L 5 1 L 1 1 z", "M 1 1 | L 5 1 | L 1 1"},
        PathCase{"M 0 0 L 1 1 M 2 2 L 3 3", "M 0 0 | L 1 1 | M 2 2 | L 3 3"},
        // Degenerate arcs: a line for a zero radius, nothing to the same point.
        PathCase{"M 0 0 A 0 5 0 0 1 10 0", "M 0 0 | L 10 0"},
        PathCase{"M 0 0 A 5 5 0 0 1 0 0", "M 0 0"}),
    FONTED_CASE_NAMES(data));

struct BadPath {
    const char* data;
    const char* why;
};

class BadPathData : public ::testing::TestWithParam<BadPath> {};

TEST_P(BadPathData, IsRefusedWithItsPosition) {
    try {
        parsePathData(GetParam().data);
        ADD_FAILURE() << "accepted: " << GetParam().data;
    } catch (const PathDataError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().why), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("character"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadPathData,
    ::testing::Values(
        BadPath{"L 1 1", "does not begin with a move"}, BadPath{"M 1", "a number is missing"},
        BadPath{"M 1 1 L 2", "missing"}, BadPath{"M 1 1 X 2 2", "unexpected 'X'"},
        BadPath{"M 1 1 Z 2 2", "unexpected '2'"}, BadPath{"M 1 1 L 2 2,,3 3", "unexpected ','"},
        BadPath{"M nan 0", "missing"}, BadPath{"M 1e999 0", "out of range"},
        BadPath{"M 1e300 0", "out of range"}, BadPath{"M 0 0 l 9e6 0 9e6 0", "out of range"},
        BadPath{"M 0 0 A 5 5 0 2 1 10 0", "arc flag"}, BadPath{"M 0 0 L 1 1 \x01", "\\x01"},
        // A reflected control point beyond the range, though every number
        // read lies within it.
        BadPath{"M 0 0 C 0 0 -9000000 0 9000000 0 S 0 0 0 0", "out of range"}),
    FONTED_CASE_NAMES(data));

// Largest distance of the cubics from the ellipse they stand for, sampled.
double arcDeviation(const std::vector<OutlinePiece>& pieces, double cx, double cy, double rx,
                    double ry, double rotation) {
    const double c = std::cos(rotation), s = std::sin(rotation);
    OutlinePoint pen = pieces.front().points.front();
    double worst = 0;
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        const auto& points = pieces[k].points;
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            for (int step = 0; step <= 32; ++step) {
                const double t = step / 32.0, u = 1 - t;
                const double x = u * u * u * pen.x + 3 * u * u * t * points[i].x +
                                 3 * u * t * t * points[i + 1].x + t * t * t * points[i + 2].x;
                const double y = u * u * u * pen.y + 3 * u * u * t * points[i].y +
                                 3 * u * t * t * points[i + 1].y + t * t * t * points[i + 2].y;
                // In the ellipse's own axes, the radial distance from its outline.
                const double ex = (x - cx) * c + (y - cy) * s, ey = -(x - cx) * s + (y - cy) * c;
                const double angle = std::atan2(ey / ry, ex / rx);
                const double ox = rx * std::cos(angle), oy = ry * std::sin(angle);
                worst = std::max(worst, std::hypot(ex - ox, ey - oy));
            }
            pen = points[i + 2];
        }
    }
    return worst;
}

TEST(ArcPathData, BecomesQuarterTurnCubicsWithinHalfAGridUnit) {
    // A half circle of the grid's whole size, clockwise and anticlockwise.
    for (const char* data :
         {"M 0 127.5 A 127.5 127.5 0 0 1 255 127.5", "M 0 127.5 A 127.5 127.5 0 0 0 255 127.5"}) {
        const auto pieces = parsePathData(data);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[1].kind, PieceKind::Curves);
        EXPECT_EQ(pieces[1].points.size(), 6u) << "two quarter turns";
        EXPECT_LT(arcDeviation(pieces, 127.5, 127.5, 127.5, 127.5, 0), 0.5) << data;
        EXPECT_NEAR(pieces[1].points.back().x, 255, 1e-9);
    }
    // A large arc of a rotated ellipse, relative: three of its four quarters.
    const auto pieces = parsePathData("M 100 100 a 120 40 30 1 1 10 10");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_GE(pieces[1].points.size(), 9u);
    EXPECT_NEAR(pieces[1].points.back().x, 110, 1e-9);
    EXPECT_NEAR(pieces[1].points.back().y, 110, 1e-9);
    // Radii too small for the endpoints grow until they reach: a half circle.
    const auto grown = parsePathData("M 0 0 A 1 1 0 0 1 100 0");
    EXPECT_LT(arcDeviation(grown, 50, 0, 50, 50, 0), 0.5);
}

} // namespace
} // namespace fonted::font
