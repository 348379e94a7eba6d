#pragma once

// One frame of the simulation, as a function of the session and a value: nothing in here reads
// the platform's clock, keyboard or mouse. The host loop builds the value from the devices and
// draws afterwards; a replay builds it from a recording.

#include "game/frame_input.hpp"
#include "game/game_session.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/movement.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

// What the frame did, for the host (traces, later sounds and transitions).
struct FrameReport {
    double dt = 0.0;
    bool active = false; // the tick-driven simulation ran
    std::uint16_t ticks = 0;
    int footsteps = 0;
    double moved = 0.0;   // distance between the camera before and after the frame
    bool running = false; // the player ran this frame
    bool locked_door = false;
};

// The movement of one frame for the player.
struct MoveReport {
    int footsteps = 0;
    double distance = 0.0;
    bool running = false;
};

// Set-up of play: the mover starts stopped at `ns`, the first frame's time counts from `ms`, and
// the view (3D or overview) is fixed for the rest of the run.
void start_play(GameSession& session, std::uint64_t ms, std::uint64_t ns);

// Advances the session by one frame.
FrameReport step_frame(GameSession& session, const FrameInput& input);

// Walks the camera by the intent for dt, sliding along `segments`.
MoveReport move_player(Camera& camera, const MovementIntent& intent, double dt,
                       std::span<const CollisionSegment> segments,
                       const CameraCallback& camera_callback);

// Stores the lamp tint of each step and keeps it out of the solid objects, in their current
// images, of the sector it starts in. Empty without a level.
CameraCallback camera_callback(GameSession& session);

} // namespace korvalen
