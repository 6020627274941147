#pragma once
// Helpers for the byte editor's tests: runs that open a prepared glyph in edit
// mode, and what its listing cells, status line and drawing area show.
#include <string>
#include <vector>

#include "support/EditorHarness.h"

namespace fonted::testing {

// Record 33 is the glyph of code 65: chosen with F1, then edited with F4.
inline constexpr int Edited = 33;
inline const std::string OpenForEdit = "F1 6 5 Enter F4 ";

// Puts the bytes into record `index`, byte count = their number.
inline void putGlyph(Editor& editor, int index, const std::vector<int>& bytes) {
    GlyphRecord& record = editor.document.glyphTable[index];
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    record[0] = static_cast<std::int16_t>(bytes.size());
}

// Runs `keys` in edit mode on the glyph `bytes` (none: a never-written record).
inline EditorRun editGlyph(const std::vector<int>& bytes, const std::string& keys) {
    return runKeys(OpenForEdit + keys, [&](Editor& editor) {
        if (!bytes.empty()) putGlyph(editor, Edited, bytes);
    });
}

// The palette index of the ink of a text cell: the colour of its first
// non-zero pixel, 0 when the cell is blank.
inline int inkColour(const Screen& screen, int row, int column) {
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < column * 8; ++x)
            if (screen.at(x, y) != 0) return screen.at(x, y);
    return 0;
}

inline int cellRow(int byte) {
    return 1 + (byte - 1) / 8;
}
inline int cellColumn(int byte) {
    return 3 * ((byte - 1) % 8) + 1;
}

// The two characters of the listing cell of byte n, and their colour.
inline std::string cell(const EditorRun& run, int byte) {
    return run.row(cellRow(byte)).substr(cellColumn(byte) - 1, 2);
}
inline int cellColour(const EditorRun& run, int byte) {
    return inkColour(run.screen(), cellRow(byte), cellColumn(byte));
}

// The edit status from row 21, column 26, `length` characters.
inline std::string status(const EditorRun& run, std::size_t length) {
    return run.row(21).substr(25, length);
}

// Pixels of the drawing area other than the dots of the grid: 0 when no
// glyph is drawn.
inline int drawingInk(const EditorRun& run) {
    int ink = 0;
    for (int y = 8; y <= 136; ++y)
        for (int x = 192; x < 320; ++x) {
            const bool dot = (x - 194) % 8 == 0 && (y - 8) % 8 == 0 && y <= 128;
            if (run.pixel(x, y) != 0 && !(dot && run.pixel(x, y) == 1)) ++ink;
        }
    return ink;
}

inline std::vector<int> slots(EditorRun& run, int first, int last) {
    std::vector<int> values;
    for (int s = first; s <= last; ++s) values.push_back(run.record(Edited)[s]);
    return values;
}

// Repeats a key script token.
inline std::string times(int n, const std::string& key) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

} // namespace fonted::testing
