/*
 * Puts the session into a known state before and after the story cinematics and before the ending.
 * The begin_ functions close the interaction and end the running state; the end_ functions drop
 * pending enemy events and stop the mover. Camera moves go through place_camera_at, which works on
 * a copy of the level.
 */
#include "game/story_transitions.hpp"

#include "game/map_flow.hpp"
#include "interaction/terminals.hpp"
#include "platform/log.hpp"
#include "world/initial_camera.hpp"

#include <exception>

namespace korvalen {
namespace {

constexpr PlayerStart communication_return{16, 500, 300, 180};
constexpr PlayerStart shuttle_door{38, 300, 900, 0};

// Nothing the enemies were about to do before the cinematic happens after it.
void clear_enemy_pending(GameSession& session) {
    // The enemies are absent when their bank failed to load, and then nothing is pending.
    if (!session.enemies) {
        return;
    }
    session.enemies->sound_events.clear();
    session.enemies->door_pushes.clear();
    session.enemies->hurt_timer = 0;
}

} // namespace

bool place_camera_at(GameSession& session, const PlayerStart& start) {
    // The copy carries the new start to initial_camera, so the session's level keeps its own.
    Level copy = session.level_file->level;
    copy.player_start = start;
    try {
        // If initial_camera throws, nothing has been assigned yet: camera and camera_valid keep
        // their values.
        session.camera = initial_camera(copy);
        session.camera_valid = true;
        return true;
    } catch (const std::exception& failure) {
        platform::log("Level load failed: %s", failure.what());
        return false;
    }
}

void begin_story_transition(GameSession& session, std::uint64_t now_ns) {
    close_interaction(session.interaction);
    session.mover.set_running(false, now_ns);
    session.mover.rebuild_collision_lists();
}

void end_communication(GameSession& session, std::uint64_t now_ns) {
    place_camera_at(session, communication_return);
    clear_enemy_pending(session);
    close_interaction(session.interaction);
    session.mover.stop(now_ns);
}

void begin_ending(GameSession& session, std::uint64_t now_ns) {
    if (session.shots) {
        session.shots->slots = {};
        session.shots->sprites.clear();
    }
    close_interaction(session.interaction);
    close_map(session);
    session.modal.reset();
    session.mover.set_running(false, now_ns);
}

LevelRequest shuttle_arrival() {
    // 22 is level 23 counted from 0.
    return {22, 1, 320, 300, 0, 0, 8, false};
}

void end_shuttle(GameSession& session, bool left, std::uint64_t now_ns) {
    // After a departure the camera is left alone; only the cleanup below runs.
    if (!left) {
        place_camera_at(session, shuttle_door);
    }
    clear_enemy_pending(session);
    close_interaction(session.interaction);
    session.mover.stop(now_ns);
}

} // namespace korvalen
