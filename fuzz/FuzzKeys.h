#pragma once
// How the editor target reads its input as keys, and the inverse that the
// seed writer uses to store key scripts in that form.
//
// Each input byte b is one key:
//   b < 250        KeyTable[b % KeyTableSize]: the keys that matter
//   250..252       the next byte is a raw character code (1..255; '/' is
//                  given as '\')
//   253..255       the next byte is a raw scan code of an extended key
// No key ever types '/', so no name typed at a prompt can reach a directory
// other than the editor's own working directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/Platform.h"

namespace fonted::fuzz {

inline constexpr KeyText character(char c) {
    return KeyText::character(static_cast<std::uint8_t>(c));
}
inline constexpr KeyText extended(int scanCode) {
    return KeyText::extended(static_cast<std::uint8_t>(scanCode));
}

inline constexpr KeyText KeyTable[] = {
    // Command loop and glyph choice.
    character('+'), character('-'), extended(ScanCode::F1), extended(ScanCode::F2),
    extended(ScanCode::F4), extended(ScanCode::F5), extended(ScanCode::F6), character(KeyCode::Esc),
    character('y'), character('Y'), character('n'), character(KeyCode::Enter),
    character(KeyCode::Backspace),
    // Digits: codes, offsets and hexadecimal bytes.
    character('0'), character('1'), character('2'), character('3'), character('4'), character('5'),
    character('6'), character('7'), character('8'), character('9'), character('A'), character('B'),
    character('C'), character('D'), character('E'), character('F'), character('a'), character('b'),
    character('c'), character('d'), character('e'), character('f'),
    // Edit mode.
    character('R'), extended(ScanCode::Home), extended(ScanCode::End), extended(ScanCode::Left),
    extended(ScanCode::Right), extended(ScanCode::Up), extended(ScanCode::Down),
    extended(ScanCode::CtrlLeft), extended(ScanCode::CtrlRight), extended(ScanCode::F7),
    extended(ScanCode::F8), extended(ScanCode::F9), extended(ScanCode::F10),
    // Keys that do nothing in most places, and the rest of the number and name
    // grammar.
    extended(ScanCode::F3), extended(ScanCode::PageUp), extended(ScanCode::PageDown),
    extended(ScanCode::Insert), extended(ScanCode::Delete), character(KeyCode::Tab), character(' '),
    character('.'), character('&'), character('H'), character('x'), character('r'), character('N'),
    character('Z'), character('~'), character('\\'),
    // Undo and redo.
    character(KeyCode::CtrlZ), character(KeyCode::CtrlY)};

inline constexpr std::size_t KeyTableSize = sizeof(KeyTable) / sizeof(KeyTable[0]);
inline constexpr std::uint8_t RawCharacter = 250;
inline constexpr std::uint8_t RawScanCode = 253;
// Keys taken from one input at most; the rest is ignored.
inline constexpr std::size_t MaxKeys = 2000;

inline KeyText rawCharacter(std::uint8_t code) {
    if (code == 0) code = 1;
    if (code == '/') code = '\\';
    return KeyText::character(code);
}

inline std::vector<KeyText> decodeKeys(const std::uint8_t* data, std::size_t size) {
    std::vector<KeyText> keys;
    keys.reserve(std::min(size, MaxKeys));
    std::size_t i = 0;
    while (i < size && keys.size() < MaxKeys) {
        const std::uint8_t b = data[i++];
        if (b < RawCharacter) {
            keys.push_back(KeyTable[b % KeyTableSize]);
        } else if (i < size) {
            const std::uint8_t next = data[i++];
            keys.push_back(b < RawScanCode ? rawCharacter(next) : KeyText::extended(next));
        }
    }
    return keys;
}

// The bytes that decodeKeys turns back into these keys ('/' becomes '\').
inline std::vector<std::uint8_t> encodeKeys(const std::vector<KeyText>& keys) {
    std::vector<std::uint8_t> bytes;
    for (const KeyText& key : keys) {
        std::size_t index = 0;
        while (index < KeyTableSize && !(KeyTable[index] == key)) ++index;
        if (index < KeyTableSize) {
            bytes.push_back(static_cast<std::uint8_t>(index));
        } else if (key.length == 1) {
            bytes.push_back(RawCharacter);
            bytes.push_back(key.bytes[0]);
        } else if (key.length == 2) {
            bytes.push_back(RawScanCode);
            bytes.push_back(key.bytes[1]);
        }
    }
    return bytes;
}

} // namespace fonted::fuzz
