/*
 * Moves the camera through a frame by cutting its time into pieces that never run past the end of
 * a fixed-length movement step. Position changes with every piece, while bob, eye height and
 * crouched slowing change only when a step completes. The camera itself carries the unfinished
 * step between calls, so the frame rate does not decide how often those updates happen.
 */
#include "world/movement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvalen {
namespace {

constexpr double step_end_tolerance = 1e-12;

Vec2 position(const Camera& camera) {
    return {camera.x, camera.y};
}

// Speed is chosen only while standing tall enough; a crouch keeps whatever it slowed to.
void choose_speed(Camera& camera, const MovementIntent& intent) {
    if (camera.eye_height >= 150.0) {
        camera.speed = intent.run ? running_speed : walking_speed;
    }
}

void take_step(Camera& camera, Vec2 offset,
               std::optional<std::span<const CollisionSegment>> segments,
               const MovementParams& params, const CameraCallback& camera_callback) {
    Camera proposed = camera;
    proposed.x += offset.x;
    proposed.y += offset.y;
    if (camera_callback) {
        camera_callback(camera, proposed);
    }
    if (segments) {
        // The displacement is taken from `proposed` after the callback has run, not from `offset`.
        // Without segments the camera goes straight to the proposed point.
        const Vec2 end = slide_move(*segments, position(camera),
                                    position(proposed) - position(camera), slide_params(params));
        camera.x = end.x;
        camera.y = end.y;
    } else {
        camera.x = proposed.x;
        camera.y = proposed.y;
    }
}

// End of a 1/18-second step: bob, crouch and the slowing of a crouched run. Returns whether a
// footstep fell in it.
bool finish_step(Camera& camera, const MovementIntent& intent, bool stance) {
    camera.tick_time = 0.0;
    bool footstep = false;
    // Compares with where the whole step began, so a camera held still by a wall gets no bob and
    // no footstep.
    const bool moved = camera.x != camera.step_start_x || camera.y != camera.step_start_y;
    if (!intent.frozen && moved) {
        // A speed of 10 adds 16 per step; a phase of 130 then reaches 146, passes 143, restarts at
        // 28 or 7 and counts as a footstep.
        camera.bob_phase += static_cast<int>(std::floor(camera.speed * 16.0 / 10.0));
        if (camera.bob_phase > 143) {
            camera.bob_phase = stance ? 28 : 7;
            footstep = true;
        }
    }
    const double target = camera.eye_height + (intent.crouch ? -10.0 : 10.0);
    camera.eye_height = std::clamp(target, crouched_eye_height, standing_eye_height);
    if (camera.eye_height < 150.0) {
        camera.speed = std::max(camera.speed - 2.0, walking_speed);
    }
    return footstep;
}

} // namespace

int move_camera(Camera& camera, const MovementIntent& intent, double dt,
                const MovementParams& params,
                std::optional<std::span<const CollisionSegment>> segments, bool stance,
                const AfterStepCallback& after_step, const CameraCallback& camera_callback) {
    // Bad time values return before anything in the camera is changed, including its angle.
    if (!std::isfinite(dt) || dt < 0.0) {
        return 0;
    }
    camera.angle = std::remainder(camera.angle + params.turn_rate * intent.turn * dt -
                                      params.mouse_sensitivity * intent.mouse_dx,
                                  2.0 * std::numbers::pi);
    // Diagonal input (1, 1) is scaled to about 0.707 each, so it is no faster than straight
    // movement. Input shorter than 1 is not scaled up.
    const double n = std::max(std::hypot(intent.forward, intent.strafe), 1.0);
    const double f = intent.forward / n;
    const double r = intent.strafe / n;
    // A step left over from a broken camera would never end.
    if (!(camera.tick_time >= 0.0 && camera.tick_time < movement_step_seconds)) {
        camera.tick_time = 0.0;
    }
    int footsteps = 0;
    while (dt > 1e-12) {
        // The exact comparison works because finish_step resets tick_time to 0.0 itself.
        if (camera.tick_time == 0.0) {
            camera.step_start_x = camera.x;
            camera.step_start_y = camera.y;
        }
        choose_speed(camera, intent);
        // With steps of 1/18 second, a dt of 0.1 from a fresh step gives one full piece of about
        // 0.0556 and leaves about 0.0444 in tick_time for the next call.
        const double h = std::min(movement_step_seconds - camera.tick_time, dt);
        const double l = intent.frozen ? 0.0 : camera.speed / 10.0 * params.walk_speed * h;
        const double s = std::sin(camera.angle);
        const double c = std::cos(camera.angle);
        const Vec2 step_start{camera.x, camera.y};
        // At angle 0, forward input moves along +x and positive strafe along -y.
        take_step(camera, {(s * r + c * f) * l, (s * f - c * r) * l}, segments, params,
                  camera_callback);
        if (after_step) {
            after_step(step_start, camera);
        }
        camera.tick_time += h;
        // Added pieces can fall just short of the step length through rounding; the tolerance
        // still ends the step.
        if (camera.tick_time >= movement_step_seconds - step_end_tolerance &&
            finish_step(camera, intent, stance)) {
            ++footsteps;
        }
        dt -= h;
    }
    return footsteps;
}

// Tries to move 20 units directly against the view direction, sliding along segments in the way.
// Step timing and bob are untouched.
void step_back(Camera& camera, std::span<const CollisionSegment> segments,
               const MovementParams& params, const CameraCallback& camera_callback) {
    Camera proposed = camera;
    proposed.x -= 20.0 * std::cos(camera.angle);
    proposed.y -= 20.0 * std::sin(camera.angle);
    if (camera_callback) {
        camera_callback(camera, proposed);
    }
    const Vec2 end = slide_move(segments, position(camera), position(proposed) - position(camera),
                                slide_params(params));
    camera.x = end.x;
    camera.y = end.y;
}

} // namespace korvalen
