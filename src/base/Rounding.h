#pragma once
// Every conversion of a real to an integer rounds to the nearest integer with
// halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace fonted {

// The trick below needs single-precision arithmetic done in single precision.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must not use excess precision");

// The real rounded to the nearest whole value, halves to even. Adding 2^23 to
// a magnitude below 2^23 leaves no bits after the point, and the addition
// itself rounds to nearest with ties to even (the default rounding mode,
// which nothing in the program changes); taking 2^23 away again is exact.
// This gives the same value as std::nearbyint for every float, inline and
// without a library call: the redraw rounds every point and chord end.
inline float roundHalfEven(float value) {
    constexpr float TwoTo23 = 8388608.0f;
    const float magnitude = std::fabs(value);
    if (!(magnitude < TwoTo23)) return value; // already whole, infinite or NaN
    return std::copysign((magnitude + TwoTo23) - TwoTo23, value);
}

// Rounded and saturated to [low, high]; NaN gives low. The bounds must be
// exact as floats (all of them are, |bound| <= 2^24).
inline std::int32_t roundClamped(float value, std::int32_t low, std::int32_t high) {
#if defined(__x86_64__) || defined(_M_X64)
    // On x86-64 the conversion instruction rounds in the current mode, to
    // nearest with ties to even, and gives INT32_MIN for NaN and for
    // magnitudes from 2^31 up; only the large positive ones need a test. The
    // result is the same as the portable form below for every float, in a
    // few instructions and without branches on the value's size.
    if (value >= 2147483648.0f) return high;
    const std::int32_t r = _mm_cvtss_si32(_mm_set_ss(value));
    return r < low ? low : (r > high ? high : r);
#else
    const float r = roundHalfEven(value);
    if (!(r >= static_cast<float>(low))) return low;
    if (r >= static_cast<float>(high)) return high;
    return static_cast<std::int32_t>(r);
#endif
}

// A real pixel coordinate to an integer one. Far-off values saturate well
// outside the screen so that clipping still sees them as off-screen.
inline std::int32_t roundToPixel(float value) {
    return roundClamped(value, -1000000, 1000000);
}

} // namespace fonted
