#pragma once
// A second, deliberately plain model of the decoding pass, the renderer and the
// curve flattening, written without regard to how the editor implements them.
// Given a record, the pending transform, the grid and the screen as it stands
// before the pass, it predicts the record after the pass, the PointList and
// CommandList entries the pass stores, the listing, the status line and every
// drawn pixel with its final colour. Tests run it side by side with the editor
// on random glyphs.
//
// The model keeps the screen as text cells (character and ink colour) plus the
// pixels drawn since each cell was last painted by text; `composeScreen` turns
// that into the 320 x 200 pixels the console would show.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/CharacterSet.h"
#include "console/Screen.h"
#include "glyph/GlyphDecoding.h"
#include "view/GridMapping.h"

namespace fonted::testing::reference {

inline constexpr int Rows = 25;
inline constexpr int Columns = 40;
inline constexpr int Width = 320;
inline constexpr int Height = 200;

struct Cell {
    char character = ' ';
    int ink = 0;
};

// The screen as text cells and the pixels drawn over them.
struct ModelScreen {
    std::array<Cell, Rows * Columns> cells{};
    std::array<std::int8_t, Width * Height> drawn; // colour, or -1 where text shows
    int row = 1;
    int column = 1;
    int colour = 1;
    int scrolls = 0; // times the screen has moved up

    ModelScreen() { drawn.fill(-1); }
    Cell& cell(int r, int c) { return cells[(r - 1) * Columns + (c - 1)]; }
    const Cell& cell(int r, int c) const { return cells[(r - 1) * Columns + (c - 1)]; }

    // The whole screen moves up one text row; row 25 becomes blank.
    void scroll() {
        std::copy(cells.begin() + Columns, cells.end(), cells.begin());
        std::fill(cells.end() - Columns, cells.end(), Cell{});
        std::copy(drawn.begin() + 8 * Width, drawn.end(), drawn.begin());
        std::fill(drawn.end() - 8 * Width, drawn.end(), std::int8_t{-1});
        ++scrolls;
    }
    void newLine() {
        if (row >= 24) {
            scroll();
            row = 24;
        } else {
            ++row;
        }
        column = 1;
    }
    void put(char ch) {
        cell(row, column) = Cell{ch, colour};
        for (int y = (row - 1) * 8; y < row * 8; ++y)
            for (int x = (column - 1) * 8; x < column * 8; ++x) drawn[y * Width + x] = -1;
        if (++column > Columns) newLine();
    }
    // One item: it starts on a new row when it does not fit in the rest of
    // this one. Gives the cell of its first character and the screen moves
    // made before it.
    std::array<int, 3> print(const std::string& item) {
        if ((column - 1) + static_cast<int>(item.size()) > Columns) newLine();
        const std::array<int, 3> at{row, column, scrolls};
        for (char ch : item) put(ch);
        return at;
    }
    void moveTo(int r, int c) {
        row = r;
        column = c;
    }
    void tabTo(int c) {
        if (column > c) newLine();
        while (column < c) put(' ');
    }
    void pixel(long long x, long long y, int c) {
        if (x < 0 || y < 0 || x >= Width || y >= Height) return;
        drawn[static_cast<std::size_t>(y * Width + x)] = static_cast<std::int8_t>(c);
    }
};

// The pixels the console would show for the model screen.
inline Screen composeScreen(const ModelScreen& model) {
    Screen screen; // all colour 0, as blank cells are
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            const Cell& cell = model.cell(r, c);
            if (cell.character == ' ') continue;
            const auto& shape = characterSet[static_cast<unsigned char>(cell.character)];
            for (int dy = 0; dy < 8; ++dy) {
                std::uint8_t* pixel = &screen.at((c - 1) * 8, (r - 1) * 8 + dy);
                for (int dx = 0; dx < 8; ++dx)
                    pixel[dx] =
                        (shape[dy] & (0x80 >> dx)) ? static_cast<std::uint8_t>(cell.ink) : 0;
            }
        }
    for (int i = 0; i < Width * Height; ++i)
        if (model.drawn[i] >= 0) screen.pixels[i] = static_cast<std::uint8_t>(model.drawn[i]);
    return screen;
}

// A real rounded halves to even and kept within a slot's range.
inline std::int16_t toSlot(float value) {
    const float r = std::nearbyint(value);
    if (r <= -32768.0f) return -32768;
    if (r >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(r);
}

inline std::string hexDigits(int value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    unsigned v = static_cast<unsigned>(value) & 0xFFFFu;
    do {
        text.insert(text.begin(), digits[v % 16]);
        v /= 16;
    } while (v != 0);
    return text;
}

// Text of a listing cell: two digits for 0..255, more above, "FF" below 0.
inline std::string cellText(int value) {
    if (value < 0) return "FF";
    std::string text = hexDigits(value);
    if (value < 16) text.insert(text.begin(), '0');
    return text;
}

// A number as the console prints it: sign position, digits, one space.
inline std::string numberText(long long value) {
    std::string text(1, value < 0 ? '-' : ' ');
    text += std::to_string(value < 0 ? -value : value);
    text += ' ';
    return text;
}

struct ListedCell {
    int slot;  // the slot it shows
    int value; // the value listed
    std::string text;
    int colour;
    int row, column; // where its first character was printed
    int scrolls;     // screen moves before it was printed
};

struct Chord {
    float x0, y0, x3, y3; // glyph units
};

struct Prediction {
    GlyphRecord record{};
    std::array<std::int16_t, PointListSize> X{};
    std::array<std::int16_t, PointListSize> Y{};
    std::vector<std::int16_t> commands; // CommandList entries stored, from entry 0
    std::vector<ListedCell> listing;
    std::string status; // the last status line written, "" for none
    int statusLines = 0;
    std::vector<Chord> chords; // every chord of every curve segment, in drawing order
    const char* ending = "";   // why the decoding pass stopped
    int fullStackChords = 0;   // pieces drawn as chords because the stack was full
    ModelScreen afterDecode;
    ModelScreen afterRender;
};

class Model {
  public:
    Model(const GlyphRecord& record, const PendingTransform& transform, const GridMapping& grid,
          bool renderSuppressed, const ModelScreen& before)
        : t_(transform), grid_(grid) {
        out_.record = record;
        screen_ = before;
        decode();
        out_.afterDecode = screen_;
        if (!renderSuppressed) render();
        out_.afterRender = screen_;
    }
    Prediction take() && { return std::move(out_); }

  private:
    Prediction out_;
    PendingTransform t_;
    GridMapping grid_;
    ModelScreen screen_;
    int listed_ = 0; // cells on the current listing row
    int slotPointer_ = 2;
    int pointIndex_ = 0;
    int p_ = 0; // pen index of the renderer

    std::int16_t& slot(int s) { return out_.record[static_cast<std::size_t>(s)]; }

    void list(int s, int value, int colour) {
        screen_.colour = colour;
        if (listed_ == 8) {
            listed_ = 0;
            screen_.newLine();
        }
        const std::string text = cellText(value);
        const std::array<int, 3> at = screen_.print(text);
        out_.listing.push_back({s, value, text, colour, at[0], at[1], at[2]});
        if (++listed_ < 8) screen_.print(" ");
        screen_.colour = 1;
    }

    void readPoint(int L) {
        const int s = slotPointer_;
        if (s > L || s > 200) return;
        if (slot(s) >= 0) slot(s) = toSlot(t_.xOffset + static_cast<float>(slot(s)));
        if (slot(s + 1) >= 0) slot(s + 1) = toSlot(t_.yOffset + static_cast<float>(slot(s + 1)));
        if (t_.mirrorX > 0) slot(s) = toSlot(t_.mirrorX - static_cast<float>(slot(s)));
        if (t_.mirrorY > 0) slot(s + 1) = toSlot(t_.mirrorY - static_cast<float>(slot(s + 1)));
        out_.X[static_cast<std::size_t>(pointIndex_)] = slot(s);
        out_.Y[static_cast<std::size_t>(pointIndex_)] = slot(s + 1);
        slotPointer_ = s + 2;
        list(s, slot(s), 1);
        list(s + 1, slot(s + 1), 1);
        ++pointIndex_;
    }

    void decode() {
        const int L = slot(0);
        // Clear columns 1 to 23 of rows 1 to 23.
        screen_.moveTo(1, 1);
        for (int i = 0; i < 23; ++i) {
            screen_.tabTo(22);
            screen_.print("  ");
        }
        screen_.moveTo(1, 1);
        listed_ = 0;
        out_.X.fill(-1);
        out_.Y.fill(-1);
        slotPointer_ = 2;
        pointIndex_ = 0;
        out_.commands.push_back(slot(1));
        list(1, slot(1), 14);
        if (slot(2) != MoveCommand) {
            slot(2) = EndCommand;
            out_.ending = "slot 2 not a move";
            return;
        }
        for (;;) {
            if (slotPointer_ > 250) { // no end value within the record
                out_.ending = "past slot 250";
                return;
            }
            const int b = slot(slotPointer_);
            const int at = slotPointer_;
            ++slotPointer_;
            out_.commands.push_back(static_cast<std::int16_t>(b));
            if (b == EndCommand) {
                list(at, b, 14);
                for (int s = std::max(L + 1, 1); s <= 200; ++s) slot(s) = EmptySlot;
                out_.ending = "end byte";
                return;
            }
            if (b < 0 || b > 255) {
                out_.ending = "value outside 0 to 255";
                return;
            }
            if (b == MoveCommand) {
                list(at, b, 14);
                readPoint(L);
                if (L >= slotPointer_ && slotPointer_ < 200) continue;
                slot(0) = 2;
                slot(2) = EndCommand;
                out_.ending = "length rule";
                return;
            }
            list(at, b, 8);
            if (b == 0) {
                out_.ending = "zero";
                return;
            }
            const int n = b <= 64 ? b - 32 : 3 * (b - 64);
            for (int i = 0; i < n; ++i) readPoint(L);
        }
    }

    // ---- drawing ----

    float pointX(int i) const { return i >= 0 && i < PointListSize ? out_.X[i] : -1.0f; }
    float pointY(int i) const { return i >= 0 && i < PointListSize ? out_.Y[i] : -1.0f; }
    long long pixelX(float x) const {
        return static_cast<long long>(std::nearbyint(grid_.gridScaleX * x + grid_.gridOriginX));
    }
    long long pixelY(float y) const {
        return static_cast<long long>(std::nearbyint(grid_.gridScaleY * y + grid_.gridOriginY));
    }

    // Bresenham over all octants, both end points set; pixels off the screen
    // are not set.
    void line(float gx1, float gy1, float gx2, float gy2) {
        long long x = pixelX(gx1), y = pixelY(gy1);
        const long long x2 = pixelX(gx2), y2 = pixelY(gy2);
        if ((x < 0 && x2 < 0) || (y < 0 && y2 < 0) || (x >= Width && x2 >= Width) ||
            (y >= Height && y2 >= Height))
            return; // wholly beside the screen
        const long long dx = std::llabs(x2 - x), dy = -std::llabs(y2 - y);
        const long long sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
        long long err = dx + dy;
        for (;;) {
            screen_.pixel(x, y, LineColourValue);
            if (x == x2 && y == y2) break;
            // Once past the far edge in its own direction the line never comes back.
            if ((sx > 0 && x >= Width) || (sx < 0 && x < 0) || (sy > 0 && y >= Height) ||
                (sy < 0 && y < 0))
                break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

    void marker(int i) {
        const long long cx = pixelX(pointX(i)), cy = pixelY(pointY(i));
        screen_.pixel(cx - 1, cy, MarkerColourValue);
        screen_.pixel(cx + 1, cy, MarkerColourValue);
        screen_.pixel(cx, cy - 1, MarkerColourValue);
        screen_.pixel(cx, cy + 1, MarkerColourValue);
    }

    static constexpr int LineColourValue = 6;
    static constexpr int MarkerColourValue = 14;

    static float flatness(const float x[4], const float y[4]) {
        float s = std::fabs(x[1] - x[2]);
        s += std::fabs(x[0] - x[1]);
        s += std::fabs(x[2] - x[3]);
        s += std::fabs(y[0] - y[1]);
        s += std::fabs(y[1] - y[2]);
        s += std::fabs(y[2] - y[3]);
        return s;
    }

    // De Casteljau at t = 1/2 on an explicit stack of 12 pending pieces,
    // the second half first; the first half is stored rounded.
    void curve(const float px[4], const float py[4]) {
        std::int16_t sx[51];
        std::int16_t sy[51];
        float x[4] = {px[0], px[1], px[2], px[3]};
        float y[4] = {py[0], py[1], py[2], py[3]};
        int n = 0;
        for (;;) {
            if (flatness(x, y) > 12 && n < 12) {
                const int k = 4 * n;
                sx[k] = toSlot(x[0]);
                sy[k] = toSlot(y[0]);
                sx[k + 1] = toSlot((x[1] + x[0]) / 2);
                sy[k + 1] = toSlot((y[1] + y[0]) / 2);
                const float mx = (x[2] + x[1]) / 2;
                const float my = (y[2] + y[1]) / 2;
                sx[k + 2] = toSlot((mx + sx[k + 1]) / 2);
                sy[k + 2] = toSlot((my + sy[k + 1]) / 2);
                x[2] = (x[3] + x[2]) / 2;
                y[2] = (y[3] + y[2]) / 2;
                x[1] = (x[2] + mx) / 2;
                y[1] = (y[2] + my) / 2;
                x[0] = (x[1] + sx[k + 2]) / 2;
                y[0] = (y[1] + sy[k + 2]) / 2;
                sx[k + 3] = toSlot(x[0]);
                sy[k + 3] = toSlot(y[0]);
                ++n;
                continue;
            }
            if (n == 12 && flatness(x, y) > 12) ++out_.fullStackChords;
            out_.chords.push_back({x[0], y[0], x[3], y[3]});
            line(x[0], y[0], x[3], y[3]);
            if (--n < 0) return;
            const int k = 4 * n;
            for (int i = 0; i < 4; ++i) {
                x[i] = sx[k + i];
                y[i] = sy[k + i];
            }
        }
    }

    void status(int L) {
        screen_.moveTo(21, 26);
        const std::string parts[] = {"n=", numberText(p_), " l=", numberText(L), "    "};
        std::string text;
        for (const std::string& part : parts) {
            screen_.print(part);
            text += part;
        }
        screen_.newLine();
        out_.status = text;
        ++out_.statusLines;
    }

    void render() {
        if (slot(2) != MoveCommand) return;
        const int L = slot(0);
        p_ = 0;
        for (std::size_t index = 1; index < out_.commands.size(); ++index) {
            const int b = out_.commands[index];
            if (b == EndCommand || b < 32 || b > 255) return;
            if (b == MoveCommand) {
                ++p_;
                continue;
            }
            status(L);
            if (L < p_) return;
            if (b <= 64) {
                for (int i = 0; i < b - 32; ++i) {
                    marker(p_ - 1);
                    line(pointX(p_ - 1), pointY(p_ - 1), pointX(p_), pointY(p_));
                    ++p_;
                }
                marker(p_ - 1);
            } else {
                for (int j = 0; j < b - 64; ++j) {
                    marker(p_ - 1);
                    const float cx[4] = {pointX(p_ - 1), pointX(p_), pointX(p_ + 1),
                                         pointX(p_ + 2)};
                    const float cy[4] = {pointY(p_ - 1), pointY(p_), pointY(p_ + 1),
                                         pointY(p_ + 2)};
                    curve(cx, cy);
                    for (int i = 0; i < 3; ++i) {
                        ++p_;
                        marker(p_ - 1);
                    }
                }
                marker(p_ - 1);
            }
        }
    }
};

inline Prediction predict(const GlyphRecord& record, const PendingTransform& transform,
                          const GridMapping& grid, bool renderSuppressed,
                          const ModelScreen& before) {
    return Model(record, transform, grid, renderSuppressed, before).take();
}

} // namespace fonted::testing::reference
