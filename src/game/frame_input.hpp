#pragma once

// What one frame of the simulation receives: plain values, so that a frame can be recorded,
// read back and played again.

#include "cinematics/cinematic_result.hpp"
#include "interaction/terminals.hpp"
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
    FocusChanged,           // the window gained or lost focus: the player's vitals pause
};

// A shot that hit an enemy. Only recordings carry these until the weapons fire real shots.
struct ShotHit {
    std::uint16_t enemy = 0;
    int weapon = 0;     // 0..5
    double angle = 0.0; // radians, the direction the shot flew
    friend bool operator==(const ShotHit&, const ShotHit&) = default;
};

struct FrameInput {
    std::uint64_t ms = 0; // the frame's time stamps, on the platform's steady clock
    std::uint64_t ns = 0;
    // The intent the input controller read, when it moves the camera this frame.
    std::optional<MovementIntent> movement;
    FireInput fire;
    std::vector<GameEvent> events;
    std::vector<ShotHit> shot_hits;
    InteractionRequests interaction; // the interface keys latched since the last frame
    // The keyboard as the death presentation hears it: a key went down since the last frame,
    // some key is down now, the window has the keyboard focus.
    bool key_pressed = false;
    bool any_key_held = false;
    bool keyboard_focus = true;
    // What the cinematics the frame started (a lift ride, a story door) returned, in order. The
    // host fills them in after the step; a replay hands them back to the same transitions.
    std::vector<CinematicResult> cinematics;
};

} // namespace korvalen
