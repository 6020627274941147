#pragma once
// A picture of a whole font: every glyph that has bytes, drawn by the
// editor's own decoding pass and renderer (lines, curves and point markers in
// the editor's colours, on the editor's cyan grid area), in a cell labelled
// with its code and character in the editor's character set. Cells run in
// code order, 16 to a row, on white paper.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    int height = 0;
    std::vector<SpecimenCell> cells;
    std::vector<std::uint8_t> pixels;                     // colour indices, row by row, at scale 1
    std::array<std::uint32_t, SpecimenColours> palette{}; // 0xRRGGBB of each index
};

// The cells of the glyphs that have bytes, in code order.
std::vector<SpecimenCell> specimenCells(const GlyphTable& table);
Specimen drawSpecimen(const GlyphTable& table);

// The picture as a PNG, each pixel drawn as scale x scale pixels.
std::string specimenPng(const Specimen& specimen, int scale);

} // namespace fonted::font
