#pragma once
// Whole-glyph operations of edit mode: inserting and deleting a byte at the
// cursor, and the offset prompt of the shift transforms.
#include <string_view>

#include "console/Console.h"
#include "glyph/GlyphTable.h"

namespace fonted {

// Each returns false, changing nothing, at the limits of the record: a glyph
// of 250 bytes for insertion; for deletion, a cursor past the glyph's last
// byte (so always for a glyph of no bytes).
bool insertByte(GlyphRecord& record, int editCursor);
bool deleteByte(GlyphRecord& record, int editCursor);

// Shows "X-OFFSET =" (or Y) at row 22 and reads a number.
float askOffset(Console& console, char axis);

} // namespace fonted
