#pragma once
// The fixed parts of the editor's screen and where everything stands on it:
// the listing on the left, the ruler, row labels and dot grid of the drawing
// on the right, the status line, the "Code =" banner, the prompts and the
// two menus at the bottom. Rows and columns count from 1.
#include "console/Console.h"
#include "view/GridMapping.h"

namespace fonted {

// The listing: cells of eight bytes to a row from row 1, column 1; its area
// is cleared up to column ListingTabColumn on rows 1 to ListingRows.
inline constexpr int ListingRows = 23;
inline constexpr int ListingTabColumn = 22;
inline constexpr int BytesPerListingRow = 8;

// Text row and column of the listing cell (two characters) of glyph byte n,
// n from 1; edit mode's cursor uses the same cells.
constexpr int listingCellRow(int byte) {
    return 1 + (byte - 1) / BytesPerListingRow;
}
constexpr int listingCellColumn(int byte) {
    return 3 * ((byte - 1) % BytesPerListingRow) + 1;
}

// The ruler "00123456789ABCDEF" on row 1 from column RulerColumn, the row
// labels under its first character.
inline constexpr int RulerColumn = 24;
// The renderer's "n= l=" and edit mode's "N= L=" status.
inline constexpr int StatusRow = 21;
inline constexpr int StatusColumn = 26;
// "Code = 65 (A)".
inline constexpr int BannerRow = 22;
inline constexpr int BannerColumn = 26;
// The shift prompt of edit mode: "X-OFFSET =" on row 22 from column 24, the
// number entered from column 32.
inline constexpr int OffsetPromptRow = 22;
inline constexpr int OffsetPromptColumn = 24;
inline constexpr int OffsetEntryColumn = 32;
// The menus, the code field and the file name prompts start on row 23.
inline constexpr int PromptRow = 23;
// The exit question and the file commands' messages.
inline constexpr int MessageRow = 10;
inline constexpr int ExitQuestionColumn = 10;
// The question F6 asks before replacing a file changed on disk, on the exit
// question's row from the column where its 33 characters stand centred.
inline constexpr int OverwriteQuestionColumn = 4;

void drawGridFrame(Console& console, const GridMapping& grid);
// The frame, then the banner "Code = ..." for record `glyph` (0..124).
void drawCodeBanner(Console& console, const GridMapping& grid, int glyph);
void drawMainMenu(Console& console);
void drawEditMenu(Console& console);

} // namespace fonted
