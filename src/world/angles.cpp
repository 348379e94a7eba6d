/*
 * Does integer trigonometry in half-degrees with two fixed tables, so equal inputs give equal
 * results without floating point. Cosines are stored for a quarter turn and unfolded by symmetry;
 * sines are read from the same table at a shifted angle. Rotation combines the two, while
 * direction goes the other way, from a vector through the arctangent table to an angle.
 */
#include "world/angles.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace korvalen {
namespace {

// Cosine of 0..180 half-degrees; the rest of the turn follows by symmetry.
constexpr std::array<int, 181> quarter_cosine{
    16384, 16382, 16381, 16377, 16374, 16367, 16361, 16352, 16344, 16332, 16321, 16307, 16294,
    16279, 16262, 16244, 16225, 16204, 16182, 16159, 16135, 16110, 16083, 16055, 16026, 15996,
    15964, 15931, 15897, 15862, 15826, 15788, 15749, 15709, 15668, 15626, 15582, 15537, 15491,
    15444, 15396, 15346, 15296, 15244, 15191, 15137, 15082, 15025, 14968, 14909, 14849, 14788,
    14726, 14663, 14598, 14533, 14466, 14399, 14330, 14260, 14189, 14117, 14044, 13970, 13894,
    13818, 13741, 13662, 13583, 13502, 13421, 13338, 13255, 13170, 13085, 12998, 12911, 12822,
    12733, 12642, 12551, 12458, 12365, 12271, 12176, 12080, 11982, 11885, 11786, 11686, 11585,
    11484, 11381, 11278, 11174, 11069, 10963, 10856, 10749, 10641, 10531, 10422, 10311, 10199,
    10087, 9974,  9860,  9746,  9630,  9514,  9397,  9280,  9162,  9043,  8923,  8803,  8682,
    8561,  8438,  8316,  8192,  8068,  7943,  7818,  7692,  7565,  7438,  7311,  7182,  7053,
    6924,  6794,  6664,  6533,  6402,  6270,  6138,  6005,  5872,  5738,  5604,  5469,  5334,
    5199,  5063,  4927,  4790,  4653,  4516,  4378,  4240,  4102,  3964,  3825,  3686,  3546,
    3406,  3266,  3126,  2986,  2845,  2704,  2563,  2422,  2280,  2139,  1997,  1855,  1713,
    1570,  1428,  1285,  1143,  1000,  857,   715,   572,   429,   286,   143,   0,
};

// floor(atan(k / 256) in half-degrees), except that the last entry stays at 89.
constexpr std::array<int, 257> arctangent{
    0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  8,  9,  9,  10,
    10, 11, 11, 12, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 17, 17, 18, 18, 19, 19, 19, 20, 20,
    21, 21, 22, 22, 22, 23, 23, 24, 24, 25, 25, 25, 26, 26, 27, 27, 28, 28, 28, 29, 29, 30, 30, 31,
    31, 31, 32, 32, 33, 33, 33, 34, 34, 35, 35, 35, 36, 36, 37, 37, 37, 38, 38, 39, 39, 39, 40, 40,
    41, 41, 41, 42, 42, 43, 43, 43, 44, 44, 44, 45, 45, 46, 46, 46, 47, 47, 48, 48, 48, 49, 49, 49,
    50, 50, 50, 51, 51, 52, 52, 52, 53, 53, 53, 54, 54, 54, 55, 55, 55, 56, 56, 57, 57, 57, 58, 58,
    58, 59, 59, 59, 60, 60, 60, 61, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 65, 65, 65, 66,
    66, 66, 67, 67, 67, 68, 68, 68, 69, 69, 69, 69, 70, 70, 70, 71, 71, 71, 72, 72, 72, 72, 73, 73,
    73, 74, 74, 74, 74, 75, 75, 75, 75, 76, 76, 76, 77, 77, 77, 77, 78, 78, 78, 78, 79, 79, 79, 80,
    80, 80, 80, 81, 81, 81, 81, 82, 82, 82, 82, 83, 83, 83, 83, 84, 84, 84, 84, 85, 85, 85, 85, 86,
    86, 86, 86, 87, 87, 87, 87, 87, 88, 88, 88, 88, 89, 89, 89, 89, 89,
};

// The remainder keeps the sign of k, so a negative one is moved up by a turn: -90 becomes 630.
constexpr int wrap_half_degrees(int k) {
    const int r = k % half_degrees_per_turn;
    return r < 0 ? r + half_degrees_per_turn : r;
}

// Plain division would round negative values towards zero. Here -1 gives -((1 + 16383) / 16384) =
// -1, not 0.
std::int64_t floor_div_16384(std::int64_t v) {
    return v >= 0 ? v / 16384 : -((-v + 16383) / 16384);
}

// Values outside the signed 16-bit range wrap instead of being clamped: 40000 becomes -25536.
int keep_16_bits(std::int64_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

} // namespace

int table_cosine(int half_degrees) {
    const int i = wrap_half_degrees(half_degrees);
    // Two folds bring the index into the stored quarter. 600 folds to 120 and gives 8192; 240 is
    // past 180, so it reads entry 120 again and negates it.
    const int folded = i <= 360 ? i : 720 - i; // C[i] = C[720 - i]
    return folded <= 180 ? quarter_cosine[static_cast<std::size_t>(folded)]
                         : -quarter_cosine[static_cast<std::size_t>(360 - folded)];
}

int table_arctangent(int k) {
    return k < 0 || k > 256 ? 0 : arctangent[static_cast<std::size_t>(k)];
}

IntVec rotate(IntVec v, int half_degrees) {
    const int k = wrap_half_degrees(half_degrees);
    const std::int64_t c = table_cosine(k);
    // Cosine three quarters of a turn further on equals sine. For k = 180 this reads index 720,
    // which wraps to 0, so (100, 0) rotates to (0, 100).
    const std::int64_t s = table_cosine(k + 540);
    // The products are formed in 64 bits, since an int coordinate times 16384 can overflow an int.
    const std::int64_t a = v.x;
    const std::int64_t b = v.y;
    return {keep_16_bits(floor_div_16384(a * c - b * s)),
            keep_16_bits(floor_div_16384(a * s + b * c))};
}

int direction(IntVec v) {
    const std::int64_t ax = std::llabs(v.x);
    const std::int64_t ay = std::llabs(v.y);
    const std::int64_t small = ax < ay ? ax : ay;
    const std::int64_t large = ax < ay ? ay : ax;
    // The smaller part over the larger keeps the index within 0..256; the zero vector has no
    // larger part and takes entry 0.
    int f = arctangent[large != 0 ? static_cast<std::size_t>(small * 256 / large) : 0];
    // The table covers an eighth of a turn, and these steps mirror the angle into the right one.
    // For (-50, 100) the index is 128 and f is 53; the steeper y makes it 127, and the negative x
    // makes it 233.
    if (ax < ay) {
        f = 180 - f;
    }
    if (v.x < 0) {
        f = 360 - f;
    }
    if (v.y < 0) {
        f = -f;
    }
    return wrap_half_degrees(f);
}

} // namespace korvalen
