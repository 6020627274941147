#pragma once
// How far a flattening strays from the true curve, in screen pixels: the
// greatest distance from a point of the chords to the curve, or from a point
// of the curve to the chords, whichever is larger. Both the curve and the
// chords are sampled finely (the curve at 1,024 parameter steps, the chords
// every eighth of a pixel), so the figure is good to about a hundredth of a
// pixel; it is computed once, outside the timed loops.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "view/ScreenLayout.h"

namespace fonted::bench {

struct PixelPoint {
    double x = 0, y = 0;
};

struct Chord {
    PixelPoint from, to;
};

inline PixelPoint onScreen(double x, double y) {
    return {GridOriginX + GridScale * x, GridOriginY + GridScale * y};
}

// The segment in screen pixels, as the grid maps it.
struct PixelCurve {
    std::array<PixelPoint, 4> p;
};

inline PixelCurve onScreen(const CurvePiece& c) {
    return {
        {onScreen(c.x0, c.y0), onScreen(c.x1, c.y1), onScreen(c.x2, c.y2), onScreen(c.x3, c.y3)}};
}

inline PixelPoint pointAt(const PixelCurve& c, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
    return {a * c.p[0].x + b * c.p[1].x + d * c.p[2].x + e * c.p[3].x,
            a * c.p[0].y + b * c.p[1].y + d * c.p[2].y + e * c.p[3].y};
}

inline double distanceToSegment(PixelPoint q, PixelPoint a, PixelPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y;
    return std::sqrt(ex * ex + ey * ey);
}

namespace detail {

// The curve as a fine polyline, in blocks with their bounding boxes so that a
// nearest distance looks only at the blocks that can hold it.
struct SampledCurve {
    static constexpr int Steps = 1024;
    static constexpr int Block = 32;
    std::vector<PixelPoint> points;
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> boxes; // block k covers points[k * Block .. (k + 1) * Block]

    explicit SampledCurve(const PixelCurve& curve) {
        for (int i = 0; i <= Steps; ++i) points.push_back(pointAt(curve, double(i) / Steps));
        for (int from = 0; from < Steps; from += Block) {
            Box box{points[from].x, points[from].y, points[from].x, points[from].y};
            for (int i = from; i <= from + Block; ++i) {
                box.left = std::min(box.left, points[i].x);
                box.right = std::max(box.right, points[i].x);
                box.top = std::min(box.top, points[i].y);
                box.bottom = std::max(box.bottom, points[i].y);
            }
            boxes.push_back(box);
        }
    }

    double distance(PixelPoint q) const {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            const Box& box = boxes[k];
            const double dx = std::max({box.left - q.x, 0.0, q.x - box.right});
            const double dy = std::max({box.top - q.y, 0.0, q.y - box.bottom});
            if (dx * dx + dy * dy >= best * best) continue;
            const std::size_t from = k * Block;
            for (std::size_t i = from; i < from + Block; ++i)
                best = std::min(best, distanceToSegment(q, points[i], points[i + 1]));
        }
        return best;
    }
};

} // namespace detail

// The stray of one segment's chords from the segment.
inline double strayOf(const PixelCurve& curve, const std::vector<Chord>& chords) {
    const detail::SampledCurve sampled(curve);
    double stray = 0;
    for (const Chord& c : chords) {
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(length * 4)));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const PixelPoint q{c.from.x + t * (c.to.x - c.from.x),
                               c.from.y + t * (c.to.y - c.from.y)};
            stray = std::max(stray, sampled.distance(q));
        }
    }
    for (const PixelPoint& q : sampled.points) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Chord& c : chords)
            nearest = std::min(nearest, distanceToSegment(q, c.from, c.to));
        stray = std::max(stray, nearest);
    }
    return stray;
}

// The editor's chords of each segment (flattenCurve, the glyph code's
// flatness rule and roundings), in screen pixels, and their greatest stray.
inline double editorStray(const std::vector<CurvePiece>& segments) {
    struct Collector final : ChordSink {
        std::vector<Chord> chords;
        void chord(float x0, float y0, float x3, float y3) override {
            chords.push_back({onScreen(x0, y0), onScreen(x3, y3)});
        }
    };
    SubdivisionStack stack;
    double stray = 0;
    for (const CurvePiece& segment : segments) {
        Collector collector;
        flattenCurve(stack, segment, collector);
        stray = std::max(stray, strayOf(onScreen(segment), collector.chords));
    }
    return stray;
}

} // namespace fonted::bench
