#pragma once
// Where an em lies on the 256 x 256 grid, the same for every font the font
// tool reads or writes and for the em lines of the glyph view: 128 grid units
// to the em, every glyph's origin on grid column 64 and the baseline on grid
// row 176. The grid therefore holds half
// an em left of the origin and almost one and a half right of it, and 1.375
// em above the baseline and 0.617 below it: room for the overhangs of
// italic and script letters, accents over capitals and long descenders.
// Importers put a source's em there; exporters take it back from there, so
// an import followed by an export keeps every size and place.
namespace fonted {

inline constexpr int GridUnitsPerEm = 128;
inline constexpr int OriginColumn = 64;
inline constexpr int BaselineRow = 176;
inline constexpr int GridLast = 255; // the last grid line, in x and in y

} // namespace fonted
