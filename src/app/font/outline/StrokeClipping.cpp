/*
 * Groups a glyph's pieces into strokes, drops those too far outside the em box and cuts the rest
 * at the grid's edges. A first pass measures the strokes and decides whether any cutting is
 * needed; if not, the pieces are moved to the result unchanged. Otherwise the kept strokes are
 * replayed through a cutter, which carries the pen and whether it is lifted from one piece to the
 * next, so the pieces have to reach it in drawing order.
 */
#include "app/font/outline/StrokeClipping.h"

#include <algorithm>
#include <cmath>

#include "app/font/outline/Polylines.h"
#include "glyph/GridEm.h"

namespace fonted::font {

namespace {

// Points within half a grid unit of the grid round onto it.
constexpr double RoundingSlack = 0.5;
constexpr double FlatteningTolerance = 0.1;

// How far a point lies outside a box (the larger of the two axes), and on
// which side.
struct Outside {
    double by = 0;
    const char* side = "";
};

Outside outside(const OutlinePoint& p, const GridBox& box) {
    Outside result;
    auto consider = [&](double by, const char* side) {
        // Strictly greater, so a point in the box or on its edge keeps 0 and an empty side, and a
        // tie keeps the side tried first. With a box from 0 to 200, (-3, 207) gives 7, below.
        if (by > result.by) result = {by, side};
    };
    consider(box.left - p.x, "left of");
    consider(p.x - box.right, "right of");
    consider(box.top - p.y, "above");
    consider(p.y - box.bottom, "below");
    return result;
}

const GridBox Grid{0, 0, GridLast, GridLast};

bool onTheGrid(const OutlinePoint& p) {
    return outside(p, Grid).by <= RoundingSlack;
}

// A stroke: the pieces from one move up to the next, by their places.
struct Stroke {
    std::size_t first = 0, end = 0;
};

std::vector<Stroke> strokesOf(const std::vector<OutlinePiece>& pieces) {
    std::vector<Stroke> strokes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Pieces before the first move form a stroke of their own. Move, Lines, Curves, Move,
        // Lines gives the ranges 0 to 3 and 3 to 5, the end not included.
        if (strokes.empty() || pieces[i].kind == PieceKind::Move) strokes.push_back({i, i});
        strokes.back().end = i + 1;
    }
    return strokes;
}

OutlinePoint lerp(const OutlinePoint& a, const OutlinePoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The part of the segment a..b inside the grid as parameters t0 <= t1;
// false when no part is.
bool clipSegment(const OutlinePoint& a, const OutlinePoint& b, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Narrows t0..t1 by one edge: a negative p means the segment comes in across it, a positive p
    // that it goes out, 0 that it runs parallel. From x = -10 to 30 against a left edge at 0, p is
    // -40 and q is -10, so t0 becomes 0.25.
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    return edge(-dx, a.x - Grid.left) && edge(dx, Grid.right - a.x) && edge(-dy, a.y - Grid.top) &&
           edge(dy, Grid.bottom - a.y);
}

OutlinePoint clampToGrid(const OutlinePoint& p) {
    return {std::clamp(p.x, Grid.left, Grid.right), std::clamp(p.y, Grid.top, Grid.bottom)};
}

// Writes the strokes' drawing cut at the grid's edges.
class Cutter {
  public:
    explicit Cutter(std::vector<OutlinePiece>& out) : out_(out) {}

    void moveTo(const OutlinePoint& p) {
        pen_ = p;
        lifted_ = true;
    }

    void lineTo(const OutlinePoint& p) {
        double t0 = 0, t1 = 0;
        if (clipSegment(pen_, p, t0, t1)) {
            const OutlinePoint from = clampToGrid(lerp(pen_, p, t0));
            const OutlinePoint to = clampToGrid(lerp(pen_, p, t1));
            if (lifted_) {
                out_.push_back(OutlinePiece{PieceKind::Move, {from}});
                lifted_ = false;
            }
            // A lifted pen has just written a move, so the output is never empty here, and
            // segments that follow without a gap share one piece.
            if (out_.back().kind != PieceKind::Lines)
                out_.push_back(OutlinePiece{PieceKind::Lines, {}});
            out_.back().points.push_back(to);
            // The end was cut off, so the next visible segment has to open with its own move at
            // the place where it comes back in.
            if (t1 < 1) lifted_ = true;
        } else {
            lifted_ = true;
        }
        // The pen keeps the uncut point; from the clipped one the next segment would run at a
        // different slope.
        pen_ = p;
    }

    void curveTo(const OutlinePoint& c1, const OutlinePoint& c2, const OutlinePoint& end) {
        // A cubic stays within the hull of its four points, so with all of them on the grid it can
        // be kept as a curve.
        if (onTheGrid(pen_) && onTheGrid(c1) && onTheGrid(c2) && onTheGrid(end)) {
            if (lifted_) {
                out_.push_back(OutlinePiece{PieceKind::Move, {clampToGrid(pen_)}});
                lifted_ = false;
            }
            if (out_.back().kind != PieceKind::Curves)
                out_.push_back(OutlinePiece{PieceKind::Curves, {}});
            out_.back().points.insert(out_.back().points.end(),
                                      {clampToGrid(c1), clampToGrid(c2), clampToGrid(end)});
            pen_ = end;
            return;
        }
        // Chords of n equal steps stay within 3/4 M / n^2 of the cubic, M
        // being the larger second difference of its points.
        const OutlinePoint p0 = pen_;
        const double d1 = std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y);
        const double d2 = std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y);
        const double steps = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / FlatteningTolerance));
        // At 256 chords the tolerance holds up to an M of about 8738; beyond that the chords are
        // coarser.
        const int n = static_cast<int>(std::clamp(steps, 1.0, 256.0));
        for (int k = 1; k < n; ++k) lineTo(cubicAt(p0, c1, c2, end, static_cast<double>(k) / n));
        lineTo(end);
    }

  private:
    std::vector<OutlinePiece>& out_;
    OutlinePoint pen_;
    bool lifted_ = true;
};

} // namespace

ClippedGlyph fitToGrid(std::vector<OutlinePiece> pieces, const GridBox& emBox, double em) {
    ClippedGlyph result;
    bool needsCutting = false;
    std::vector<Stroke> kept;
    const std::vector<Stroke> strokes = strokesOf(pieces);
    for (const Stroke& stroke : strokes) {
        Outside furthest;
        bool reachesOut = false;
        bool draws = false;
        for (std::size_t p = stroke.first; p < stroke.end; ++p) {
            const OutlinePiece& piece = pieces[p];
            draws = draws || (piece.kind != PieceKind::Move && !piece.points.empty());
            for (const OutlinePoint& point : piece.points) {
                const Outside o = outside(point, emBox);
                if (o.by > furthest.by) furthest = o;
                reachesOut = reachesOut || !onTheGrid(point);
            }
        }
        // A move that draws nothing stays when it is on the grid, and goes
        // without a word when it is not.
        if (!draws) {
            if (!reachesOut) kept.push_back(stroke);
            continue;
        }
        // A stroke exactly one em outside still stays. Dropping one doesn't shift the next, which
        // begins with its own move.
        if (furthest.by > em) {
            ++result.strokesLeftOut;
            if (furthest.by > result.leftOutBy) {
                result.leftOutBy = furthest.by;
                result.leftOutSide = furthest.side;
            }
            continue;
        }
        kept.push_back(stroke);
        needsCutting = needsCutting || reachesOut;
    }

    if (!needsCutting) {
        if (kept.size() == strokes.size()) {
            result.pieces = std::move(pieces);
            return result;
        }
        for (const Stroke& stroke : kept)
            for (std::size_t p = stroke.first; p < stroke.end; ++p)
                result.pieces.push_back(std::move(pieces[p]));
        return result;
    }

    // From here each kept stroke is rebuilt, even one inside the grid: neighbouring Lines pieces
    // merge and a move that draws nothing disappears.
    Cutter cutter(result.pieces);
    for (const Stroke& stroke : kept) {
        bool cut = false;
        for (std::size_t p = stroke.first; p < stroke.end; ++p) {
            const OutlinePiece& piece = pieces[p];
            for (const OutlinePoint& point : piece.points) {
                const Outside o = outside(point, Grid);
                // Overshoot within the slack is still trimmed to the edge but doesn't count as a
                // cut.
                if (o.by <= RoundingSlack) continue;
                cut = true;
                if (o.by > result.cutBy) {
                    result.cutBy = o.by;
                    result.cutSide = o.side;
                }
            }
            switch (piece.kind) {
            case PieceKind::Move:
                if (!piece.points.empty()) cutter.moveTo(piece.points.front());
                break;
            case PieceKind::Lines:
                for (const OutlinePoint& point : piece.points) cutter.lineTo(point);
                break;
            case PieceKind::Curves:
                for (std::size_t i = 0; i + 2 < piece.points.size(); i += 3)
                    cutter.curveTo(piece.points[i], piece.points[i + 1], piece.points[i + 2]);
                break;
            }
        }
        if (cut) ++result.strokesCut;
    }
    return result;
}

} // namespace fonted::font
