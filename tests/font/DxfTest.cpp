// The DXF writer: drawings read back by python3-ezdxf (tests/font/dxf_read.py)
// with no audit errors, millimetres as the units, and every path one open
// polyline with the same points; and the text itself: its records, its
// sections, its numbers, the same bytes for the same drawing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "app/font/machine/Dxf.h"
#include "support/CaseNames.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"

namespace fonted::font {
namespace {

using nlohmann::json;
using Paths = std::vector<PenPath>;

constexpr double Close = 1e-6; // mm

// A path of n points along a spiral around (cx, cy), r mm further out each
// turn of 64 points.
PenPath spiral(int n, double cx, double cy, double r) {
    PenPath path;
    for (int i = 0; i < n; ++i) {
        const double angle = i * 2 * std::numbers::pi / 64;
        const double radius = r * (1 + i / 64.0);
        path.points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return path;
}

Paths manyPaths() {
    Paths paths;
    for (int i = 0; i < 300; ++i) {
        PenPath path;
        for (int j = 0; j <= i % 5 + 1; ++j)
            path.points.push_back({i * 1.5 + j * 0.25, j - i * 0.125});
        paths.push_back(path);
    }
    return paths;
}

struct Drawing {
    const char* what;
    Paths paths;
};

void PrintTo(const Drawing& drawing, std::ostream* out) {
    *out << drawing.what;
}

// What ezdxf reads from the file, as dxf_read.py prints it; a null document
// when the test is to be skipped, with the reason in `skipped`.
struct ReadBack {
    json document;
    std::string skipped;
};

class DxfReadBack : public fonted::testing::ScratchDirectoryTest,
                    public ::testing::WithParamInterface<Drawing> {
  protected:
    ReadBack readBack(const std::string& dxf) {
        const std::string python = FONTED_CHECK_PYTHON_BINARY;
        if (!std::filesystem::exists(python)) return {nullptr, "no " + python};
        const std::filesystem::path file = dir / "drawing.dxf";
        fonted::testing::writeFile(file, dxf);
        const std::string command =
            python + " " + FONTED_SOURCE_DIR "/tests/font/dxf_read.py " + file.string();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return {nullptr, "cannot run " + command};
        std::string out;
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        const int status = pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {nullptr, "no python3-ezdxf"};
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << command << " failed (" << status << "): " << out;
        return {json::parse(out, nullptr, false), ""};
    }
};

// The first point where the polyline read back differs from the path by more
// than Close mm, or "" when none does.
std::string pointsDiffer(const json& read, const std::vector<OutlinePoint>& points) {
    if (read.size() != points.size())
        return std::to_string(read.size()) + " points, not " + std::to_string(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = read[i][0], y = read[i][1];
        if (std::abs(x - points[i].x) > Close || std::abs(y - points[i].y) > Close) {
            char text[200];
            std::snprintf(text, sizeof text, "point %zu: (%.17g, %.17g), not (%.17g, %.17g)", i, x,
                          y, points[i].x, points[i].y);
            return text;
        }
    }
    return "";
}

TEST_P(DxfReadBack, ReadsTheSamePolylinesInMillimetres) {
    const Paths& paths = GetParam().paths;
    const ReadBack read = readBack(dxfDrawing(paths));
    if (!read.skipped.empty()) GTEST_SKIP() << read.skipped;
    const json& document = read.document;
    ASSERT_TRUE(document.is_object()) << "not JSON";
    EXPECT_EQ(document["errors"], json::array()) << document["errors"];
    EXPECT_EQ(document["version"], "AC1015");
    EXPECT_EQ(document["insunits"], 4);
    EXPECT_EQ(document["measurement"], 1);

    // Every path with points, in order; a dot as its point twice.
    std::vector<std::vector<OutlinePoint>> expected;
    OutlinePoint min{1e20, 1e20}, max{-1e20, -1e20};
    for (const PenPath& path : paths) {
        if (path.points.empty()) continue;
        expected.push_back(path.points);
        if (path.points.size() == 1) expected.back().push_back(path.points[0]);
        for (const OutlinePoint& point : path.points) {
            min = {std::min(min.x, point.x), std::min(min.y, point.y)};
            max = {std::max(max.x, point.x), std::max(max.y, point.y)};
        }
    }
    EXPECT_EQ(document["entities"].size(), expected.size()) << "only the polylines are drawn";
    const json& polylines = document["polylines"];
    ASSERT_EQ(polylines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(polylines[i]["type"], "LWPOLYLINE") << "path " << i;
        EXPECT_EQ(polylines[i]["layer"], "0") << "path " << i;
        EXPECT_EQ(polylines[i]["closed"], false) << "path " << i;
        EXPECT_EQ(pointsDiffer(polylines[i]["points"], expected[i]), "") << "path " << i;
    }
    EXPECT_EQ(pointsDiffer(json::array({document["extmin"], document["extmax"]}), {min, max}), "")
        << "extents";
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DxfReadBack,
    ::testing::Values(
        Drawing{"one path", {{{{0, 0}, {10, 5.5}, {20.25, 0}}}}},
        Drawing{"many paths of two to six points", manyPaths()},
        Drawing{"long paths of thousands of points",
                {spiral(5000, 40, 40, 0.5), spiral(3000, -10, 250, 0.01), spiral(2, 0, 0, 1)}},
        Drawing{"coordinates negative and large",
                {{{{-123456.789012, 98765.4321098}, {-0.0, -0.0}, {-1e-3, -7.25}}},
                 {{{999999.999999, -999999.999999}, {1e6, 1e6}, {-1e6 + 1e-4, 3.5e5}}}}},
        Drawing{"points 1e-4 mm apart",
                {{{{1000, 1000}, {1000.0001, 1000}, {1000.0001, 1000.0001}, {1000.0002, 999.9999}}},
                 {{{0.0001, 0}, {0.0002, -0.0001}, {-0.0001, 0.0003}}}}},
        Drawing{"a dot, empty paths left out",
                {{}, {{{3, 4}}}, {{{1, 1}, {2, 2}}}, {}, {{{-5.5, 0.125}}}}},
        Drawing{"nothing", {}}),
    FONTED_CASE_NAMES(what));

// The records of a DXF text: (group code, value) in order.
struct Record {
    int code;
    std::string value;
};

std::vector<Record> records(const std::string& text, std::string& fault) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        const std::size_t valueEnd =
            codeEnd == std::string::npos ? codeEnd : text.find('\n', codeEnd + 1);
        if (valueEnd == std::string::npos) {
            fault = "a record without its value line at byte " + std::to_string(at);
            return out;
        }
        const std::string code = text.substr(at, codeEnd - at);
        // Group codes (all below 1000 here) stand right-aligned in three columns.
        const int number = std::atoi(code.c_str());
        char aligned[16];
        std::snprintf(aligned, sizeof aligned, "%3d", number);
        if (code != aligned) {
            fault = "group code line '" + code + "'";
            return out;
        }
        out.push_back({number, text.substr(codeEnd + 1, valueEnd - codeEnd - 1)});
        at = valueEnd + 1;
    }
    return out;
}

TEST(DxfText, IsRecordsInSectionsEndingInEof) {
    const std::string text = dxfDrawing({{{{1, 2}, {3, 4}}}});
    std::string fault;
    const std::vector<Record> all = records(text, fault);
    ASSERT_EQ(fault, "");
    std::vector<std::string> sections;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i].code == 0 && all[i].value == "SECTION" && all[i + 1].code == 2)
            sections.push_back(all[i + 1].value);
    }
    EXPECT_EQ(sections,
              (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().code, 0);
    EXPECT_EQ(all.back().value, "EOF");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(DxfText, WritesEveryCoordinateInDecimalsThatReadBackExactly) {
    const std::vector<OutlinePoint> points{{0.1 + 0.2, -0.0},      {1e-7, -123456.789012345},
                                           {1e15 + 0.5, 2.5e-300}, {1.0 / 3, -2.0 / 3},
                                           {1000.0001, 1e6},       {-1e-4, 7}};
    std::string fault;
    const std::vector<Record> all = records(dxfDrawing({{points}}), fault);
    ASSERT_EQ(fault, "");
    // The polyline's vertices are the 10/20 records after its vertex count (90).
    std::size_t at = 0;
    while (at < all.size() && all[at].code != 90) ++at;
    ASSERT_LT(at, all.size());
    EXPECT_EQ(all[at].value, std::to_string(points.size()));
    std::vector<OutlinePoint> written;
    for (; at < all.size() && !(all[at].code == 0); ++at) {
        const Record& record = all[at];
        if (record.code != 10 && record.code != 20) continue;
        EXPECT_EQ(record.value.find_first_not_of("-0123456789."), std::string::npos)
            << "not plain decimals: " << record.value;
        EXPECT_NE(record.value, "-0");
        const double value = std::strtod(record.value.c_str(), nullptr);
        if (record.code == 10)
            written.push_back({value, 0});
        else if (!written.empty())
            written.back().y = value;
    }
    EXPECT_EQ(written, points);
}

// The same bytes for the same drawing, and a header without anything that
// would change from run to run (no time stamps): only the version, the seed
// of the handles, the units and the extents.
TEST(DxfText, TheSameDrawingGivesTheSameBytes) {
    const Paths paths = manyPaths();
    const std::string text = dxfDrawing(paths);
    EXPECT_EQ(dxfDrawing(paths), text);
    std::string fault;
    const std::vector<Record> all = records(text, fault);
    ASSERT_EQ(fault, "");
    std::vector<std::string> variables;
    for (std::size_t i = 0; i < all.size() && !(all[i].code == 0 && all[i].value == "ENDSEC");
         ++i) {
        if (all[i].code == 9) variables.push_back(all[i].value);
    }
    EXPECT_EQ(variables, (std::vector<std::string>{"$ACADVER", "$HANDSEED", "$INSUNITS",
                                                   "$MEASUREMENT", "$EXTMIN", "$EXTMAX"}));
}

} // namespace
} // namespace fonted::font
