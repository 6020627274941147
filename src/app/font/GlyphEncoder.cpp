#include "app/font/GlyphEncoder.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

#include "glyph/GlyphCode.h"
#include "glyph/GlyphDecoding.h"

namespace fonted::font {

namespace {

// The longest commands: polyline byte 64 (65 is a curve) and curve byte 95
// (96 is the move).
constexpr int MaxPolylinePoints = polylinePoints(CurveBase);
constexpr int MaxCurveSegments = curveSegments(MoveCommand - 1);
constexpr double FlatteningTolerance = 0.1;

struct GridPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

int toGridUnit(double value) {
    if (!(value > 0)) return 0; // NaN too
    if (value >= 255) return 255;
    return static_cast<int>(std::nearbyint(value));
}

GridPoint toGrid(const OutlinePoint& point) {
    return {toGridUnit(point.x), toGridUnit(point.y)};
}

using Bytes = std::vector<std::int16_t>;

void put(Bytes& out, GridPoint point) {
    out.push_back(static_cast<std::int16_t>(point.x));
    out.push_back(static_cast<std::int16_t>(point.y));
}

// Points in chunks of at most `limit` items of `pointsPerItem` points, each
// chunk behind its command byte `base + items`.
void putChunked(Bytes& out, const std::vector<GridPoint>& points, int pointsPerItem, int limit,
                int base) {
    const int items = static_cast<int>(points.size()) / pointsPerItem;
    for (int first = 0; first < items; first += limit) {
        const int count = std::min(limit, items - first);
        out.push_back(static_cast<std::int16_t>(base + count));
        for (int i = first * pointsPerItem; i < (first + count) * pointsPerItem; ++i)
            put(out, points[static_cast<std::size_t>(i)]);
    }
}

// ---- Command for command ------------------------------------------------

bool encodeExactly(const std::vector<OutlinePiece>& pieces, int width, Bytes& out) {
    out.assign(1, static_cast<std::int16_t>(width));
    if (pieces.empty() || pieces.front().kind != PieceKind::Move) return false;
    for (const OutlinePiece& piece : pieces) {
        std::vector<GridPoint> points;
        for (const OutlinePoint& point : piece.points) points.push_back(toGrid(point));
        switch (piece.kind) {
        case PieceKind::Move:
            if (points.size() != 1) return false;
            out.push_back(MoveCommand);
            put(out, points.front());
            break;
        case PieceKind::Lines:
            putChunked(out, points, 1, MaxPolylinePoints, PolylineBase);
            break;
        case PieceKind::Curves:
            if (points.size() % PointsPerSegment != 0) return false;
            putChunked(out, points, PointsPerSegment, MaxCurveSegments, CurveBase);
            break;
        }
    }
    out.push_back(EndCommand);
    return true;
}

// ---- Merged strokes -----------------------------------------------------

struct Run {
    bool curve = false;
    std::vector<OutlinePoint> points; // a curve run: three per segment
};

struct Stroke {
    OutlinePoint start;
    std::vector<Run> runs;
};

OutlinePoint endOf(const Stroke& stroke) {
    for (auto run = stroke.runs.rbegin(); run != stroke.runs.rend(); ++run)
        if (!run->points.empty()) return run->points.back();
    return stroke.start;
}

// The pieces as strokes: a move starts a stroke unless it lands where the
// pen already is; runs of one kind that follow each other become one run.
std::vector<Stroke> toStrokes(const std::vector<OutlinePiece>& pieces) {
    std::vector<Stroke> strokes;
    for (const OutlinePiece& piece : pieces) {
        if (piece.points.empty()) continue;
        if (piece.kind == PieceKind::Move) {
            if (!strokes.empty() && toGrid(endOf(strokes.back())) == toGrid(piece.points.front()))
                continue;
            strokes.push_back(Stroke{piece.points.front(), {}});
            continue;
        }
        // Drawing before any move starts from the origin.
        if (strokes.empty()) strokes.push_back(Stroke{});
        const bool curve = piece.kind == PieceKind::Curves;
        std::vector<Run>& runs = strokes.back().runs;
        if (runs.empty() || runs.back().curve != curve) runs.push_back(Run{curve, {}});
        std::vector<OutlinePoint>& points = runs.back().points;
        const std::size_t usable = curve ? piece.points.size() / 3 * 3 : piece.points.size();
        points.insert(points.end(), piece.points.begin(),
                      piece.points.begin() + static_cast<std::ptrdiff_t>(usable));
    }
    return strokes;
}

// Rounds the strokes to the grid and writes them out: repeated points and
// curve segments that stay on the pen are dropped, and strokes that draw
// nothing are left out (but the glyph always starts with a move).
Bytes encodeStrokes(const std::vector<Stroke>& strokes, int width) {
    Bytes out(1, static_cast<std::int16_t>(width));
    for (const Stroke& stroke : strokes) {
        Bytes body;
        GridPoint pen = toGrid(stroke.start);
        for (const Run& run : stroke.runs) {
            std::vector<GridPoint> points;
            if (!run.curve) {
                for (const OutlinePoint& point : run.points) {
                    const GridPoint next = toGrid(point);
                    if (next == pen) continue;
                    points.push_back(next);
                    pen = next;
                }
                putChunked(body, points, 1, MaxPolylinePoints, PolylineBase);
            } else {
                for (std::size_t i = 0; i + 2 < run.points.size(); i += 3) {
                    const GridPoint c1 = toGrid(run.points[i]);
                    const GridPoint c2 = toGrid(run.points[i + 1]);
                    const GridPoint end = toGrid(run.points[i + 2]);
                    if (c1 == pen && c2 == pen && end == pen) continue;
                    points.insert(points.end(), {c1, c2, end});
                    pen = end;
                }
                putChunked(body, points, PointsPerSegment, MaxCurveSegments, CurveBase);
            }
        }
        if (body.empty()) continue;
        out.push_back(MoveCommand);
        put(out, toGrid(stroke.start));
        out.insert(out.end(), body.begin(), body.end());
    }
    if (out.size() == 1) {
        out.push_back(MoveCommand);
        put(out, strokes.empty() ? GridPoint{} : toGrid(strokes.front().start));
    }
    out.push_back(EndCommand);
    return out;
}

// ---- Simplification -----------------------------------------------------

double distanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The straight stretches of the strokes, thinned one point at a time: the
// point dropped next is always the one whose loss moves the drawing least
// (the largest distance of any source point between its neighbours from the
// line that replaces it), so the tolerance grows only as far as the glyph
// needs and no more points are dropped than it takes to fit. The ends of
// every stretch (the pen where it starts, the joints with curves) stay.
class Thinning {
  public:
    explicit Thinning(const std::vector<Stroke>& strokes) {
        for (std::size_t s = 0; s < strokes.size(); ++s) {
            OutlinePoint pen = strokes[s].start;
            for (std::size_t r = 0; r < strokes[s].runs.size(); ++r) {
                const Run& run = strokes[s].runs[r];
                if (run.points.empty()) continue;
                if (!run.curve) {
                    Stretch stretch{s, r, {pen}, {}, {}, {}, {}};
                    stretch.points.insert(stretch.points.end(), run.points.begin(),
                                          run.points.end());
                    const std::size_t n = stretch.points.size();
                    stretch.alive.assign(n, 1);
                    stretch.version.assign(n, 0);
                    stretch.previous.resize(n);
                    stretch.next.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        stretch.previous[i] = i == 0 ? 0 : i - 1;
                        stretch.next[i] = i + 1 < n ? i + 1 : i;
                    }
                    stretches_.push_back(std::move(stretch));
                }
                pen = run.points.back();
            }
        }
        for (std::size_t k = 0; k < stretches_.size(); ++k)
            for (std::size_t i = 1; i + 1 < stretches_[k].points.size(); ++i) schedule(k, i);
    }

    // Drops the next point; false when none is left to drop.
    bool dropOne() {
        while (!queue_.empty()) {
            const Candidate best = queue_.top();
            queue_.pop();
            Stretch& stretch = stretches_[best.stretch];
            if (!stretch.alive[best.point] || stretch.version[best.point] != best.version) continue;
            stretch.alive[best.point] = 0;
            const std::size_t before = stretch.previous[best.point];
            const std::size_t after = stretch.next[best.point];
            stretch.next[before] = after;
            stretch.previous[after] = before;
            if (before > 0) schedule(best.stretch, before);
            if (after + 1 < stretch.points.size()) schedule(best.stretch, after);
            return true;
        }
        return false;
    }

    // Writes the kept points into the strokes it was made from; returns the
    // largest distance of a source point from the drawing that replaces it.
    double apply(std::vector<Stroke>& strokes) const {
        double error = 0;
        for (const Stretch& stretch : stretches_) {
            std::vector<OutlinePoint> kept;
            for (std::size_t i = 0; i + 1 < stretch.points.size(); i = stretch.next[i]) {
                error = std::max(error, spanError(stretch, i, stretch.next[i]));
                kept.push_back(stretch.points[stretch.next[i]]);
            }
            strokes[stretch.stroke].runs[stretch.run].points = std::move(kept);
        }
        return error;
    }

  private:
    struct Stretch {
        std::size_t stroke, run;
        std::vector<OutlinePoint> points; // the pen, then the run's points
        std::vector<char> alive;
        std::vector<int> version;
        std::vector<std::size_t> previous, next;
    };
    struct Candidate {
        double cost;
        std::size_t stretch, point;
        int version;
        bool operator<(const Candidate& other) const { return cost > other.cost; }
    };

    std::vector<Stretch> stretches_;
    std::priority_queue<Candidate> queue_;

    static double spanError(const Stretch& stretch, std::size_t from, std::size_t to) {
        double error = 0;
        for (std::size_t j = from + 1; j < to; ++j)
            error = std::max(error, distanceToSegment(stretch.points[j], stretch.points[from],
                                                      stretch.points[to]));
        return error;
    }

    void schedule(std::size_t k, std::size_t i) {
        Stretch& stretch = stretches_[k];
        const int version = ++stretch.version[i];
        queue_.push(
            Candidate{spanError(stretch, stretch.previous[i], stretch.next[i]), k, i, version});
    }
};

OutlinePoint cubicAt(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2,
                     const OutlinePoint& p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Every curve segment as straight pieces close to the curve: the chords of n
// equal steps stay within 3/4 M / n^2 of a cubic, M being the larger second
// difference of its four points.
std::vector<Stroke> flattenStrokes(const std::vector<Stroke>& strokes) {
    std::vector<Stroke> flat;
    for (const Stroke& stroke : strokes) {
        Stroke line{stroke.start, {Run{false, {}}}};
        std::vector<OutlinePoint>& points = line.runs.front().points;
        OutlinePoint pen = stroke.start;
        for (const Run& run : stroke.runs) {
            if (!run.curve) {
                points.insert(points.end(), run.points.begin(), run.points.end());
                if (!run.points.empty()) pen = run.points.back();
                continue;
            }
            for (std::size_t i = 0; i + 2 < run.points.size(); i += 3) {
                const OutlinePoint &p1 = run.points[i], &p2 = run.points[i + 1],
                                   &p3 = run.points[i + 2];
                const double d1 = std::hypot(pen.x - 2 * p1.x + p2.x, pen.y - 2 * p1.y + p2.y);
                const double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
                const double steps =
                    std::ceil(std::sqrt(0.75 * std::max(d1, d2) / FlatteningTolerance));
                const int n = static_cast<int>(std::clamp(steps, 1.0, 64.0));
                for (int k = 1; k < n; ++k)
                    points.push_back(cubicAt(pen, p1, p2, p3, static_cast<double>(k) / n));
                points.push_back(p3);
                pen = p3;
            }
        }
        flat.push_back(std::move(line));
    }
    return flat;
}

double strokeSize(const Stroke& stroke) {
    double minX = stroke.start.x, maxX = minX, minY = stroke.start.y, maxY = minY;
    for (const Run& run : stroke.runs)
        for (const OutlinePoint& p : run.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    return std::hypot(maxX - minX, maxY - minY);
}

// Thins the strokes until they fit. True (with the bytes and the error
// introduced) when that is possible without touching curves and strokes.
bool fitByThinning(const std::vector<Stroke>& strokes, int width, Bytes& out, double& error) {
    Thinning thinning(strokes);
    int excess = static_cast<int>(encodeStrokes(strokes, width).size()) - MaxDrawnGlyphBytes;
    while (true) {
        // A point costs at most three bytes (its two and a share of a
        // command byte), often fewer once rounding merges neighbours: drop a
        // quarter of the excess at a time, so as never to drop more than
        // the glyph needs, and at least one.
        bool exhausted = false;
        for (int n = std::max(excess / 4, 1); n > 0 && !exhausted; --n)
            exhausted = !thinning.dropOne();
        std::vector<Stroke> trial = strokes;
        const double introduced = thinning.apply(trial);
        Bytes bytes = encodeStrokes(trial, width);
        if (decodesUnchanged(bytes)) {
            out = std::move(bytes);
            error = introduced;
            return true;
        }
        if (exhausted) return false;
        excess = static_cast<int>(bytes.size()) - MaxDrawnGlyphBytes;
    }
}

} // namespace

bool decodesUnchanged(const std::vector<std::int16_t>& bytes) {
    const int length = static_cast<int>(bytes.size());
    if (length > MaxGlyphBytes) return false;
    for (std::int16_t b : bytes)
        if (b < 0 || b > 255) return false;
    // The glyph alone in a record, the slots after it empty, so that the pass
    // stops at the first slot it reads beyond the glyph.
    GlyphRecord record;
    record.fill(EmptySlot);
    record[0] = static_cast<std::int16_t>(length);
    std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
    GlyphRecord decoded = record;
    const GlyphDecoding pass = decodeGlyph(decoded, PendingTransform{});
    if (!std::equal(record.begin(), record.begin() + length + 1, decoded.begin())) return false;
    // Every command a move, polyline or curve whose points were all read, up
    // to an end byte in the last slot: the pass lists every slot it reads
    // once, so it ends there when it has listed `length` cells.
    int points = 0;
    for (int command = 1; command < pass.commandCount; ++command) {
        const int b = pass.commandList[static_cast<std::size_t>(command)];
        switch (commandKind(b)) {
        case CommandKind::End:
            return points == pass.pointCount && pass.cellCount == length;
        case CommandKind::Move:
        case CommandKind::Polyline:
        case CommandKind::Curve:
            points += pointsOf(b);
            break;
        default:
            return false;
        }
    }
    return false;
}

EncodedGlyph encodeGlyph(const std::vector<OutlinePiece>& pieces, double width,
                         bool commandForCommand) {
    EncodedGlyph result;
    const int widthByte = toGridUnit(width);
    if (commandForCommand && encodeExactly(pieces, widthByte, result.bytes) &&
        decodesUnchanged(result.bytes))
        return result;

    const std::vector<Stroke> strokes = toStrokes(pieces);
    result.bytes = encodeStrokes(strokes, widthByte);
    if (decodesUnchanged(result.bytes)) return result;

    result.simplified = true;
    result.bytesBefore = static_cast<int>(result.bytes.size());
    if (fitByThinning(strokes, widthByte, result.bytes, result.error)) return result;

    // Then the curves become straight runs too (when there are any).
    bool anyCurve = false;
    for (const Stroke& stroke : strokes)
        for (const Run& run : stroke.runs) anyCurve = anyCurve || run.curve;
    const double flattening = anyCurve ? FlatteningTolerance : 0;
    result.curvesFlattened = anyCurve;
    const std::vector<Stroke> flat = flattenStrokes(strokes);
    if (anyCurve && fitByThinning(flat, widthByte, result.bytes, result.error)) {
        result.error += flattening;
        return result;
    }

    // Too many strokes for any thinning: leave out the smallest ones, the
    // rest keeping their order.
    std::vector<std::size_t> bySize(flat.size());
    for (std::size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
        return strokeSize(flat[a]) < strokeSize(flat[b]);
    });
    // The fewest of the smallest strokes to leave out, found by halving:
    // leaving out more never makes the rest longer.
    auto keepAllBut = [&](std::size_t count) {
        std::vector<char> dropped(flat.size(), 0);
        for (std::size_t i = 0; i < count; ++i) dropped[bySize[i]] = 1;
        std::vector<Stroke> kept;
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (!dropped[i]) kept.push_back(flat[i]);
        return kept;
    };
    std::size_t low = 1, high = flat.size(); // high: leaves nothing, which always fits
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        Bytes bytes;
        double error = 0;
        if (fitByThinning(keepAllBut(middle), widthByte, bytes, error))
            high = middle;
        else
            low = middle + 1;
    }
    if (high < flat.size() &&
        fitByThinning(keepAllBut(high), widthByte, result.bytes, result.error)) {
        result.strokesDropped = static_cast<int>(high);
        result.error += flattening;
        return result;
    }
    result.strokesDropped = static_cast<int>(flat.size());
    // Nothing left to draw: only the pen's first position remains.
    result.bytes = encodeStrokes({}, widthByte);
    return result;
}

} // namespace fonted::font
