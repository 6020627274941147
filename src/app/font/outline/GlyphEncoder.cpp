#include "app/font/outline/GlyphEncoder.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

#include "app/font/outline/Polylines.h"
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

// Appends one run's commands to `body`, points that land on the pen left out
// (a curve segment when all three do); the pen follows the points written.
// `points` is scratch space.
void encodeRun(const Run& run, GridPoint& pen, Bytes& body, std::vector<GridPoint>& points) {
    points.clear();
    if (!run.curve) {
        for (const OutlinePoint& point : run.points) {
            const GridPoint next = toGrid(point);
            if (next == pen) continue;
            points.push_back(next);
            pen = next;
        }
        putChunked(body, points, 1, MaxPolylinePoints, PolylineBase);
        return;
    }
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

// Rounds the strokes to the grid and writes them out: repeated points and
// curve segments that stay on the pen are dropped, and strokes that draw
// nothing are left out (but the glyph always starts with a move).
Bytes encodeStrokes(const std::vector<Stroke>& strokes, int width) {
    Bytes out(1, static_cast<std::int16_t>(width));
    Bytes body;
    std::vector<GridPoint> points;
    for (const Stroke& stroke : strokes) {
        body.clear();
        GridPoint pen = toGrid(stroke.start);
        for (const Run& run : stroke.runs) encodeRun(run, pen, body, points);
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

// The bytes of a polyline run of `points` points written: two a point and a
// command byte for every 32.
int polylineBytes(int points) {
    return 2 * points + (points + MaxPolylinePoints - 1) / MaxPolylinePoints;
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
//
// The glyph's length in bytes is kept up to date as points go, so that a
// round of drops costs what the drops cost and not a new encoding of every
// point: a kept point is written unless it lands on the grid point of the
// kept point before it, and a stretch keeps a list of the points written,
// which is all an encoding of it needs.
class Thinning {
  public:
    explicit Thinning(const std::vector<Stroke>& strokes) : strokeBodies_(strokes.size(), 0) {
        Bytes body;
        std::vector<GridPoint> scratch;
        for (std::size_t s = 0; s < strokes.size(); ++s) {
            OutlinePoint pen = strokes[s].start;
            GridPoint gridPen = toGrid(pen);
            for (std::size_t r = 0; r < strokes[s].runs.size(); ++r) {
                const Run& run = strokes[s].runs[r];
                if (run.points.empty()) continue;
                if (!run.curve) {
                    stretches_.push_back(makeStretch(s, r, pen, run));
                    strokeBodies_[s] += polylineBytes(stretches_.back().written);
                    gridPen = stretches_.back().grid.back();
                } else {
                    // Curves stay as they are: their bytes do not change.
                    body.clear();
                    encodeRun(run, gridPen, body, scratch);
                    strokeBodies_[s] += static_cast<int>(body.size());
                }
                pen = run.points.back();
            }
        }
        for (int body : strokeBodies_) addStroke(body, 1);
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
            const std::size_t dropped = best.point;
            const std::size_t before = stretch.previous[dropped];
            const std::size_t after = stretch.next[dropped];
            stretch.next[before] = after;
            stretch.previous[after] = before;
            unwrite(best.stretch, dropped, after, before);
            if (before > 0) schedule(best.stretch, before);
            if (after + 1 < stretch.points.size()) schedule(best.stretch, after);
            return true;
        }
        return false;
    }

    // The length of the glyph's encoding with the points kept so far.
    int bytes() const { return 1 + strokeBytes_ + (writtenStrokes_ == 0 ? 3 : 0) + 1; }

    // Puts the points written of every stretch into `strokes` (a copy of the
    // strokes it was made from), in place of their runs' points: encoded,
    // they give the glyph with the points kept so far.
    void writeInto(std::vector<Stroke>& strokes) const {
        for (const Stretch& stretch : stretches_) {
            std::vector<OutlinePoint>& points = strokes[stretch.stroke].runs[stretch.run].points;
            points.clear();
            for (std::size_t i = stretch.nextWritten[0]; i < stretch.points.size();
                 i = stretch.nextWritten[i])
                points.push_back(stretch.points[i]);
        }
    }

    // The largest distance of a source point from the drawing that replaces
    // it.
    double error() const {
        double error = 0;
        for (const Stretch& stretch : stretches_)
            for (std::size_t i = 0; i + 1 < stretch.points.size(); i = stretch.next[i])
                error = std::max(error, spanError(stretch, i, stretch.next[i]));
        return error;
    }

  private:
    struct BlockBox {
        double left, top, right, bottom;
    };
    struct Stretch {
        std::size_t stroke, run;
        std::vector<OutlinePoint> points; // the pen, then the run's points
        std::vector<GridPoint> grid;      // each point on the grid
        std::vector<char> alive;
        std::vector<int> version;
        std::vector<std::size_t> previous, next;
        // The points written (every kept one but the pen whose grid point
        // differs from the kept point's before it), as a list from the pen
        // (0) to the end (the number of points).
        std::vector<char> isWritten;
        std::vector<std::size_t> previousWritten, nextWritten;
        int written = 0;
        std::vector<BlockBox> blocks; // the box of every whole block of points
    };
    // 24 bytes: the queue's sifting moves fewer. A glyph's stretches and
    // points are far fewer than 2^32 (an input is at most 64 MiB).
    struct Candidate {
        double cost;
        std::uint32_t stretch, point;
        int version;
        bool operator<(const Candidate& other) const { return cost > other.cost; }
    };

    static constexpr std::size_t BlockPoints = 16;

    std::vector<Stretch> stretches_;
    std::priority_queue<Candidate> queue_;
    mutable std::vector<double> bounds_; // scratch space of spanError
    std::vector<int> strokeBodies_;      // bytes after each stroke's move
    int strokeBytes_ = 0;                // the moves and bodies of the strokes that write something
    int writtenStrokes_ = 0;             // how many do

    static Stretch makeStretch(std::size_t stroke, std::size_t run, const OutlinePoint& pen,
                               const Run& source) {
        Stretch stretch{stroke, run, {pen}, {}, {}, {}, {}, {}, {}, {}, {}, 0, {}};
        stretch.points.insert(stretch.points.end(), source.points.begin(), source.points.end());
        const std::size_t n = stretch.points.size();
        stretch.grid.resize(n);
        for (std::size_t i = 0; i < n; ++i) stretch.grid[i] = toGrid(stretch.points[i]);
        stretch.alive.assign(n, 1);
        stretch.version.assign(n, 0);
        stretch.previous.resize(n);
        stretch.next.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            stretch.previous[i] = i == 0 ? 0 : i - 1;
            stretch.next[i] = i + 1 < n ? i + 1 : i;
        }
        stretch.isWritten.assign(n, 0);
        stretch.previousWritten.assign(n + 1, 0);
        stretch.nextWritten.assign(n + 1, n);
        std::size_t last = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (stretch.grid[i] == stretch.grid[i - 1]) continue;
            stretch.isWritten[i] = 1;
            stretch.nextWritten[last] = i;
            stretch.previousWritten[i] = last;
            last = i;
            ++stretch.written;
        }
        stretch.nextWritten[last] = n;
        stretch.previousWritten[n] = last;
        for (std::size_t first = 0; first + BlockPoints <= n; first += BlockPoints) {
            BlockBox box{stretch.points[first].x, stretch.points[first].y, stretch.points[first].x,
                         stretch.points[first].y};
            for (std::size_t j = first + 1; j < first + BlockPoints; ++j) {
                box.left = std::min(box.left, stretch.points[j].x);
                box.right = std::max(box.right, stretch.points[j].x);
                box.top = std::min(box.top, stretch.points[j].y);
                box.bottom = std::max(box.bottom, stretch.points[j].y);
            }
            stretch.blocks.push_back(box);
        }
        return stretch;
    }

    // Counts a stroke's body in (sign 1) or out (-1) of the glyph's length.
    void addStroke(int body, int sign) {
        if (body == 0) return;
        strokeBytes_ += sign * (3 + body);
        writtenStrokes_ += sign;
    }

    // The point `dropped`, between `before` and `after`, is no longer kept:
    // it is no longer written, and the point after it is written when its
    // grid point differs from the one before. (When the dropped point was
    // not written it lay on the grid point before it, and nothing changes
    // for the point after.)
    void unwrite(std::size_t k, std::size_t dropped, std::size_t after, std::size_t before) {
        Stretch& stretch = stretches_[k];
        if (!stretch.isWritten[dropped]) return;
        const int oldWritten = stretch.written;
        const std::size_t left = stretch.previousWritten[dropped];
        const std::size_t right = stretch.nextWritten[dropped];
        stretch.isWritten[dropped] = 0;
        --stretch.written;
        stretch.nextWritten[left] = right;
        stretch.previousWritten[right] = left;
        const bool writeAfter = !(stretch.grid[after] == stretch.grid[before]);
        if (writeAfter && !stretch.isWritten[after]) {
            // It lay on the dropped point's grid point; now it follows `left`.
            stretch.isWritten[after] = 1;
            ++stretch.written;
            stretch.nextWritten[left] = after;
            stretch.previousWritten[after] = left;
            stretch.nextWritten[after] = right;
            stretch.previousWritten[right] = after;
        } else if (!writeAfter && stretch.isWritten[after]) {
            stretch.isWritten[after] = 0;
            --stretch.written;
            const std::size_t afterNext = stretch.nextWritten[after];
            stretch.nextWritten[left] = afterNext;
            stretch.previousWritten[afterNext] = left;
        }
        if (stretch.written == oldWritten) return;
        int& body = strokeBodies_[stretch.stroke];
        addStroke(body, -1);
        body += polylineBytes(stretch.written) - polylineBytes(oldWritten);
        addStroke(body, 1);
    }

    // The largest distance of the points between `from` and `to` (dropped
    // or not) from the line from one to the other. Long spans are taken a
    // block of points at a time: a block whose box lies nearer the line than
    // the largest distance found so far holds no larger one (the distance
    // from a segment is convex, so a box has its largest at a corner), and
    // its points need not be measured. The value is the same as measuring
    // every point.
    double spanError(const Stretch& stretch, std::size_t from, std::size_t to) const {
        const OutlinePoint& a = stretch.points[from];
        const OutlinePoint& b = stretch.points[to];
        auto measure = [&](std::size_t first, std::size_t last, double error) {
            for (std::size_t j = first; j < last; ++j)
                error = std::max(error, distanceToSegment(stretch.points[j], a, b));
            return error;
        };
        const std::size_t firstBlock = (from + 1 + BlockPoints - 1) / BlockPoints;
        const std::size_t endBlock = to / BlockPoints;
        if (endBlock < firstBlock + 2) return measure(from + 1, to, 0);
        double error = measure(from + 1, firstBlock * BlockPoints, 0);
        error = measure(endBlock * BlockPoints, to, error);
        // The bounds of the whole blocks, and the blocks measured from the
        // most promising one on.
        bounds_.clear();
        std::size_t best = firstBlock;
        for (std::size_t block = firstBlock; block < endBlock; ++block) {
            const BlockBox& box = stretch.blocks[block];
            double bound = 0;
            for (const OutlinePoint corner :
                 {OutlinePoint{box.left, box.top}, OutlinePoint{box.right, box.top},
                  OutlinePoint{box.left, box.bottom}, OutlinePoint{box.right, box.bottom}})
                bound = std::max(bound, distanceToSegment(corner, a, b));
            // Room for the rounding of the distances measured.
            bounds_.push_back(bound * (1 + 1e-9) + 1e-9);
            if (bounds_.back() > bounds_[best - firstBlock]) best = block;
        }
        error = measure(best * BlockPoints, (best + 1) * BlockPoints, error);
        for (std::size_t block = firstBlock; block < endBlock; ++block)
            if (block != best && bounds_[block - firstBlock] > error)
                error = measure(block * BlockPoints, (block + 1) * BlockPoints, error);
        return error;
    }

    void schedule(std::size_t k, std::size_t i) {
        Stretch& stretch = stretches_[k];
        const int version = ++stretch.version[i];
        queue_.push(Candidate{spanError(stretch, stretch.previous[i], stretch.next[i]),
                              static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(i),
                              version});
    }
};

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
    std::vector<Stroke> trial = strokes;
    int excess = thinning.bytes() - MaxDrawnGlyphBytes;
    while (true) {
        // A point costs at most three bytes (its two and a share of a
        // command byte), often fewer once rounding merges neighbours: drop a
        // quarter of the excess at a time, so as never to drop more than
        // the glyph needs, and at least one.
        bool exhausted = false;
        for (int n = std::max(excess / 4, 1); n > 0 && !exhausted; --n)
            exhausted = !thinning.dropOne();
        const int length = thinning.bytes();
        // Longer than any glyph the decoding pass draws in full (its last
        // point would lie past slot 200): no need to write it out.
        if (length <= MaxDrawnGlyphBytes) {
            thinning.writeInto(trial);
            Bytes bytes = encodeStrokes(trial, width);
            if (decodesUnchanged(bytes)) {
                out = std::move(bytes);
                error = thinning.error();
                return true;
            }
        }
        if (exhausted) return false;
        excess = length - MaxDrawnGlyphBytes;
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
