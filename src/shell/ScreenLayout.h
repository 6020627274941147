#pragma once
// The fixed parts of the editor's screen: ruler, row labels, drawing area and
// dot grid, the "Code =" banner and the two menus.
#include "console/Console.h"
#include "glyph/GlyphState.h"

namespace fonted {

void drawGridFrame(Console& console, const GridMapping& grid);
// The frame, then the banner for otherGlyph (which must be 0..124).
void drawCodeBanner(Console& console, const GlyphState& glyphs);
void drawMainMenu(Console& console);
void drawEditMenu(Console& console);

} // namespace fonted
