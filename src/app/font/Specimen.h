#pragma once
// A picture of a whole font: every glyph that has bytes, drawn by the
// editor's own decoding pass and renderer (lines, curves and point markers in
// the editor's colours, on the editor's cyan grid area), in a cell labelled
// with its code and character in the editor's character set. Cells run in
// code order, 16 to a row, on white paper. Under them, a few lines of text
// set in the font (a pangram in small letters, one in capitals, the digits)
// as a plotter would draw them: clean anti-aliased strokes with round ends,
// no point markers, the em 64 pixels, from one baseline to the next 1.5 em.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/font/outline/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

inline constexpr int SpecimenColumns = 16;
inline constexpr int SpecimenMargin = 8;
// The grid area: 256 units at half scale, rounded to pixels, so that grid
// unit 255 lands on the area's 129th row and column.
inline constexpr int SpecimenArea = 129;
inline constexpr int SpecimenLabelHeight = 8;
inline constexpr int SpecimenLabelGap = 2;
inline constexpr int SpecimenCellWidth = SpecimenArea + 8;
inline constexpr int SpecimenCellHeight = SpecimenLabelHeight + SpecimenLabelGap + SpecimenArea + 8;
inline constexpr int MaxSpecimenScale = 8;
// The lines of text: pixels to the em, from one baseline to the next, and
// the width of the pen, all at scale 1.
inline constexpr double SpecimenTextEm = 64;
inline constexpr double SpecimenLinePitch = 1.5 * SpecimenTextEm;
inline constexpr double SpecimenPenWidth = 1.5;
inline constexpr const char* SpecimenText[] = {"The quick brown fox jumps over the lazy dog.",
                                               "SPHINX OF BLACK QUARTZ, JUDGE MY VOW!",
                                               "0123456789"};
// Picture colours: the editor's 16 (0 shown as cyan, as on its screen) and paper.
inline constexpr int PaperColour = 16;
inline constexpr int SpecimenColours = PaperColour + 1;

struct SpecimenCell {
    int code = 0;
    // Top left of the label; the grid area starts SpecimenLabelHeight +
    // SpecimenLabelGap lower.
    int x = 0;
    int y = 0;
};

struct Specimen {
    int width = 0;
    int height = 0;      // the whole picture: the cells, then the lines of text
    int tableHeight = 0; // the cells' part
    std::vector<SpecimenCell> cells;
    std::vector<std::uint8_t> pixels; // colour indices of the cells' part, row by row, at scale 1
    std::array<std::uint32_t, SpecimenColours> palette{}; // 0xRRGGBB of each index
    // The lines of text as strokes, in pixels at scale 1 (y downwards).
    std::vector<OutlinePiece> text;
};

// The cells of the glyphs that have bytes, in code order.
std::vector<SpecimenCell> specimenCells(const GlyphTable& table);
Specimen drawSpecimen(const GlyphTable& table);

// The picture as a PNG of RGB colours: each pixel of the cells drawn as
// scale x scale pixels, the text drawn at that scale.
std::string specimenPng(const Specimen& specimen, int scale);

} // namespace fonted::font
