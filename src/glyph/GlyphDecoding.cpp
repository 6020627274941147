#include "glyph/GlyphDecoding.h"

#include <cstddef>
#include <cstdint>

#include "base/Rounding.h"
#include "glyph/GlyphCode.h"

namespace fonted {

namespace {

constexpr int LastSlot = SlotCount - 1; // 250

// A transformed coordinate as a slot holds it: rounded halves to even and
// limited to the 16-bit range, so that no offset can overflow a slot.
std::int16_t toSlot(float value) {
    return static_cast<std::int16_t>(roundClamped(value, INT16_MIN, INT16_MAX));
}

// Where the pass stands in the record and in what it returns.
struct Pass {
    GlyphRecord& record;
    const PendingTransform& transform;
    GlyphDecoding& out;
    int byteCount = 0; // L, slot 0 as the pass found it
    int slot = 2;      // next slot to read
};

void list(Pass& pass, std::int16_t value, CellRole role) {
    // Every cell is a slot read once, so the cells never run out; the check
    // only keeps a damaged state from writing past them.
    if (pass.out.cellCount < MaxListingCells)
        pass.out.cells[static_cast<std::size_t>(pass.out.cellCount++)] = ListingCell{value, role};
}

void storeCommand(Pass& pass, std::int16_t b) {
    // Every round reads at least one slot, so the command index stays below
    // the slot pointer and the list (one entry per slot) never fills.
    pass.out.commandList[static_cast<std::size_t>(pass.out.commandCount++)] = b;
}

// Reads the point whose x byte is at the slot pointer, applies the pending
// transform to it in the record, stores it and lists it. False when the point
// lies beyond the glyph (or beyond the last slot points are read from): then
// nothing is read and nothing moves.
bool readPoint(Pass& pass) {
    const int s = pass.slot;
    if (!pointFits(s, pass.byteCount)) return false;
    GlyphRecord& record = pass.record;
    const PendingTransform& transform = pass.transform;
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
    GlyphDecoding& out = pass.out;
    if (out.pointCount < PointListSize) {
        const auto i = static_cast<std::size_t>(out.pointCount);
        out.pointList.X[i] = record[s];
        out.pointList.Y[i] = record[s + 1];
        out.pointSlots[i] = static_cast<std::int16_t>(s);
    }
    pass.slot = s + 2;
    list(pass, record[s], CellRole::Coordinate);
    list(pass, record[s + 1], CellRole::Coordinate);
    ++out.pointCount;
    return true;
}

// The command walk after the width byte. Returns when the pass ends: at an
// end or stop byte, at a value no byte can hold, at a move that fails the
// length rule, or after slot 250.
void walkCommands(Pass& pass) {
    GlyphRecord& record = pass.record;
    while (pass.slot <= LastSlot) {
        const std::int16_t b = record[pass.slot];
        ++pass.slot;
        storeCommand(pass, b);

        switch (commandKind(b)) {
        case CommandKind::End:
            list(pass, b, CellRole::Marker);
            // The move in slot 2 passed the length rule, so L is at least 5
            // here and the fill stays within the record.
            for (int s = pass.byteCount + 1; s <= LastPointSlot; ++s) record[s] = EmptySlot;
            return;
        case CommandKind::NotAByte:
            return;
        case CommandKind::Move:
            list(pass, b, CellRole::Marker);
            readPoint(pass);
            if (moveFits(pass.slot, pass.byteCount)) continue;
            record[0] = 2;
            record[2] = EndCommand;
            return;
        case CommandKind::Stop:
            list(pass, b, CellRole::Command);
            return;
        default:
            list(pass, b, CellRole::Command);
            // Once a point cannot be read, none of the rest can.
            for (int n = pointsOf(b); n > 0 && readPoint(pass); --n) {
            }
        }
    }
}

} // namespace

void decodeGlyph(GlyphRecord& record, const PendingTransform& transform, GlyphDecoding& out) {
    out.cellCount = 0;
    out.pointCount = 0;
    out.commandCount = 0;
    out.pointList.X.fill(EmptySlot);
    out.pointList.Y.fill(EmptySlot);
    out.pointSlots.fill(EmptySlot);
    Pass pass{record, transform, out, record[0]};

    storeCommand(pass, record[1]);
    list(pass, record[1], CellRole::Marker);

    // A glyph that does not start with a move is empty.
    if (record[2] != MoveCommand) {
        record[2] = EndCommand;
    } else {
        walkCommands(pass);
    }
    out.byteCount = record[0];
    out.drawable = record[2] == MoveCommand;
}

GlyphDecoding decodeGlyph(GlyphRecord& record, const PendingTransform& transform) {
    GlyphDecoding out;
    decodeGlyph(record, transform, out);
    return out;
}

} // namespace fonted
