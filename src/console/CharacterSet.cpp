/*
 * Defines the two constant lookup tables, both indexed by character code.
 */
#include "console/CharacterSet.h"
namespace fonted {
const std::array<std::array<std::uint8_t, 8>, 256> characterSet{};
const std::array<char32_t, 256> codePage437Unicode{};
} // namespace fonted
