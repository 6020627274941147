#include "glyph/GlyphDecoder.h"

#include <cstdint>

#include "console/Rounding.h"
#include "glyph/GlyphRenderer.h"

namespace fonted {

namespace {

constexpr int HighlightColour = 14; // width byte, move and end
constexpr int CommandColour = 8;    // every other byte in command position
constexpr int CoordinateColour = 1; // coordinate bytes; also the colour left behind

constexpr int ListingRows = 23;
constexpr int ListingTabColumn = 22;
constexpr int LastSlot = SlotCount - 1; // 250

// A transformed coordinate as a slot holds it: rounded halves to even and
// limited to the 16-bit range, so that no offset can overflow a slot.
std::int16_t toSlot(float value) {
    return static_cast<std::int16_t>(roundClamped(value, INT16_MIN, INT16_MAX));
}

// Where the pass stands in the record and in its two lists.
struct Pass {
    GlyphRecord& record;
    GlyphState& glyphs;
    Console& console;
    ListingState listing;
    int byteCount = 0; // L, slot 0 as the pass found it
    int slot = 2;      // next slot to read
    int command = 1;   // next CommandList entry
    int point = 0;     // next PointList entry
};

// Reads the point whose x byte is at the slot pointer, applies the pending
// transforms to it in the record, stores it in the PointList and lists it.
// False when the point lies beyond the glyph (or beyond the last slot points
// are read from): then nothing is read and nothing moves.
bool readPoint(Pass& pass) {
    const int s = pass.slot;
    if (s > pass.byteCount || s > LastPointSlot) return false;
    GlyphRecord& record = pass.record;
    const PendingTransform& transform = pass.glyphs.pendingTransform;
    // The offsets leave empty slots (negative values) alone; the mirrors
    // reflect whatever the slot holds.
    if (record[s] >= 0) record[s] = toSlot(transform.xOffset + static_cast<float>(record[s]));
    if (record[s + 1] >= 0)
        record[s + 1] = toSlot(transform.yOffset + static_cast<float>(record[s + 1]));
    if (transform.mirrorX > 0)
        record[s] = toSlot(transform.mirrorX - static_cast<float>(record[s]));
    if (transform.mirrorY > 0)
        record[s + 1] = toSlot(transform.mirrorY - static_cast<float>(record[s + 1]));

    // At most 99 points fit below slot 201, so the list never runs out; the
    // check only keeps a damaged state from writing past it.
    if (pass.point < PointListSize) {
        pass.glyphs.pointList.X[pass.point] = record[s];
        pass.glyphs.pointList.Y[pass.point] = record[s + 1];
    }
    pass.slot = s + 2;
    listByte(pass.console, pass.listing, record[s], CoordinateColour);
    listByte(pass.console, pass.listing, record[s + 1], CoordinateColour);
    ++pass.point;
    return true;
}

// Number of points a command byte other than move, end and stop takes.
int pointsOf(int command) {
    if (command <= 32) return 0;
    if (command <= 64) return command - 32;
    return 3 * (command - 64);
}

void clearListingArea(Console& console) {
    moveCursor(console, 1, 1);
    for (int row = 0; row < ListingRows; ++row) {
        tabTo(console, ListingTabColumn);
        printText(console, "  ");
    }
    moveCursor(console, 1, 1);
}

// The command walk after the width byte. Returns when the pass ends: at an
// end or stop byte, at a value no byte can hold, at a move that fails the
// length rule, or after slot 250.
void walkCommands(Pass& pass) {
    GlyphRecord& record = pass.record;
    CommandList& commands = pass.glyphs.commandList;
    // Every round reads at least one slot, so the command index stays below
    // the slot pointer and the list (one entry per slot) never fills.
    while (pass.slot <= LastSlot) {
        const std::int16_t b = record[pass.slot];
        ++pass.slot;
        commands[pass.command] = b;
        ++pass.command;

        if (b == EndCommand) {
            listByte(pass.console, pass.listing, b, HighlightColour);
            // The move in slot 2 passed the length rule, so L is at least 5
            // here and the fill stays within the record.
            for (int s = pass.byteCount + 1; s <= LastPointSlot; ++s) record[s] = EmptySlot;
            return;
        }
        if (b < 0 || b > 255) return;
        if (b == MoveCommand) {
            listByte(pass.console, pass.listing, b, HighlightColour);
            readPoint(pass);
            // The move's point and at least one more byte must lie within
            // the glyph, and below slot 200.
            if (pass.byteCount >= pass.slot && pass.slot < LastPointSlot) continue;
            record[0] = 2;
            record[2] = EndCommand;
            return;
        }
        listByte(pass.console, pass.listing, b, CommandColour);
        if (b == 0) return;
        // Once a point cannot be read, none of the rest can.
        for (int n = pointsOf(b); n > 0 && readPoint(pass); --n) {
        }
    }
}

} // namespace

ShortText cellText(std::int16_t value) {
    ShortText text;
    if (value < 0) {
        text.chars[0] = 'F';
        text.chars[1] = 'F';
        text.length = 2;
        return text;
    }
    if (value < 256) {
        // The usual byte: always two digits, the first "0" below 16.
        static constexpr char HexDigits[] = "0123456789ABCDEF";
        text.chars[0] = HexDigits[value >> 4];
        text.chars[1] = HexDigits[value & 15];
        text.length = 2;
        return text;
    }
    const ShortText digits = hexText(value);
    for (int i = 0; i < digits.length; ++i) text.chars[text.length++] = digits.chars[i];
    return text;
}

void listByte(Console& console, ListingState& listing, std::int16_t value, int colour) {
    setColour(console, colour);
    if (listing.position == 8) {
        listing.position = 0;
        newLine(console);
    }
    printText(console, cellText(value));
    ++listing.position;
    if (listing.position < 8) printText(console, " ");
    setColour(console, CoordinateColour);
}

void decodeGlyph(GlyphState& glyphs, Console& console) {
    GlyphRecord& record = glyphs.glyphTable[glyphs.currentGlyph];
    Pass pass{record, glyphs, console, ListingState{}, record[0]};

    clearListingArea(console);
    glyphs.pointList.X.fill(EmptySlot);
    glyphs.pointList.Y.fill(EmptySlot);

    glyphs.commandList[0] = record[1];
    listByte(console, pass.listing, record[1], HighlightColour);

    // A glyph that does not start with a move is empty.
    if (record[2] != MoveCommand) {
        record[2] = EndCommand;
    } else {
        walkCommands(pass);
    }

    glyphs.commandCount = pass.command;
    glyphs.pendingTransform = PendingTransform{};
}

void redrawGlyph(GlyphState& glyphs, Console& console) {
    decodeGlyph(glyphs, console);
    renderGlyph(glyphs, console);
}

} // namespace fonted
