#pragma once
// Every conversion of a real to an integer rounds to the nearest integer with
// halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
#include <cmath>
#include <cstdint>

namespace fonted {

// The real rounded to the nearest whole value, halves to even. Relies on the
// default floating-point rounding mode, which nothing in the program changes.
inline float roundHalfEven(float value) { return std::nearbyint(value); }

// Rounded and saturated to [low, high]; NaN gives low.
inline std::int32_t roundClamped(float value, std::int32_t low, std::int32_t high) {
    float r = std::nearbyint(value);
    if (!(r >= static_cast<float>(low))) return low;
    if (r >= static_cast<float>(high)) return high;
    return static_cast<std::int32_t>(r);
}

// A real pixel coordinate to an integer one. Far-off values saturate well
// outside the screen so that clipping still sees them as off-screen.
inline std::int32_t roundToPixel(float value) {
    return roundClamped(value, -1000000, 1000000);
}

} // namespace fonted
