/*
 * Converts between SVG path data and outline pieces, which are moves, runs of lines and runs of
 * cubic curves with absolute points. When reading, PathParser::parse takes a command letter and
 * run reads one round of its arguments; quadratics and arcs are turned into cubics, and each point
 * goes through add, which moves the pen and enforces the limits. When writing, appendPathData
 * gives each piece one letter and places its points, with appendSvgNumber keeping at most three
 * decimals. Pieces follow the commands read, so a path of M, L and C commands keeps its division
 * when written and read again.
 */
#include "app/font/SvgPathData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace fonted::font {

namespace {

// Compares characters directly, so the result does not depend on the locale as std::isspace does.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Serves for one path: the position, pen and point count are not reset, and parse moves the pieces
// out.
class PathParser {
  public:
    explicit PathParser(std::string_view data) : data_(data) {}

    // Each turn of the loop reads one round of arguments. "M0 0 10 0 10 10" runs M once and then
    // twice as a repeat, giving a Move piece and a Lines piece of two points. Z takes no
    // arguments, so a number after it is an error and not a repeat.
    std::vector<OutlinePiece> parse() {
        skipSpaces();
        if (atEnd()) return {};
        if (data_[at_] != 'M' && data_[at_] != 'm') fail("the path does not begin with a move");
        char command = 0;
        while (true) {
            skipSpaces();
            if (atEnd()) break;
            const char c = data_[at_];
            if (isCommand(c)) {
                command = c;
                ++at_;
                startGroup();
                run(command, true);
            } else if (command != 0 && command != 'Z' && command != 'z' && repeats()) {
                run(command, false); // an implicit repeat of the last command
            } else {
                fail(std::string("unexpected '") + printable(c) + "'");
            }
        }
        return std::move(pieces_);
    }

  private:
    std::string_view data_;
    // Index of the next character to read; error messages report it counted from 1.
    std::size_t at_ = 0;
    std::vector<OutlinePiece> pieces_;
    std::size_t groupStart_ = 0; // first piece of the command being read
    // Points in all pieces so far, held against GlyphPointLimit.
    std::size_t points_ = 0;
    // End of the last segment added; relative coordinates count from here.
    OutlinePoint pen_;
    // Set by a move only; Z draws back to it.
    OutlinePoint subpathStart_;
    // The last control point of the segment before, for S and T.
    enum class Previous { Other, Cubic, Quadratic } previous_ = Previous::Other;
    // Meaningful only while previous_ is Cubic or Quadratic.
    OutlinePoint lastControl_;

    // Keep in step with run(), whose default case treats any letter without a case of its own as
    // Z.
    static bool isCommand(char c) {
        switch (c) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'S':
        case 's':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'A':
        case 'a':
        case 'Z':
        case 'z':
            return true;
        default:
            return false;
        }
    }

    static std::string printable(char c) {
        if (c >= 33 && c <= 126) return std::string(1, c);
        char text[8];
        // The cast keeps a byte above 127 from being widened as a negative number, so it prints as
        // two hex digits.
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(c));
        return text;
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw PathDataError("path data, character " + std::to_string(at_ + 1) + ": " + why);
    }

    bool atEnd() const { return at_ >= data_.size(); }
    void skipSpaces() {
        while (!atEnd() && isSpace(data_[at_])) ++at_;
    }
    // Spaces, at most one comma, spaces.
    void skipSeparator() {
        skipSpaces();
        if (!atEnd() && data_[at_] == ',') {
            ++at_;
            skipSpaces();
        }
    }
    // Whether the next arguments (after at most one comma) begin here.
    bool repeats() {
        // On failure the position goes back before the comma, so that in "L1 1,Z" the error names
        // and points at the comma.
        const std::size_t before = at_;
        skipSeparator();
        if (atNumber()) return true;
        at_ = before;
        return false;
    }
    // Looks at the first character only; a lone sign passes here and is refused by number().
    bool atNumber() const {
        if (atEnd()) return false;
        const char c = data_[at_];
        return isDigit(c) || c == '.' || c == '-' || c == '+';
    }

    // Finds the end of the number by hand, because path data may run numbers together: "10-5" is
    // 10 and -5, and "1.5.5" is 1.5 and .5.
    double number() {
        skipSeparator();
        const std::size_t begin = at_;
        if (!atEnd() && (data_[at_] == '+' || data_[at_] == '-')) ++at_;
        const std::size_t digits = at_;
        while (!atEnd() && isDigit(data_[at_])) ++at_;
        bool any = at_ > digits;
        if (!atEnd() && data_[at_] == '.') {
            ++at_;
            const std::size_t fraction = at_;
            while (!atEnd() && isDigit(data_[at_])) ++at_;
            any = any || at_ > fraction;
        }
        // A sign or point without a digit is no number; going back to begin makes the error point
        // at its start.
        if (!any) {
            at_ = begin;
            fail("a number is missing");
        }
        // The exponent is taken only when a digit follows; otherwise the 'e' stays unread and the
        // number ends before it.
        if (!atEnd() && (data_[at_] == 'e' || data_[at_] == 'E')) {
            std::size_t exponent = at_ + 1;
            if (exponent < data_.size() && (data_[exponent] == '+' || data_[exponent] == '-'))
                ++exponent;
            if (exponent < data_.size() && isDigit(data_[exponent])) {
                at_ = exponent;
                while (!atEnd() && isDigit(data_[at_])) ++at_;
            }
        }
        const std::string_view written = data_.substr(begin, at_ - begin);
        std::string_view text = written;
        // std::from_chars refuses a leading plus sign, which path data allows.
        if (text.front() == '+') text.remove_prefix(1);
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            !std::isfinite(value) || std::fabs(value) > CoordinateLimit) {
            at_ = begin;
            fail("the number " + std::string(written) + " is out of range");
        }
        return value;
    }

    // Takes exactly one character, since flags need no separator: in "0110 10" the flags are 0 and
    // 1 and the point is (10, 10).
    bool flag() {
        skipSeparator();
        if (atEnd() || (data_[at_] != '0' && data_[at_] != '1')) fail("an arc flag must be 0 or 1");
        return data_[at_++] == '1';
    }

    // The pen does not move until add has the whole segment, so all three points of a relative c
    // count from the segment's start.
    OutlinePoint point(bool relative) {
        const double x = number();
        const double y = number();
        return checked(relative ? OutlinePoint{pen_.x + x, pen_.y + y} : OutlinePoint{x, y});
    }

    OutlinePoint checked(OutlinePoint p) {
        // Written as a negated "within" test so that NaN, for which every comparison is false,
        // fails too.
        if (!(std::fabs(p.x) <= CoordinateLimit && std::fabs(p.y) <= CoordinateLimit))
            fail("a coordinate is out of range");
        return p;
    }

    // Called at each command letter, so that add opens a new piece even when the kind stays the
    // same.
    void startGroup() { groupStart_ = pieces_.size(); }

    // Adds points to the current command's last piece of that kind, or a new one.
    void add(PieceKind kind, std::initializer_list<OutlinePoint> points) {
        // Points made from others (the reflected control of S and T, the
        // cubic controls of a quadratic, an arc's cubics) are held to the
        // same range as the numbers read, so that whatever is read can be
        // written and read again.
        for (const OutlinePoint& p : points) checked(p);
        // "L1 1 2 2" gives one Lines piece of two points, "L1 1L2 2" two pieces of one. The size
        // test comes first and keeps back() from being called on an empty vector. Each move gets
        // its own piece.
        if (pieces_.size() == groupStart_ || pieces_.back().kind != kind || kind == PieceKind::Move)
            pieces_.push_back(OutlinePiece{kind, {}});
        pieces_.back().points.insert(pieces_.back().points.end(), points);
        points_ += points.size();
        if (points_ > GlyphPointLimit) fail("more points than a glyph can have");
        // The last point of a segment is its end, so callers must list it last and never pass an
        // empty list.
        pen_ = *(points.end() - 1);
    }

    void lineTo(OutlinePoint p) {
        add(PieceKind::Lines, {p});
        previous_ = Previous::Other;
    }

    void cubicTo(OutlinePoint c1, OutlinePoint c2, OutlinePoint p) {
        add(PieceKind::Curves, {c1, c2, p});
        previous_ = Previous::Cubic;
        lastControl_ = c2;
    }

    // The cubic that draws exactly the quadratic from the pen through the
    // control point q to p.
    void quadraticTo(OutlinePoint q, OutlinePoint p) {
        const OutlinePoint p0 = pen_;
        // Each cubic control lies two thirds of the way from its end point to q. From (0, 0)
        // through q = (3, 3) to (6, 0) they are (2, 2) and (4, 2).
        const OutlinePoint c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
        const OutlinePoint c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
        add(PieceKind::Curves, {c1, c2, p});
        previous_ = Previous::Quadratic;
        // Keeps the quadratic's own control point and not c2, because T reflects q.
        lastControl_ = q;
    }

    // Mirrors the last control point through the pen: with the pen at (10, 0) and the control at
    // (8, 5) it gives (12, -5). After any other kind of segment the pen itself serves as the
    // control, as SVG prescribes.
    OutlinePoint reflected(Previous wanted) const {
        if (previous_ != wanted) return pen_;
        return {2 * pen_.x - lastControl_.x, 2 * pen_.y - lastControl_.y};
    }

    // The elliptical arc from the pen to p, by the endpoint-to-centre
    // conversion of SVG, as cubics of at most a quarter turn. A quarter-turn
    // cubic strays at most 0.00027 radii from its arc, and a quarter turn of
    // an ellipse spans at least 0.29 of its larger radius, so on a grid of
    // 255 units the cubics stay within a quarter unit of the arc.
    void arcTo(double rx, double ry, double rotation, bool large, bool sweep, OutlinePoint p) {
        const OutlinePoint p0 = pen_;
        if (p0 == p) return; // an arc to its own start draws nothing
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            lineTo(p);
            return;
        }
        const double phi = rotation * std::numbers::pi / 180;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // Half the chord, turned into the ellipse's own axes, where the equations need no
        // rotation.
        const double dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        // Above 1 the radii are too small to reach both ends, and both grow by the same factor
        // until they just do. Two ends 20 apart with radii of 5 give lambda = 100 / 25 = 4, so the
        // radii double to 10.
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After such scaling the numerator is zero in theory but can come out slightly negative;
        // the max keeps the square root from giving NaN.
        double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
        // Two ellipses of this size pass through both ends; the sign picks the centre that suits
        // the two flags.
        if (large == sweep) factor = -factor;
        const double cx1 = factor * rx * y1 / ry;
        const double cy1 = -factor * ry * x1 / rx;
        // Turned back into path coordinates and moved to the chord's midpoint.
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (p0.x + p.x) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (p0.y + p.y) / 2;
        // Directions from the centre to the start and the end, scaled so that the ellipse becomes
        // a unit circle and plain angles apply.
        const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
        const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
        const double start = std::atan2(uy, ux);
        double turn = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        // atan2 gives the turn between -180 and 180 degrees; a full turn is added or taken away
        // when its sign disagrees with sweep, so -90 with sweep set becomes 270.
        if (!sweep && turn > 0) turn -= 2 * std::numbers::pi;
        if (sweep && turn < 0) turn += 2 * std::numbers::pi;
        // Very large or very small values can overflow on the way; a straight line still ends at
        // the right point.
        if (!std::isfinite(turn) || !std::isfinite(cx) || !std::isfinite(cy)) {
            lineTo(p);
            return;
        }

        // The small allowance keeps a quarter turn that rounding made a hair too long from being
        // split in two. A turn of 270 degrees gives 3 pieces.
        const int pieces = std::max(
            1, static_cast<int>(std::ceil(std::fabs(turn) / (std::numbers::pi / 2) - 1e-9)));
        const double step = turn / pieces;
        // Length of the control arms as a share of the tangent, about 0.5523 for a quarter turn.
        // It takes the sign of step, so the arms also point the right way in a backward turn.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        auto at = [&](double t) {
            return OutlinePoint{cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                                cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi};
        };
        auto tangent = [&](double t) {
            return OutlinePoint{-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                                -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi};
        };
        OutlinePoint from = p0;
        for (int i = 0; i < pieces; ++i) {
            const double t1 = start + i * step, t2 = t1 + step;
            const OutlinePoint d1 = tangent(t1), d2 = tangent(t2);
            // The last piece ends at p itself and not at a computed point, so rounding cannot
            // shift where the next segment starts.
            const OutlinePoint to = i + 1 == pieces ? p : at(t2);
            const OutlinePoint c1 = checked({from.x + k * d1.x, from.y + k * d1.y});
            const OutlinePoint c2 = checked({to.x - k * d2.x, to.y - k * d2.y});
            cubicTo(c1, c2, to);
            from = to;
        }
        // cubicTo has marked the segment as a cubic; without this reset, an S after an arc would
        // reflect a control point of the arc's approximation.
        previous_ = Previous::Other;
    }

    // One round of a command: its first arguments after the letter, or the
    // next ones of an implicit repeat.
    void run(char command, bool first) {
        const bool relative = command >= 'a' && command <= 'z';
        switch (command) {
        case 'M':
        case 'm':
            if (first) {
                const OutlinePoint p = point(relative);
                add(PieceKind::Move, {p});
                subpathStart_ = p;
                previous_ = Previous::Other;
                // The pairs after the first are lines, in a run of their own.
                startGroup();
                return;
            }
            // Further pairs of m stay relative, each counting from the point before it.
            lineTo(point(relative));
            return;
        case 'L':
        case 'l':
            lineTo(point(relative));
            return;
        case 'H':
        case 'h': {
            const double x = number();
            lineTo(checked({relative ? pen_.x + x : x, pen_.y}));
            return;
        }
        case 'V':
        case 'v': {
            const double y = number();
            lineTo(checked({pen_.x, relative ? pen_.y + y : y}));
            return;
        }
        case 'C':
        case 'c': {
            // Read into named values one by one, since the order in which C++ evaluates function
            // arguments is not fixed.
            const OutlinePoint c1 = point(relative);
            const OutlinePoint c2 = point(relative);
            const OutlinePoint p = point(relative);
            cubicTo(c1, c2, p);
            return;
        }
        case 'S':
        case 's': {
            const OutlinePoint c1 = reflected(Previous::Cubic);
            const OutlinePoint c2 = point(relative);
            const OutlinePoint p = point(relative);
            cubicTo(c1, c2, p);
            return;
        }
        case 'Q':
        case 'q': {
            const OutlinePoint q = point(relative);
            const OutlinePoint p = point(relative);
            quadraticTo(q, p);
            return;
        }
        case 'T':
        case 't': {
            // In a chain of T commands this reflects a control that was itself reflected, as
            // quadraticTo stores each one.
            const OutlinePoint q = reflected(Previous::Quadratic);
            quadraticTo(q, point(relative));
            return;
        }
        case 'A':
        case 'a': {
            const double rx = number();
            const double ry = number();
            const double rotation = number();
            const bool large = flag();
            const bool sweep = flag();
            arcTo(rx, ry, rotation, large, sweep, point(relative));
            return;
        }
        default: // Z, z
            // The closing line is added only when the pen is elsewhere: "M0 0L10 0L10 10Z" gains a
            // line to (0, 0), while a path already back at its start gains nothing.
            if (!(pen_ == subpathStart_)) lineTo(subpathStart_);
            pen_ = subpathStart_;
            previous_ = Previous::Other;
            return;
        }
    }
};

} // namespace

std::vector<OutlinePiece> parsePathData(std::string_view data) {
    return PathParser(data).parse();
}

// Tries whole numbers first, then thousandths put together from integers, and leaves the rest to
// the fixed notation of std::to_chars. Nothing is written after the last digit that counts, so 12
// gives "12" and 1.25 gives "1.25".
void appendSvgNumber(std::string& out, double value) {
    // Room for every finite double in fixed notation with three decimals.
    char text[TextForFixedNumbers];
    // The bound keeps the value well within the range of long long for the cast.
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15) {
        // A whole number; -0 is written as 0.
        const char* end =
            std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr;
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
    // Thousandths whose product is clearly away from a half: the nearest
    // whole number of them is the one the exact value rounds to (the
    // product's rounding error is far below the margin), written as its
    // digits with the point put in, as the fixed notation would write them.
    const double thousandths = value * 1000;
    if (std::fabs(thousandths) < 1e15) {
        const double nearest = std::nearbyint(thousandths);
        if (std::fabs(thousandths - nearest) <= 0.4) {
            const auto count = static_cast<long long>(std::fabs(nearest));
            char* at = text;
            if (value < 0) *at++ = '-';
            at = std::to_chars(at, text + sizeof text, count / 1000).ptr;
            if (long long part = count % 1000; part != 0) {
                *at++ = '.';
                // Stops when nothing is left, which drops trailing zeros but keeps leading ones:
                // 50 thousandths are written as "05" and then cut to ".05" by ending after the 5.
                for (long long unit = 100; part != 0; unit /= 10) {
                    *at++ = static_cast<char>('0' + part / unit);
                    part %= unit;
                }
            }
            out.append(text, static_cast<std::size_t>(at - text));
            return;
        }
    }
    // Reached by values near half a thousandth, such as 0.0625 with its 62.5 thousandths, and by
    // very large ones.
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    while (end != text && end[-1] == '0') --end;
    // Stripping zeros stops at the point, so the zeros of the whole part are kept; a point left at
    // the end goes too.
    if (end != text && end[-1] == '.') --end;
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string svgNumber(double value) {
    std::string out;
    appendSvgNumber(out, value);
    return out;
}

// Writes absolute coordinates only, with one letter for all points of a piece: two line points
// give "L 10 0 10 10". The flip is applied before dy is added. For parsePathData to read the
// result, the first piece must be a move.
void appendPathData(std::string& out, const std::vector<OutlinePiece>& pieces,
                    const PathPlacement& placement) {
    bool first = true;
    for (const OutlinePiece& piece : pieces) {
        if (!first) out += ' ';
        first = false;
        out += piece.kind == PieceKind::Move ? 'M' : piece.kind == PieceKind::Lines ? 'L' : 'C';
        for (const OutlinePoint& point : piece.points) {
            const double y = placement.flip ? placement.flipAbout - point.y : point.y;
            out += ' ';
            appendSvgNumber(out, point.x + placement.dx);
            out += ' ';
            appendSvgNumber(out, y + placement.dy);
        }
    }
}

std::string pathData(const std::vector<OutlinePiece>& pieces, const PathPlacement& placement) {
    std::string out;
    appendPathData(out, pieces, placement);
    return out;
}

} // namespace fonted::font
