// The runner on pointer tokens against the runner on the keys those tokens
// stand for: for random glyphs and random drags, clicks and turns of the
// wheel, on the screen and on the glyph view, with Shift and without, the
// screen, the state and the saved font are the same. The keys are
// worked out here from the rules of the pointer alone, with a reading of the
// glyph code and a walk along lines of this test's own. The keys of each
// action are given with a number of the action's own, as one pointer action's
// keys are, so that the undo history, which takes them together, is the same
// too, before and after undoing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;

constexpr int RecordA = 33; // code 65, the glyph the runs start on

struct Point {
    int slot; // of its x byte
    int x, y;
    bool marked = false; // the drawing puts a marker on it
};

// The points a drawing of the record reads, in order: after the width byte
// and the move in byte 2, each command takes its points from the bytes that
// follow while their x byte lies within the byte count and at or before byte
// 200. The walk ends at an end byte, a 0 or a value that is no byte. The
// drawing marks the pen and the points of each polyline, mark and curve up
// to the first byte below 33 (other than 32) or end byte, or a command that
// starts past the byte count: a move's point alone, or a point after that,
// has no marker.
std::vector<Point> pointsOf(const GlyphRecord& record) {
    std::vector<Point> points;
    const int count = record[0];
    if (record[2] != 96) return points;
    int slot = 2;
    bool reading = true;
    bool drawing = true;
    int pen = 0; // points the drawing has gone through
    std::vector<bool> marked;
    const auto mark = [&](int from, int to) {
        if (static_cast<int>(marked.size()) <= to) marked.resize(static_cast<std::size_t>(to) + 1);
        for (int i = from; i <= to; ++i) marked[static_cast<std::size_t>(i)] = true;
    };
    while (slot <= 250) {
        const int b = record[static_cast<std::size_t>(slot++)];
        if (b < 0 || b > 255 || b == 224 || b == 0) break;
        int n = 0;
        if (b == 96) {
            n = 1;
        } else if (b >= 33 && b <= 64) {
            n = b - 32;
        } else if (b >= 65) {
            n = 3 * (b - 64);
        }
        if (b < 32) {
            drawing = false;
        } else if (b == 96) {
            ++pen;
        } else if (drawing && count < pen) {
            drawing = false;
        } else if (drawing) {
            mark(pen - 1, pen - 1 + n);
            pen += n;
        }
        for (; n > 0 && reading; --n) {
            if (slot > count || slot > 200) {
                reading = false;
                break;
            }
            points.push_back({slot, record[static_cast<std::size_t>(slot)],
                              record[static_cast<std::size_t>(slot + 1)]});
            slot += 2;
        }
    }
    for (std::size_t i = 0; i < points.size() && i < marked.size(); ++i)
        points[i].marked = marked[i];
    return points;
}

// Those of the points both of whose bytes lie before the last byte and at or
// before byte 200.
std::vector<Point> takeablePoints(const GlyphRecord& record) {
    std::vector<Point> takeable;
    for (const Point& p : pointsOf(record))
        if (p.slot + 1 < record[0] && p.slot + 1 <= 200) takeable.push_back(p);
    return takeable;
}

// Half a glyph unit to the pixel, halves rounded to the even pixel.
int halfToPixel(int origin, int value) {
    return origin + static_cast<int>(std::nearbyint(value / 2.0));
}

std::string hexKeys(int value) {
    const char* digits = "0123456789ABCDEF";
    return std::string(1, digits[value >> 4]) + " " + std::string(1, digits[value & 15]) + " ";
}

int clampGrid(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The state the keys of the next action depend on.
struct Seen {
    bool editMode = false;
    int cursor = 1;
    GlyphRecord record{};
};

// Where a pointer token acts: the screen's pixels (half a grid unit each,
// from (194, 8)) or the view's (one grid unit each, from (0, 0)).
struct Place {
    bool view = false;
    int width() const { return view ? 256 : 320; }
    int height() const { return view ? 256 : 200; }
    int gridX(int x) const { return clampGrid(view ? x : 2 * (x - 194)); }
    int gridY(int y) const { return clampGrid(view ? y : 2 * (y - 8)); }
    int pixelX(int gx) const { return view ? gx : halfToPixel(194, gx); }
    int pixelY(int gy) const { return view ? gy : halfToPixel(8, gy); }
    int reach() const { return view ? 6 : 3; }
    bool inGrid(int x, int y) const {
        if (view) return x >= 0 && x < 256 && y >= 0 && y < 256;
        return x >= 194 && y >= 8 && x <= 319 && y <= 135;
    }
};

// The keys of pointer actions, from the rules of the pointer.
class Prescription {
  public:
    explicit Prescription(const Seen& seen) : seen_(seen) {}

    std::string click(Place place, int x, int y) { return press(place, x, y, false); }

    std::string drag(Place place, int x1, int y1, int x2, int y2, bool alone) {
        std::string keys = press(place, x1, y1, alone);
        if (dragged_.empty()) return keys;
        int lastX = place.gridX(x1), lastY = place.gridY(y1);
        // The line from the first pixel to the second, one pixel at a time,
        // a step along an axis whenever the error term allows it (ties
        // included).
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
        int error = dx - dy;
        for (int x = x1, y = y1;;) {
            if (x >= 0 && x < place.width() && y >= 0 && y < place.height()) {
                const int gx = place.gridX(x), gy = place.gridY(y);
                if (gx != lastX || gy != lastY) {
                    lastX = gx;
                    lastY = gy;
                    for (const Point& p : dragged_)
                        keys += moveTo(p.slot) + hexKeys(gx) + hexKeys(gy);
                    keys += "R ";
                }
            }
            if (x == x2 && y == y2) break;
            const int twice = 2 * error;
            if (twice >= -dy) {
                error -= dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
        return keys;
    }

    std::string wheel(int steps) {
        if (seen_.editMode) return "";
        std::string keys;
        for (int i = 0; i < std::abs(steps); ++i) keys += steps > 0 ? "+ " : "- ";
        return keys;
    }

    // How many points the last press took, and how many takeable points
    // stand on the pressed one's grid point.
    std::size_t taken() const { return dragged_.size(); }
    std::size_t sharing() const { return sharing_; }

  private:
    static std::string moveTo(int byte) {
        std::string keys = "Home ";
        for (int i = 1; i < byte; ++i) keys += "Right ";
        return keys;
    }

    std::string press(Place place, int x, int y, bool alone) {
        dragged_.clear();
        sharing_ = 0;
        if (x < 0 || x >= place.width() || y < 0 || y >= place.height()) return "";
        const std::string first = seen_.editMode ? "" : "F4 ";
        const std::vector<Point> takeable = takeablePoints(seen_.record);
        for (auto p = takeable.rbegin(); p != takeable.rend(); ++p) {
            if (p->marked && std::abs(x - place.pixelX(p->x)) <= place.reach() &&
                std::abs(y - place.pixelY(p->y)) <= place.reach()) {
                // Every takeable point on the pressed one's grid point, in
                // the order of their bytes, or with Shift that one alone.
                for (const Point& q : takeable) {
                    if (q.x == p->x && q.y == p->y) ++sharing_;
                    if (alone ? q.slot == p->slot : q.x == p->x && q.y == p->y)
                        dragged_.push_back(q);
                }
                return first;
            }
        }
        const int last = std::min<int>(seen_.record[0], 200);
        for (int n = 1; n <= last && !place.view; ++n) {
            const int top = 8 * ((n - 1) / 8), left = 24 * ((n - 1) % 8);
            if (y >= top && y < top + 8 && x >= left && x < left + 16) return first + moveTo(n);
        }
        if (seen_.editMode && place.inGrid(x, y)) {
            for (const Point& p : takeable)
                if (seen_.cursor == p.slot || seen_.cursor == p.slot + 1)
                    return moveTo(p.slot) + hexKeys(place.gridX(x)) + hexKeys(place.gridY(y)) +
                           "R ";
        }
        return "";
    }

    Seen seen_;
    std::vector<Point> dragged_;
    std::size_t sharing_ = 0;
};

// A random glyph of commands: polylines, curves, moves, marks and now and
// then a stop for the drawing; points on the grid, often close together;
// sometimes cut short of its points, sometimes reaching past byte 200.
std::vector<int> randomGlyph(std::mt19937& random) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<int> bytes = {below(256), 96};
    const int cx = below(256), cy = below(256);
    auto coordinate = [&](int centre) { return std::clamp(centre + below(81) - 40, 0, 255); };
    bytes.insert(bytes.end(), {coordinate(cx), coordinate(cy)});
    std::vector<std::size_t> pointsAt = {2}; // where each point's x byte is
    const int target = below(4) == 0 ? 190 + below(30) : 8 + below(60);
    while (static_cast<int>(bytes.size()) < target) {
        const int kind = below(10);
        int points = 0;
        if (kind < 5) {
            points = 1 + below(6);
            bytes.push_back(32 + points);
        } else if (kind < 7) {
            bytes.push_back(64 + 1 + below(2));
            points = 3 * (bytes.back() - 64);
        } else if (kind == 7) {
            bytes.push_back(96);
            points = 1;
        } else if (kind == 8) {
            bytes.push_back(32);
        } else {
            bytes.push_back(1 + below(31));
        }
        for (int i = 0; i < points; ++i) {
            // Now and then a joint: a point on one put in before.
            if (below(3) == 0) {
                const std::size_t at =
                    pointsAt[static_cast<std::size_t>(below(static_cast<int>(pointsAt.size())))];
                const int x = bytes[at], y = bytes[at + 1];
                bytes.insert(bytes.end(), {x, y});
            } else {
                bytes.insert(bytes.end(), {coordinate(cx), coordinate(cy)});
            }
            pointsAt.push_back(bytes.size() - 2);
        }
    }
    if (below(3) != 0) bytes.push_back(224);
    if (bytes.size() > 250) bytes.resize(250);
    return bytes;
}

struct Action {
    std::string token;
    enum class Kind { Click, Drag, Wheel, Key } kind;
    int a = 0, b = 0, c = 0, d = 0;
    Place place{};
    bool alone = false;
};

// A random pointer action, on the screen or on the view: mostly presses on
// or near markers (takeable or not) and, on the screen, on listing cells,
// then anywhere; drags end anywhere, off the surface too, some with Shift.
Action randomAction(std::mt19937& random, const Seen& seen) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto between = [&](int low, int high) { return low + below(high - low + 1); };
    const Place place{below(3) == 0};
    const std::string prefix = place.view ? "View" : "";
    int x = between(0, place.width() - 1), y = between(0, place.height() - 1);
    const std::vector<Point> points = pointsOf(seen.record);
    const int where = below(10);
    if (where < 5 && !points.empty()) {
        const Point& p = points[static_cast<std::size_t>(below(static_cast<int>(points.size())))];
        const int reach = place.reach() + 1;
        x = place.pixelX(p.x) + between(-reach, reach);
        y = place.pixelY(p.y) + between(-reach, reach);
    } else if (where < 8 && !place.view) {
        const int n = between(1, std::max<int>(seen.record[0], 1) + 10);
        x = 24 * ((n - 1) % 8) + below(24);
        y = 8 * ((n - 1) / 8) + below(8);
    }
    auto clickAt = [&](int cx, int cy) {
        return Action{prefix + "Click:" + std::to_string(cx) + "," + std::to_string(cy),
                      Action::Kind::Click,
                      cx,
                      cy,
                      0,
                      0,
                      place};
    };
    // With the cursor on a point's byte, often a click in the grid.
    if (seen.editMode && seen.cursor > 2 && below(2) == 0) {
        if (place.view) return clickAt(between(-4, 260), between(-4, 260));
        return clickAt(between(190, 322), between(5, 138));
    }
    const int kind = below(12);
    if (kind < 6) {
        int x2 = below(3) == 0 ? between(-40, 360) : between(150, 330);
        int y2 = below(3) == 0 ? between(-40, 240) : between(0, 150);
        if (place.view) {
            x2 = below(3) == 0 ? between(-40, 300) : between(0, 255);
            y2 = below(3) == 0 ? between(-40, 300) : between(0, 255);
        }
        const bool alone = below(3) == 0;
        return {prefix + (alone ? "ShiftDrag:" : "Drag:") + std::to_string(x) + "," +
                    std::to_string(y) + "," + std::to_string(x2) + "," + std::to_string(y2),
                Action::Kind::Drag,
                x,
                y,
                x2,
                y2,
                place,
                alone};
    }
    if (kind < 10) return clickAt(x, y);
    if (kind == 10 && !seen.editMode) {
        const int steps = between(-2, 2);
        return {"Wheel:" + std::to_string(steps), Action::Kind::Wheel, steps};
    }
    // Keys between the actions: back to the main screen, or a redraw.
    return {seen.editMode ? (below(2) == 0 ? "Esc" : "R") : "Right", Action::Kind::Key};
}

Seen seenAfter(const EditorRun& run) {
    Seen seen;
    seen.editMode = run.editor->edit.active;
    seen.cursor = run.editor->edit.editCursor;
    seen.record =
        run.editor->document.glyphTable[static_cast<std::size_t>(run.editor->session.currentGlyph)];
    return seen;
}

// Keys alone, each with the number of the pointer action the test says it
// stands for (0 for a typed key), handed out as the runner hands out keys.
class NumberedKeys : public ScriptedPlatform {
  public:
    NumberedKeys() : ScriptedPlatform(std::vector<InputItem>{}) {}

    void add(const std::string& script, std::uint32_t action) {
        for (const KeyText key : keyScript(script)) keys_.push_back({key, action});
    }
    KeyText pollKey() override {
        if (next_ == keys_.size()) return KeyText{};
        last_ = keys_[next_].action;
        return keys_[next_++].key;
    }
    void waitForEvent(const Screen&) override {
        if (next_ == keys_.size()) throw KeysExhausted{};
    }
    std::uint32_t lastKeyAction() const override { return last_; }

  private:
    struct Numbered {
        KeyText key;
        std::uint32_t action;
    };
    std::vector<Numbered> keys_;
    std::size_t next_ = 0;
    std::uint32_t last_ = 0;
};

struct NumberedRun {
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    ReplayOutcome outcome;
};

NumberedRun runNumbered(NumberedKeys keys, const std::function<void(Editor&)>& prepare) {
    NumberedRun run;
    run.outcome = runReplay(*run.editor, keys, prepare);
    return run;
}

class PointerReplay : public ScratchDirectoryTest {};

TEST_F(PointerReplay, PointerTokensGiveTheScreenStateAndFileOfTheirKeys) {
    std::mt19937 random(14u);
    int movedPoints = 0, listingClicks = 0, editModeEntered = 0, pointsPlaced = 0;
    int longDrags = 0, viewMoves = 0, jointDrags = 0, aloneOnJoints = 0;
    for (int glyphCase = 0; glyphCase < 100; ++glyphCase) {
        const std::vector<int> bytes = randomGlyph(random);
        const auto prepare = [&](Editor& editor) {
            GlyphRecord& record = editor.document.glyphTable[RecordA];
            for (std::size_t i = 0; i < bytes.size(); ++i)
                record[i + 1] = static_cast<std::int16_t>(bytes[i]);
            record[0] = static_cast<std::int16_t>(bytes.size());
            // A font counts as loaded, so that F6 saves.
            editor.document.fontHeader.markLoaded();
        };
        const std::string start = "F1 \"65\" Enter ";
        std::string tokens = start, keys = start;
        NumberedKeys numbered;
        numbered.add(start, 0);
        std::string trace;
        for (int step = 0; step < 10; ++step) {
            const EditorRun sofar = runKeys(keys, prepare);
            const Seen seen = seenAfter(sofar);
            const Action action = randomAction(random, seen);
            Prescription prescription(seen);
            std::string given;
            switch (action.kind) {
            case Action::Kind::Click:
                given = prescription.click(action.place, action.a, action.b);
                break;
            case Action::Kind::Drag:
                given = prescription.drag(action.place, action.a, action.b, action.c, action.d,
                                          action.alone);
                if (prescription.taken() > 1 && given.find('R') != std::string::npos) ++jointDrags;
                if (action.alone && prescription.sharing() > 1 &&
                    given.find('R') != std::string::npos)
                    ++aloneOnJoints;
                break;
            case Action::Kind::Wheel:
                given = prescription.wheel(action.a);
                break;
            case Action::Kind::Key:
                given = action.token + " ";
                break;
            }
            if (given.find(" R ") != std::string::npos || given.starts_with("R ")) ++movedPoints;
            if (action.kind == Action::Kind::Click && given.find("Home") != std::string::npos)
                ++listingClicks;
            if (given.starts_with("F4")) ++editModeEntered;
            if (action.kind == Action::Kind::Click && given.ends_with("R ")) ++pointsPlaced;
            if (given.find(" R ") != given.rfind(" R ")) ++longDrags;
            if (action.place.view && given.find('R') != std::string::npos) ++viewMoves;
            tokens += action.token + " ";
            keys += given;
            numbered.add(given, action.kind == Action::Kind::Key ? 0 : step + 1);
            trace += action.token + " -> " + given + "\n";
        }
        // Both runs end by saving the font.
        const std::string save = (seenAfter(runKeys(keys, prepare)).editMode ? "Esc " : "") +
                                 std::string("F6 \"OUT\" Enter");
        const fs::path byPointer = dir / ("pointer" + std::to_string(glyphCase));
        const fs::path byKeys = dir / ("keys" + std::to_string(glyphCase));
        fs::create_directory(byPointer);
        fs::create_directory(byKeys);
        // The same after the actions, and after undoing the last three steps.
        const std::string undo = "Ctrl+Z Ctrl+Z Ctrl+Z ";
        for (const bool undone : {false, true}) {
            const EditorRun pointed = runKeys(tokens + (undone ? undo : ""), prepare);
            NumberedKeys given = numbered;
            if (undone) given.add(undo, 0);
            const NumberedRun typed = runNumbered(given, prepare);
            ASSERT_EQ(stateJson(*pointed.editor, pointed.outcome.ended),
                      stateJson(*typed.editor, typed.outcome.ended))
                << "glyph case " << glyphCase << (undone ? ", undone" : "") << "\n"
                << trace;
            ASSERT_EQ(pointed.screen().pixels, typed.editor->console.screen.pixels)
                << "glyph case " << glyphCase << (undone ? ", undone" : "") << "\n"
                << trace;
        }
        runKeys(tokens + save, prepare, byPointer.string());
        runKeys(keys + save, prepare, byKeys.string());
        const FileBytes saved = readBytes(byKeys / "OUT.FNT");
        ASSERT_FALSE(saved.empty());
        ASSERT_EQ(readBytes(byPointer / "OUT.FNT"), saved) << "glyph case " << glyphCase;
    }
    // The cases exercise what they are meant to.
    EXPECT_GT(movedPoints, 100);
    EXPECT_GT(listingClicks, 50);
    EXPECT_GT(editModeEntered, 50);
    EXPECT_GT(pointsPlaced, 20);
    EXPECT_GT(longDrags, 50); // drags of more than one move, one step each
    EXPECT_GT(viewMoves, 50);
    EXPECT_GT(jointDrags, 20);   // drags that moved several points together
    EXPECT_GT(aloneOnJoints, 5); // and with Shift, one of them
}

} // namespace
} // namespace fonted::testing
