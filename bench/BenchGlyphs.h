#pragma once
// The glyphs and fonts the benchmarks work on, built in code.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "glyph/GlyphTable.h"

namespace fonted::bench {

// Byte count = number of bytes; the bytes go into slots 1 on.
inline void putGlyph(GlyphRecord& record, const std::vector<int>& bytes) {
    record.fill(0);
    record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
}

// The two curves of the heaviest glyph: 11 segments each from (250, 248), the
// points swinging across the whole grid.
inline std::vector<int> heaviestCurveBytes() {
    std::vector<int> bytes;
    for (int curve = 0; curve < 2; ++curve) {
        bytes.push_back(64 + 11);
        for (int segment = 0; segment < 11; ++segment) {
            const bool down = (segment + curve) % 2 == 0;
            bytes.insert(bytes.end(), {250, down ? 0 : 255});                        // P1
            bytes.insert(bytes.end(), {0, down ? 255 : 0});                          // P2
            bytes.insert(bytes.end(), {segment % 2 == 0 ? 250 : 0, down ? 255 : 0}); // P3
        }
    }
    return bytes;
}

// The heaviest glyph that is still decoded and drawn in full: 202 bytes, the
// x byte of its last point in slot 200 and the end byte in slot 202. After
// the width and the move, a polyline of 31 points and two curves of 11
// segments read 97 more points, as many as 197 bytes can carry in three
// commands. The points swing across the whole grid, so every segment and
// curve is as long as the grid allows on the screen (x up to 250).
inline std::vector<int> heaviestGlyph() {
    std::vector<int> bytes = {200, MoveCommand, 0, 0};
    bytes.push_back(32 + 31);
    for (int i = 1; i <= 31; ++i) {
        bytes.push_back(i % 2 == 1 ? 250 : 0);
        bytes.push_back((i * 8) % 256);
    }
    const std::vector<int> curves = heaviestCurveBytes();
    bytes.insert(bytes.end(), curves.begin(), curves.end());
    bytes.push_back(EndCommand);
    return bytes;
}

// The heaviest glyph's two curves alone, from the point its polyline ends at.
inline std::vector<int> heaviestCurvesGlyph() {
    std::vector<int> bytes = {200, MoveCommand, 250, 248};
    const std::vector<int> curves = heaviestCurveBytes();
    bytes.insert(bytes.end(), curves.begin(), curves.end());
    bytes.push_back(EndCommand);
    return bytes;
}

// The 22 segments of those curves in glyph units, x0..x3 then y0..y3.
inline std::vector<CurvePiece> heaviestCurves() {
    const std::vector<int> bytes = heaviestCurveBytes();
    std::vector<CurvePiece> segments;
    float x = 250, y = 248;
    std::size_t at = 0;
    for (int curve = 0; curve < 2; ++curve) {
        ++at; // the curve byte
        for (int segment = 0; segment < 11; ++segment, at += 6) {
            const auto v = [&](std::size_t k) { return static_cast<float>(bytes[at + k]); };
            segments.push_back({x, v(0), v(2), v(4), y, v(1), v(3), v(5)});
            x = v(4);
            y = v(5);
        }
    }
    return segments;
}

// The same commands as the heaviest glyph (a polyline of 31 points, two
// curves of 11 segments) with strokes of letter size: a dense script capital
// rather than the worst case.
inline std::vector<int> denseGlyph() {
    std::vector<int> bytes = {160, MoveCommand, 100, 40};
    bytes.push_back(32 + 31);
    for (int i = 1; i <= 31; ++i) {
        bytes.push_back(i % 2 == 1 ? 150 : 100);
        bytes.push_back(40 + i * 5);
    }
    for (int curve = 0; curve < 2; ++curve) {
        bytes.push_back(64 + 11);
        for (int segment = 0; segment < 11; ++segment) {
            const int y = curve == 0 ? 195 - segment * 15 : 30 + segment * 15;
            bytes.insert(bytes.end(), {160, y - 5, 100, y - 10, 130, y - 15});
        }
    }
    bytes.push_back(EndCommand);
    return bytes;
}

// A glyph that draws one point marker: the fixed part of every redraw
// (frame, grid, banner, listing, status line).
inline std::vector<int> markerOnlyGlyph() {
    return {100, MoveCommand, 0, 0, 32, EndCommand};
}

// A typical letter: an "S" of three curve segments with short straight
// terminals.
inline std::vector<int> letterS() {
    return {120,       MoveCommand, 105, 45,                                   // width, move
            33,        100,         60,                                        // top terminal
            67,        90,          40,  30,  40, 25,  75, 20,  110, 100, 110, // three segments
            100,       150,         100, 190, 30, 200, 15, 170, 33,  10,  185, // bottom terminal
            EndCommand};
}

// An "A" of two polylines.
inline std::vector<int> letterA() {
    return {120, MoveCommand, 10, 200, 34, 60, 40,  110,
            200, MoveCommand, 30, 140, 33, 90, 140, EndCommand};
}

// A glyph of the longest kind a font file holds: 250 bytes, width, move, any
// bytes, end byte last.
inline std::vector<int> longestGlyph(int index) {
    std::vector<int> bytes = {200, MoveCommand};
    for (int slot = 3; slot < MaxGlyphBytes; ++slot)
        bytes.push_back((slot * 37 + index * 11) % 256);
    bytes.push_back(EndCommand);
    return bytes;
}

} // namespace fonted::bench
