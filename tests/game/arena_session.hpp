#pragma once

// The two rooms of the enemy tests as a game session, and frames of about 1/60 s to step it.

#include "actors/enemy_arena.hpp"
#include "game/frame_step.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"

#include <optional>
#include <vector>

namespace korvalen::test {

inline constexpr std::uint64_t start_ms = 1000;

// The two rooms of the enemy tests as a session: the player in room 0 at (x, y), looking
// along +x, the door to room 1 locked so that nothing comes through it.
inline void arena_session(GameSession& session, std::vector<EnemyRecord> enemies, double x,
                          double y, Level rooms = two_rooms(),
                          std::uint16_t door_state = connection_locked_bit) {
    session.level_file = LevelFile{};
    Level& level = session.level_file->level;
    level = std::move(rooms);
    level.connection_states[0] = door_state;
    session.collision_segments = build_collision_segments(level);
    session.doors = build_doors(level);
    session.camera.x = x;
    session.camera.y = y;
    session.camera_valid = true;
    session.enemies = enemy_system(level, 2, std::move(enemies));
    start_play(session, start_ms, start_ms * 1'000'000);
}

// Frames of 1/60 s on average (16 and 17 ms), from `ms` on.
struct Frames {
    GameSession& session;
    std::uint64_t ms = start_ms;
    int count = 0;

    FrameReport next(std::optional<MovementIntent> movement = MovementIntent{},
                     std::vector<GameEvent> events = {}, std::vector<ShotHit> hits = {},
                     FireInput fire = {}) {
        ms += ++count % 3 == 0 ? 16 : 17;
        FrameInput input;
        input.ms = ms;
        input.ns = ms * 1'000'000;
        input.movement = movement;
        input.fire = fire;
        input.events = std::move(events);
        input.shot_hits = std::move(hits);
        return step_frame(session, input);
    }
};

// Two rooms 200 deep, so that the door between them is a doorway's width.
inline Level narrow_rooms() {
    Level level;
    level.sectors = {box_sector(0, 0, 0, 1000, 200), box_sector(1, 1000, 0, 1000, 200)};
    level.connection_states = {0};
    connect(level, 0, East, 1, West, 0, 0x1005);
    return level;
}

} // namespace korvalen::test
