#pragma once

// What one frame of the simulation receives: plain values, so that a frame can be recorded,
// read back and played again.

#include "world/movement.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

struct FireInput {
    bool held = false;
    bool pressed = false; // went down since the last read
    friend bool operator==(const FireInput&, const FireInput&) = default;
};

// Gameplay events that reached the game this frame.
enum class GameEvent {
    FloorAndCeilingToggled, // changes only the picture; recorded so a replay shows it happened
};

struct FrameInput {
    std::uint64_t ms = 0; // the frame's time stamps, on the platform's steady clock
    std::uint64_t ns = 0;
    // The intent the input controller read, when it moves the camera this frame.
    std::optional<MovementIntent> movement;
    FireInput fire;
    std::vector<GameEvent> events;
};

} // namespace korvalen
