#pragma once
// The input of the glyph target, shared with the seed writer:
//   byte 0        record number (mod 125)
//   byte 1        bit 0: renderSuppressed; bit 1: the byte count as it
//                 comes, any 16-bit value (else taken mod 251)
//   4 x 5 bytes   xOffset, yOffset, mirrorX, mirrorY: a kind byte, then four
//                 value bytes (little end first); kind mod 4:
//                   0  0
//                   1  the low 16 bits as a signed number, halved
//                   2  the 32 bits as a float, as they are (infinities, NaN,
//                      huge and tiny values)
//                   3  the 32 bits as a signed whole number
//   then slots    0, 1, 2, ... of the record: a byte below 255 is that value;
//                 255 is followed by two bytes, a signed 16-bit value (little
//                 end first). Slots past the end of the input are 0.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "glyph/GlyphDecoding.h"

namespace fonted::fuzz {

struct GlyphInput {
    int record = 0;
    bool renderSuppressed = false;
    bool rawByteCount = false;
    PendingTransform transform;
    GlyphRecord slots{};
};

class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return value;
    }
    bool empty() const { return next_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

inline float readTransformValue(InputReader& in) {
    const int kind = in.byte() % 4;
    const std::uint32_t bits = in.word();
    switch (kind) {
    case 1:
        return static_cast<float>(static_cast<std::int16_t>(bits & 0xFFFF)) / 2.0f;
    case 2:
        return std::bit_cast<float>(bits);
    case 3:
        return static_cast<float>(static_cast<std::int32_t>(bits));
    default:
        return 0.0f;
    }
}

inline GlyphInput readGlyphInput(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    GlyphInput input;
    input.record = in.byte() % GlyphCount;
    const std::uint8_t flags = in.byte();
    input.renderSuppressed = (flags & 1) != 0;
    input.rawByteCount = (flags & 2) != 0;
    input.transform.xOffset = readTransformValue(in);
    input.transform.yOffset = readTransformValue(in);
    input.transform.mirrorX = readTransformValue(in);
    input.transform.mirrorY = readTransformValue(in);
    for (std::int16_t& slot : input.slots) {
        if (in.empty()) break;
        const std::uint8_t b = in.byte();
        if (b < 255) {
            slot = b;
        } else {
            const int low = in.byte();
            slot = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | in.byte() << 8));
        }
    }
    if (!input.rawByteCount)
        input.slots[0] =
            static_cast<std::int16_t>(((input.slots[0] % SlotCount) + SlotCount) % SlotCount);
    return input;
}

// The bytes readGlyphInput turns back into this input. Transform values are
// stored as kind 2 (the float's bits) when not 0.
inline std::vector<std::uint8_t> encodeGlyphInput(const GlyphInput& input, int slotCount) {
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(input.record));
    bytes.push_back(
        static_cast<std::uint8_t>((input.renderSuppressed ? 1 : 0) | (input.rawByteCount ? 2 : 0)));
    for (float value : {input.transform.xOffset, input.transform.yOffset, input.transform.mirrorX,
                        input.transform.mirrorY}) {
        bytes.push_back(value == 0.0f ? 0 : 2);
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    for (int s = 0; s < slotCount; ++s) {
        const std::int16_t value = input.slots[s];
        if (value >= 0 && value < 255) {
            bytes.push_back(static_cast<std::uint8_t>(value));
        } else {
            const auto bits = static_cast<std::uint16_t>(value);
            bytes.push_back(255);
            bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        }
    }
    return bytes;
}

} // namespace fonted::fuzz
