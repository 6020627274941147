#include "editor/ByteOperations.h"

#include "console/LineEntry.h"
#include "view/ScreenLayout.h"

namespace fonted {

bool insertByte(GlyphRecord& record, int editCursor) {
    const int count = record[0];
    // A glyph of 250 bytes fills its record.
    if (count >= MaxGlyphBytes) return false;
    record[0] = static_cast<std::int16_t>(count + 1);
    for (int i = count + 1; i > editCursor; --i) record[i] = record[i - 1];
    record[editCursor] = 0;
    return true;
}

bool deleteByte(GlyphRecord& record, int editCursor) {
    const int count = record[0];
    // Only a byte of the glyph can be deleted; with none the key does nothing.
    if (count < 1 || editCursor > count) return false;
    record[0] = static_cast<std::int16_t>(count - 1);
    for (int i = editCursor; i < count; ++i) record[i] = record[i + 1];
    record[count] = EmptySlot;
    return true;
}

float askOffset(Console& console, char axis) {
    moveCursor(console, OffsetPromptRow, OffsetPromptColumn);
    const char letter[1] = {axis};
    printText(console, std::string_view(letter, 1));
    printText(console, "-OFFSET =     ");
    moveCursor(console, KeepPosition, OffsetEntryColumn);
    return readNumber(console, "");
}

} // namespace fonted
