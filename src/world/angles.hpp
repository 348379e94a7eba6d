#pragma once

#include <cstdint>

namespace korvalen {

// An integer vector in a sector's local frame (level units).
struct IntVec {
    int x = 0;
    int y = 0;
    friend bool operator==(const IntVec&, const IntVec&) = default;
};

inline constexpr IntVec operator-(IntVec a, IntVec b) {
    return {a.x - b.x, a.y - b.y};
}
inline constexpr IntVec operator+(IntVec a, IntVec b) {
    return {a.x + b.x, a.y + b.y};
}

inline constexpr int half_degrees_per_turn = 720;

// The fixed cosine table, 16384 for 1, indexed by half-degrees 0..719. Any other index is
// taken modulo 720.
int table_cosine(int half_degrees);
// The fixed arctangent table, in half-degrees, for k = 0..256 (k / 256 being the tangent).
int table_arctangent(int k);

// Rotates (a, b) by k half-degrees with the fixed table, rounding each coordinate down and
// keeping it as a signed 16-bit value, as the door code has always done.
IntVec rotate(IntVec v, int half_degrees);

// Direction of (a, b) in half-degrees 0..719, from the arctangent table (0 for the zero vector).
int direction(IntVec v);

} // namespace korvalen
