#include "app/font/machine/PenOrder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace fonted::font {

namespace {

// How far apart, in positions, the ends of a run drawn the other way round
// may be, and how far a run may move; and how many times the local search
// goes over the whole order at most. Together they bound its work to a few
// thousand steps a stroke (bench/PenOrderBench.cpp).
constexpr std::size_t Window = 48;
constexpr std::size_t MoveWindow = 24;
constexpr int Passes = 12;
constexpr std::size_t LongestMovedRun = 3;
// A change counts when it saves more than this (it also keeps rounding from
// undoing and redoing a move).
constexpr double Saving = 1e-9;

double distance(const OutlinePoint& a, const OutlinePoint& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A stroke as the order draws it: which one, and whether backwards.
struct Step {
    std::size_t path = 0;
    bool reversed = false;
};

class Tour {
  public:
    Tour(const std::vector<PenPath>& paths, std::vector<Step> steps)
        : paths_(paths), steps_(std::move(steps)) {}

    std::size_t size() const { return steps_.size(); }
    const std::vector<Step>& steps() const { return steps_; }

    OutlinePoint start(std::size_t i) const {
        const auto& points = paths_[steps_[i].path].points;
        return steps_[i].reversed ? points.back() : points.front();
    }
    OutlinePoint end(std::size_t i) const {
        const auto& points = paths_[steps_[i].path].points;
        return steps_[i].reversed ? points.front() : points.back();
    }
    // Where the pen comes from to position i: the previous stroke's end, or
    // the origin.
    OutlinePoint before(std::size_t i) const { return i == 0 ? OutlinePoint{} : end(i - 1); }

    double travel() const {
        double sum = 0;
        for (std::size_t i = 0; i < size(); ++i) sum += distance(before(i), start(i));
        return sum;
    }

    // Draws the run [first, last) the other way round: in the opposite order,
    // each stroke reversed.
    void reverse(std::size_t first, std::size_t last) {
        std::reverse(steps_.begin() + static_cast<std::ptrdiff_t>(first),
                     steps_.begin() + static_cast<std::ptrdiff_t>(last));
        for (std::size_t i = first; i < last; ++i) steps_[i].reversed = !steps_[i].reversed;
    }

    // 2-opt: the run from i to j drawn the other way round. The pen after
    // the last stroke goes nowhere, so an open end costs nothing.
    bool improveByReversal(std::size_t i, std::size_t j) {
        const OutlinePoint a = before(i), s = start(i), e = end(j);
        double now = distance(a, s), then = distance(a, e);
        if (j + 1 < size()) {
            const OutlinePoint b = start(j + 1);
            now += distance(e, b);
            then += distance(s, b);
        }
        if (then >= now - Saving) return false;
        reverse(i, j + 1);
        return true;
    }

    // Or-opt: the run [i, i + length) taken out and put in before the first
    // position k of [from, to] (outside the run) where that, either way
    // round, shortens the travel.
    bool improveByMove(std::size_t i, std::size_t length, std::size_t from, std::size_t to) {
        const std::size_t last = i + length; // one past the run
        const OutlinePoint a = before(i), s = start(i), e = end(last - 1);
        // What taking the run out saves.
        double saved = distance(a, s);
        if (last < size()) {
            const OutlinePoint b = start(last);
            saved += distance(e, b) - distance(a, b);
        }
        for (std::size_t k = from; k <= to; ++k) {
            if (k >= i && k <= last) continue;
            // What putting it in before k costs.
            const OutlinePoint p = before(k);
            double forwards = distance(p, s), backwards = distance(p, e);
            if (k < size()) {
                const OutlinePoint q = start(k);
                const double joined = distance(p, q);
                forwards += distance(e, q) - joined;
                backwards += distance(s, q) - joined;
            }
            if (std::min(forwards, backwards) >= saved - Saving) continue;
            const auto at = [&](std::size_t n) {
                return steps_.begin() + static_cast<std::ptrdiff_t>(n);
            };
            std::size_t placed = k;
            if (k < i) {
                std::rotate(at(k), at(i), at(last));
            } else {
                std::rotate(at(i), at(last), at(k));
                placed = k - length;
            }
            if (backwards < forwards) reverse(placed, placed + length);
            return true;
        }
        return false;
    }

  private:
    const std::vector<PenPath>& paths_;
    std::vector<Step> steps_;
};

std::vector<PenPath> drawnInOrder(std::vector<PenPath>& paths, const std::vector<Step>& steps) {
    std::vector<PenPath> ordered;
    ordered.reserve(steps.size());
    for (const Step& step : steps) {
        PenPath& path = paths[step.path];
        if (step.reversed) std::reverse(path.points.begin(), path.points.end());
        ordered.push_back(std::move(path));
    }
    return ordered;
}

// The nearest neighbour steps, found through a grid of square cells over the
// strokes' ends (about one end a cell): the cells are searched ring by ring
// around the pen until no unsearched cell can hold a nearer end.
std::vector<Step> nearestNeighbourSteps(const std::vector<PenPath>& paths) {
    const std::size_t count = paths.size();
    std::vector<Step> steps;
    if (count == 0) return steps;
    // End 2p is stroke p's first point, 2p + 1 its last.
    auto endPoint = [&](std::size_t end) {
        const auto& points = paths[end / 2].points;
        return end % 2 == 0 ? points.front() : points.back();
    };
    double left = 0, bottom = 0, right = 0, top = 0; // the pen's start too
    for (std::size_t end = 0; end < 2 * count; ++end) {
        const OutlinePoint p = endPoint(end);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    const double side = std::max(right - left, top - bottom);
    const std::size_t across =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(2.0 * count)), 1, 4096);
    const double cell = side > 0 ? side / static_cast<double>(across) : 1;
    const auto columns = static_cast<std::size_t>(std::floor((right - left) / cell)) + 1;
    const auto rows = static_cast<std::size_t>(std::floor((top - bottom) / cell)) + 1;
    auto cellOf = [&](const OutlinePoint& p) {
        const auto column = std::min(static_cast<std::size_t>((p.x - left) / cell), columns - 1);
        const auto row = std::min(static_cast<std::size_t>((p.y - bottom) / cell), rows - 1);
        return std::pair{column, row};
    };
    std::vector<std::vector<std::size_t>> cells(columns * rows);
    std::vector<std::size_t> cellOfEnd(2 * count), placeOfEnd(2 * count);
    for (std::size_t end = 0; end < 2 * count; ++end) {
        const auto [column, row] = cellOf(endPoint(end));
        std::vector<std::size_t>& ends = cells[row * columns + column];
        cellOfEnd[end] = row * columns + column;
        placeOfEnd[end] = ends.size();
        ends.push_back(end);
    }
    auto take = [&](std::size_t end) {
        std::vector<std::size_t>& ends = cells[cellOfEnd[end]];
        const std::size_t moved = ends.back();
        ends[placeOfEnd[end]] = moved;
        placeOfEnd[moved] = placeOfEnd[end];
        ends.pop_back();
    };

    OutlinePoint pen{};
    steps.reserve(count);
    const std::size_t rings = std::max(columns, rows);
    for (std::size_t drawn = 0; drawn < count; ++drawn) {
        const auto [column, row] = cellOf(pen);
        std::size_t best = 2 * count;
        double bestDistance = HUGE_VAL;
        auto consider = [&](std::size_t c, std::size_t r) {
            for (std::size_t end : cells[r * columns + c]) {
                const double d = distance(pen, endPoint(end));
                if (d < bestDistance || (d == bestDistance && end < best)) {
                    best = end;
                    bestDistance = d;
                }
            }
        };
        for (std::size_t ring = 0; ring <= rings; ++ring) {
            // The cells at ring `ring` around the pen's, within the grid.
            const auto c0 = static_cast<long long>(column) - static_cast<long long>(ring);
            const auto c1 = static_cast<long long>(column) + static_cast<long long>(ring);
            const auto r0 = static_cast<long long>(row) - static_cast<long long>(ring);
            const auto r1 = static_cast<long long>(row) + static_cast<long long>(ring);
            for (long long r = std::max(r0, 0LL);
                 r <= std::min(r1, static_cast<long long>(rows) - 1); ++r)
                for (long long c = std::max(c0, 0LL);
                     c <= std::min(c1, static_cast<long long>(columns) - 1); ++c) {
                    if (r != r0 && r != r1 && c != c0 && c != c1) {
                        c = c1 - 1; // the ring's inside was searched before
                        continue;
                    }
                    consider(static_cast<std::size_t>(c), static_cast<std::size_t>(r));
                }
            // An end in a cell beyond this ring is more than `ring` cells away.
            if (best < 2 * count && bestDistance <= static_cast<double>(ring) * cell) break;
        }
        const std::size_t path = best / 2;
        take(2 * path);
        take(2 * path + 1);
        const bool reversed = best % 2 == 1;
        steps.push_back({path, reversed});
        pen = endPoint(reversed ? 2 * path : 2 * path + 1);
    }
    return steps;
}

} // namespace

double penUpTravel(const std::vector<PenPath>& paths) {
    double sum = 0;
    OutlinePoint pen{};
    for (const PenPath& path : paths) {
        if (path.points.empty()) continue;
        sum += distance(pen, path.points.front());
        pen = path.points.back();
    }
    return sum;
}

std::vector<PenPath> nearestNeighbourOrder(std::vector<PenPath> paths) {
    std::erase_if(paths, [](const PenPath& path) { return path.points.empty(); });
    const std::vector<Step> steps = nearestNeighbourSteps(paths);
    return drawnInOrder(paths, steps);
}

std::vector<PenPath> shortOrder(std::vector<PenPath> paths) {
    std::erase_if(paths, [](const PenPath& path) { return path.points.empty(); });
    std::vector<Step> asGiven(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) asGiven[i].path = i;
    Tour greedy(paths, nearestNeighbourSteps(paths));
    Tour tour = greedy.travel() <= Tour(paths, asGiven).travel() ? greedy : Tour(paths, asGiven);
    const std::size_t n = tour.size();
    for (int pass = 0; pass < Passes; ++pass) {
        bool improved = false;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < std::min(n, i + Window); ++j)
                improved = tour.improveByReversal(i, j) || improved;
            for (std::size_t length = 1; length <= LongestMovedRun && i + length <= n; ++length)
                improved = tour.improveByMove(i, length, i > MoveWindow ? i - MoveWindow : 0,
                                              std::min(n, i + length + MoveWindow)) ||
                           improved;
        }
        if (!improved) break;
    }
    return drawnInOrder(paths, tour.steps());
}

} // namespace fonted::font
