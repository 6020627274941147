#pragma once
// Reads text back from the pixels of the screen: each cell is matched against
// the character set.
#include <string>

#include "console/Screen.h"

namespace fonted {

// The code of the character a cell shows: colour 0 wherever the character has
// no ink and one single other colour wherever it has ink. A cell all of colour
// 0 reads as a space (32); where several characters fit, codes 32 to 126 win,
// then the lowest code. -1 when no character fits. Row and column from 1.
int readCell(const Screen& screen, int row, int column);

// The whole screen as 25 lines of 40 characters in UTF-8, each ending in a
// line feed; characters outside 32 to 126 as their code page 437 Unicode
// equivalents, unreadable cells as U+FFFD.
std::string screenText(const Screen& screen);

// The text that `now` shows where `before` showed something else: on each
// row, the cells from the first to the last that differ between the two,
// read as screenText reads them but with unreadable cells as spaces (a
// drawing is not text), trimmed; the rows that read as more than spaces,
// top to bottom, joined by single spaces. Empty when no row has new text.
std::string changedText(const Screen& now, const Screen& before);

// One row (1..25) as plain text, for tests: unreadable cells as '?', codes
// outside 32..126 as '?'.
std::string rowText(const Screen& screen, int row);

} // namespace fonted
