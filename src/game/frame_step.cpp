#include "game/frame_step.hpp"

#include "interaction/tints.hpp"
#include "platform/log.hpp"
#include "world/door_tracking.hpp"
#include "world/point_location.hpp"
#include "world/push_out.hpp"

#include <cmath>
#include <exception>

namespace korvalen {
namespace {

constexpr MovementParams player_movement{};
// Below this eye height the player is crouching and cannot run.
constexpr double run_eye_height = 150.0;

ObjectImages object_images(const ObjectSet& objects) {
    ObjectImages images;
    images.bank = static_cast<std::uint16_t>(objects.bank);
    images.current_image = [&objects](std::uint64_t sector,
                                      std::uint64_t entity) -> std::optional<unsigned> {
        const std::optional<std::size_t> instance = find_object_instance(objects, sector, entity);
        if (!instance) {
            return std::nullopt;
        }
        return static_cast<unsigned>(objects.instances[*instance].image);
    };
    return images;
}

// The screen up advances with the frame; one that closes itself is gone.
void advance_modal(GameSession& session, double dt) {
    if (session.modal && session.modal->advance && !session.modal->advance(dt)) {
        session.modal.reset();
    }
}

// A bank too small for one of its later animation frames only shows up on that frame: its
// objects then stay as they are and the game goes on.
void advance_objects(GameSession& session, double dt) {
    if (!session.objects) {
        return;
    }
    try {
        advance_object_animation(*session.objects, session.object_clocks, dt);
        advance_object_drops(*session.objects, session.object_clocks, dt);
    } catch (const std::exception& failure) {
        session.objects->animated = false;
        platform::log_warn("Object animation stopped: %s", failure.what());
    }
}

void move_camera_for_frame(GameSession& session, const FrameInput& input, double dt,
                           FrameReport& report) {
    session.intent = input.movement.value_or(MovementIntent{});
    if (!input.movement || !session.camera_valid) {
        return;
    }
    const MoveReport moved = move_player(session.camera, *input.movement, dt,
                                         session.mover.solid_segments(), camera_callback(session));
    report.footsteps = moved.footsteps;
    report.running = moved.running;
}

} // namespace

void start_play(GameSession& session, std::uint64_t ms, std::uint64_t ns) {
    Level* level = session.level_file ? &session.level_file->level : nullptr;
    session.mover.init(level, session.collision_segments, session.doors, ns);
    session.view3d = session.camera_valid;
    session.last_frame_ms = ms;
}

FrameReport step_frame(GameSession& session, const FrameInput& input) {
    FrameReport report;
    // A clock that went back gives no time rather than an enormous one.
    const std::uint64_t elapsed_ms =
        input.ms > session.last_frame_ms ? input.ms - session.last_frame_ms : 0;
    report.dt = static_cast<double>(elapsed_ms) / 1000.0;
    session.last_frame_ms = input.ms;
    const double dt = report.dt;

    const bool screen_up = modal_up(session);
    advance_modal(session, dt);
    advance_wall_animation(session.wall_materials, session.wall_clock, screen_up ? 0.0 : dt);
    advance_objects(session, screen_up ? 0.0 : dt);

    const Vec2 before{session.camera.x, session.camera.y};
    move_camera_for_frame(session, input, screen_up ? 0.0 : dt, report);

    const bool gameplay = gameplay_active(session);
    report.active = session.mover.set_running(gameplay, input.ns);
    report.ticks = report.active ? session.mover.advance_and_read(input.ns) : 0;

    if (gameplay && session.camera_valid) {
        report.locked_door = track_sector_and_doors(session.mover, before, session.camera);
    }
    if (report.active) {
        session.mover.advance_doors(input.ns);
    } else {
        session.mover.rebuild_collision_lists();
    }
    report.moved = std::hypot(session.camera.x - before.x, session.camera.y - before.y);
    session.mover.advance_and_reset(input.ns);
    return report;
}

MoveReport move_player(Camera& camera, const MovementIntent& intent, double dt,
                       std::span<const CollisionSegment> segments,
                       const CameraCallback& camera_callback) {
    MoveReport report;
    const Camera before = camera;
    report.footsteps =
        move_camera(camera, intent, dt, player_movement, segments, false, {}, camera_callback);
    report.distance = std::hypot(camera.x - before.x, camera.y - before.y);
    report.running = !intent.frozen && intent.run && camera.eye_height >= run_eye_height &&
                     (intent.forward != 0.0 || intent.strafe != 0.0);
    return report;
}

CameraCallback camera_callback(GameSession& session) {
    if (!session.level_file) {
        return {};
    }
    return [&session](const Camera& before, Camera& proposed) {
        const Level& level = session.level_file->level;
        const Vec2 from{before.x, before.y};
        const PointLocation at = locate_point(level, from, sector_hint(before));
        if (!at.found) {
            return;
        }
        const Vec2 to{proposed.x, proposed.y};
        session.light_tint = light_tint(level, at.sector, to, session.colored_lights);
        const std::optional<ObjectImages> images =
            session.objects ? std::optional(object_images(*session.objects)) : std::nullopt;
        const PushOut out =
            push_out_of_objects(level, at.sector, from, to, images ? &*images : nullptr);
        proposed.x = out.position.x;
        proposed.y = out.position.y;
    };
}

} // namespace korvalen
