#pragma once

// Controller input for tests: a button event as the platform delivers it, and the sticks' table,
// played through pushed controller events and through a plugged-in device, which must read it
// alike.

#include "platform/events.hpp"

#include <array>

namespace korvalen::testing_support {

inline platform::Event controller_button(platform::ControllerButton button, bool down = true) {
    platform::Event e;
    e.type =
        down ? platform::EventType::ControllerButtonDown : platform::EventType::ControllerButtonUp;
    e.controller.button = button;
    e.controller.down = down;
    return e;
}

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
