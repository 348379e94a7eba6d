#pragma once

// The sticks' table, played through pushed controller events and through a plugged-in device:
// both must read it alike.

#include <array>

namespace korvalen::testing_support {

struct StickCase {
    const char* name;
    float left_x, left_y, right_x;    // the stick positions, -1 to 1
    double forward, strafe, mouse_dx; // the intent they give
};

inline constexpr std::array<StickCase, 9> stick_cases{{
    {"resting", 0.0f, 0.0f, 0.0f, 0.0, 0.0, 0.0},
    {"inside the round dead zone", 0.1f, -0.15f, 0.19f, 0.0, 0.0, 0.0},
    {"full forward, as W", 0.0f, -1.0f, 0.0f, 1.0, 0.0, 0.0},
    {"full back, as S", 0.0f, 1.0f, 0.0f, -1.0, 0.0, 0.0},
    {"half past the dead zone back", 0.0f, 0.6f, 0.0f, -0.5, 0.0, 0.0},
    {"full left strafe, as A", -1.0f, 0.0f, 0.0f, 0.0, -1.0, 0.0},
    {"half past the dead zone right", 0.6f, 0.0f, 0.0f, 0.0, 0.5, 0.0},
    {"full right turn", 0.0f, 0.0f, 1.0f, 0.0, 0.0, 80.0},
    {"half left turn", 0.0f, 0.0f, -0.6f, 0.0, 0.0, -40.0},
}};

} // namespace korvalen::testing_support
