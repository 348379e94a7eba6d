/*
 * Checks integer angle arithmetic in which a full turn is 720 half-degrees. The cosine table is
 * scaled by 16384 and the arctangent table is indexed by slope times 256; direction gives a
 * vector's angle and rotate turns a vector by one. Sweeps compare the results with floating-point
 * values, and the last test feeds direction into rotate, so an error in either can fail it.
 */
#include "world/angles.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace korvalen {
namespace {

TEST(AngleTables, CosineTableHasItsFixedEntriesAndSymmetries) {
    const int leading[] = {16384, 16382, 16381, 16377, 16374, 16367,
                           16361, 16352, 16344, 16332, 16321, 16307};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(table_cosine(i), leading[i]) << i;
    }
    EXPECT_EQ(table_cosine(180), 0);
    // From i = 361 on, 360 - i is negative, so the second symmetry also covers wrapping of
    // negative indices. The bound is wider than rounding needs: at i = 1 the exact value is about
    // 16383.4, while the table holds 16382.
    for (int i = 0; i <= 720; ++i) {
        EXPECT_EQ(table_cosine(i), table_cosine(720 - i)) << i;
        EXPECT_EQ(table_cosine(i), -table_cosine(360 - i)) << i;
        EXPECT_LE(std::abs(table_cosine(i) - 16384.0 * std::cos(i * std::numbers::pi / 360.0)), 1.6)
            << i;
    }
    EXPECT_EQ(table_cosine(-1), table_cosine(719));
}

TEST(AngleTables, ArctangentTableEndsAt89) {
    EXPECT_EQ(table_arctangent(0), 0);
    EXPECT_EQ(table_arctangent(128), 53); // atan(1/2) is 53.13 half-degrees
    EXPECT_EQ(table_arctangent(255), 89);
    // A slope of 1 is truly 90 half-degrees, but the table stops at 89. That is why the diagonals
    // below expect 89, 360 - 89 = 271, 360 + 89 = 449 and 720 - 89 = 631.
    EXPECT_EQ(table_arctangent(256), 89);
}

TEST(Direction, AxesDiagonalsAndOctants) {
    const struct {
        IntVec v;
        int expected;
    } cases[] = {
        {{0, 0}, 0},    {{5, 0}, 0},      {{0, 5}, 180},     {{-5, 0}, 360},
        {{0, -5}, 540}, {{7, 7}, 89},     {{-7, 7}, 271},    {{-7, -7}, 449},
        {{7, -7}, 631}, {{256, 128}, 53}, {{128, 256}, 127}, {{-256, -128}, 413},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(direction(c.v), c.expected) << c.v.x << "," << c.v.y;
    }
}

TEST(Direction, StaysWithinTwoHalfDegreesOfTheTrueAngle) {
    for (int x = -300; x <= 300; x += 23) {
        for (int y = -300; y <= 300; y += 17) {
            if (x == 0 && y == 0) {
                continue;
            }
            const double exact = std::atan2(y, x) * 360.0 / std::numbers::pi;
            // atan2 is negative below the x axis, while direction counts on towards 720. The
            // remainder drops whole turns: 540 against -180 differs by 720, which folds to 0.
            const double diff = std::remainder(direction({x, y}) - exact, 720.0);
            EXPECT_LE(std::abs(diff), 2.0) << x << "," << y;
        }
    }
}

TEST(Rotate, QuarterTurnsFloorAndSixteenBits) {
    const struct {
        IntVec v;
        int k;
        // For (100, 0) by 1, 100 * 16382 / 16384 is 99.99 and floors to 99; for -100 it floors to
        // -100. 40000 wraps to 40000 - 65536 = -25536.
        IntVec expected;
    } cases[] =
        {
            {{1000, 0}, 180, {0, 1000}},     {{1000, 0}, 360, {-1000, 0}},
            {{1000, 0}, 540, {0, -1000}},    {{1000, 0}, 720, {1000, 0}},
            {{100, 0}, 1, {99, 0}},          // 16382 / 16384 and 143 / 16384 both round down
            {{-100, 0}, 1, {-100, -1}},      // towards minus infinity, not towards zero
            {{40000, 0}, 0, {-25536, 0}},    // kept as a signed 16-bit value
            {{300, 400}, -180, {400, -300}}, // any k is taken modulo 720
        };
    for (const auto& c : cases) {
        EXPECT_EQ(rotate(c.v, c.k), c.expected) << c.v.x << "," << c.v.y << " by " << c.k;
    }
}

// What the door code relies on: turning a wall by 900 minus its direction lays it on +y.
TEST(Rotate, TurnsAnyWallOntoThePositiveYAxis) {
    for (int x = -600; x <= 600; x += 37) {
        for (int y = -600; y <= 600; y += 41) {
            const IntVec wall{x, y};
            // 900 is the +y direction, 180, plus a full turn, which keeps the difference positive
            // before the modulo. A wall along -y has direction 540, so it turns by 360.
            const IntVec turned = rotate(wall, (900 - direction(wall)) % 720);
            const double length = std::hypot(x, y);
            // The sideways bound grows with length because direction may be off by two
            // half-degrees, which shifts the end by about 0.0175 of the length.
            EXPECT_LE(std::abs(turned.x), 0.03 * length + 2.0) << x << "," << y;
            EXPECT_NEAR(turned.y, length, 0.001 * length + 2.0) << x << "," << y;
        }
    }
}

} // namespace
} // namespace korvalen
