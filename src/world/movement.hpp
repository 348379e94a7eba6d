#pragma once

#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/geometry.hpp"

#include <functional>
#include <optional>
#include <span>

namespace korvalen {

// What the player asks for this frame, filled by the input controller.
struct MovementIntent {
    double forward = 0.0;  // -1..1, positive forwards
    double strafe = 0.0;   // -1..1, positive to the right
    double turn = 0.0;     // -1..1, positive towards larger angles (to the left)
    double mouse_dx = 0.0; // relative mouse motion in pixels, positive to the right
    bool run = false;
    bool crouch = false;
    bool frozen = false; // no translation this frame; turning still applies
};

struct MovementParams {
    double walk_speed = 300.0; // units per second at speed 10
    double run_factor = 2.0;
    double turn_rate = 1.5;           // radians per second at full turn
    double mouse_sensitivity = 0.003; // radians per pixel
    double radius = 30.0;
    double skin = 0.0001; // kept from walls after a contact
    int max_iterations = 8;
};

// The circle that slides along walls.
struct SlideParams {
    double radius = 30.0;
    double skin = 0.0001;
    int max_iterations = 8;
};

inline constexpr SlideParams slide_params(const MovementParams& params) {
    return {params.radius, params.skin, params.max_iterations};
}

// Seconds in one movement step: bob, crouch and speed change only at its end.
inline constexpr double movement_step_seconds = 1.0 / 18.0;

// Receives the camera before a step and the proposed camera, which it may correct.
using CameraCallback = std::function<void(const Camera& before, Camera& proposed)>;
// Runs after each step has been taken, with where the step started; it may correct the camera
// (the enemies block the player this way).
using AfterStepCallback = std::function<void(Vec2 step_start, Camera& camera)>;

// Moves a circle from `start` by `displacement`, sliding along the segments it touches, and
// returns where it ends. Invalid parameters or a non-finite start leave it where it is; when
// the iterations run out the rest of the displacement is dropped.
Vec2 slide_move(std::span<const CollisionSegment> segments, Vec2 start, Vec2 displacement,
                const SlideParams& params);

// Turns the camera for the whole of dt, then walks it in 1/18-second steps (the last one may be
// partial and is continued next frame). Without a segment list the camera goes wherever the
// callback leaves the proposal. Returns the footsteps taken.
int move_camera(Camera& camera, const MovementIntent& intent, double dt,
                const MovementParams& params,
                std::optional<std::span<const CollisionSegment>> segments, bool stance,
                const AfterStepCallback& after_step, const CameraCallback& camera_callback);

// Steps 20 units straight back, sliding (leaving a terminal).
void step_back(Camera& camera, std::span<const CollisionSegment> segments,
               const MovementParams& params, const CameraCallback& camera_callback = {});

} // namespace korvalen
