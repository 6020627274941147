/*
 * Reads the text record by record, joining continuation lines until the vertex count is met, and
 * turns the character pairs into pen moves and line runs. A record's place in the file decides its
 * code; the number in its first columns is only checked to be one. A malformed record ends the
 * whole import with an error, while surplus records are counted and reported in one note.
 */
#include "app/font/HersheyImport.h"

#include <cstddef>

#include "app/font/ToolFiles.h"

namespace fonted::font {

namespace {

constexpr int NumberColumns = 5;
constexpr int CountColumns = 3;
constexpr int HersheyCodes = 95; // the space to '~'
constexpr int Origin = HersheyOrigin;

// A cursor over the text that hands out one line at a time, without its line ending. The record
// loop and the joining of continuation lines share it, so the line number stays right across both.
struct Lines {
    std::string_view text;
    std::size_t next = 0;
    int number = 0; // of the line last taken

    bool done() const { return next >= text.size(); }
    std::string_view take() {
        const std::size_t end = text.find('\n', next);
        std::string_view line = text.substr(next, end == std::string_view::npos ? end : end - next);
        next = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        return line;
    }
};

// A right-aligned whole number in a fixed field; -1 when it is not one.
int fieldNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    // A field of nothing but spaces is no number. Nor is one with a space after its digits, which
    // the loop below turns down: "12 " gives -1, " 12" gives 12.
    if (i == field.size()) return -1;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

} // namespace

OutlineFont readHersheyFont(std::string_view text, const std::string& fileName,
                            std::vector<std::string>& notes) {
    OutlineFont font;
    font.unitsPerEm = HersheyUnitsPerEm;
    font.baseline = HersheyBaseline;
    font.emTop = HersheyEmTop;
    font.emBottom = HersheyEmBottom;
    Lines lines{text};
    int records = 0;
    while (!lines.done()) {
        std::string_view line = lines.take();
        if (line.find_first_not_of(' ') == std::string_view::npos) continue; // blank line
        // Kept before continuation lines are taken, so that an error names the line the record
        // starts on.
        const int firstLine = lines.number;
        auto broken = [&](const std::string& why) {
            return ToolError(fileName + ": line " + std::to_string(firstLine) +
                             ": broken glyph record: " + why);
        };
        if (line.size() < NumberColumns + CountColumns)
            throw broken("shorter than its number and count");
        if (fieldNumber(line.substr(0, NumberColumns)) < 0)
            throw broken("the number is not a number");
        const int count = fieldNumber(line.substr(NumberColumns, CountColumns));
        if (count < 1) throw broken("the vertex count is not a number of at least 1");

        // The pairs, joined over as many lines as the count needs.
        std::string pairs(line.substr(NumberColumns + CountColumns));
        // The count includes the margin pair: a count of 3 means 6 characters, the margins and two
        // more pairs.
        const std::size_t wanted = 2 * static_cast<std::size_t>(count);
        while (pairs.size() < wanted && !lines.done()) pairs += lines.take();
        if (pairs.size() < wanted) throw broken("the file ends inside the record");
        // Spaces after the last pair are not part of it.
        if (pairs.size() > wanted && pairs.find_first_not_of(' ', wanted) == std::string::npos)
            pairs.resize(wanted);
        if (pairs.size() > wanted) throw broken("more characters than its vertex count says");
        for (char c : pairs)
            if (c < ' ' || c > '~') throw broken("a character outside the coordinate range");

        ++records;
        // Surplus records have had their length and characters checked by now, and go on being
        // counted for the note at the end.
        if (records > HersheyCodes) continue;
        OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(records - 1)];
        glyph.present = true;
        const int left = pairs[0] - Origin;
        const int right = pairs[1] - Origin;
        // Margins 'M' and 'W' are -5 and 5, an advance of 10. A point at 'R' then gets x = 5, as
        // its x is measured from the left margin.
        glyph.advance = right - left;
        bool penDown = false;
        for (std::size_t i = 2; i < wanted; i += 2) {
            // The space is tested before the pair is read as a point, since it would otherwise
            // count as x = -50.
            if (pairs[i] == ' ') {
                if (pairs[i + 1] != 'R')
                    throw broken("a pair starting with a space is not the pen-up \" R\"");
                penDown = false;
                continue;
            }
            const OutlinePoint point{static_cast<double>(pairs[i] - Origin - left),
                                     static_cast<double>(pairs[i + 1] - Origin)};
            // The first point after the margins or a pen-up starts a stroke. A point alone between
            // pen-ups leaves a move with no line after it.
            if (!penDown) {
                glyph.pieces.push_back(OutlinePiece{PieceKind::Move, {point}});
                penDown = true;
            } else {
                // The last piece is the stroke's move or its line run. Only after the move is a
                // new run needed; later points join it.
                if (glyph.pieces.back().kind != PieceKind::Lines)
                    glyph.pieces.push_back(OutlinePiece{PieceKind::Lines, {}});
                glyph.pieces.back().points.push_back(point);
            }
        }
    }
    if (records == 0) throw ToolError(fileName + ": no glyph records");
    if (records > HersheyCodes) {
        const int left = records - HersheyCodes;
        notes.push_back(fileName + ": " + std::to_string(left) +
                        (left == 1 ? " glyph after the first 95 (codes 32 to 126) is"
                                   : " glyphs after the first 95 (codes 32 to 126) are") +
                        " not imported");
    }
    return font;
}

} // namespace fonted::font
