#pragma once
// The whole font in memory: 125 glyph records (codes 32 to 156) of 251 signed
// 16-bit slots. Slot 0 is the byte count L, slot 1 the width byte, slots 2 on
// the glyph code, ending in EndCommand at slot L in a well-formed glyph.
// The glyph code itself is read through GlyphCode.h. A point is two bytes, x
// then y, on a 256 x 256 grid, y growing downwards.
#include <array>
#include <cstdint>

namespace fonted {

inline constexpr int GlyphCount = 125;      // records 0..124, codes 32..156
inline constexpr int FileGlyphCount = 124;  // records 0..123 are stored in font files
inline constexpr int SlotCount = 251;       // slots 0..250
inline constexpr int MaxGlyphBytes = 250;
inline constexpr int FirstCode = 32;
inline constexpr int LastPointSlot = 200;   // points are read from x bytes up to here
inline constexpr std::int16_t EmptySlot = -1;
inline constexpr std::int16_t MoveCommand = 96;
inline constexpr std::int16_t EndCommand = 224;

using GlyphRecord = std::array<std::int16_t, SlotCount>;
using GlyphTable = std::array<GlyphRecord, GlyphCount>;

} // namespace fonted
