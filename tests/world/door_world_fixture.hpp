#pragma once

#include "door_rooms_fixture.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/player_mover.hpp"

#include <vector>

namespace korvalen::test {

// The door rooms with their derived lists and a player mover over them. The mover refers to
// the members, so the world stays where it was made.
struct DoorWorld {
    explicit DoorWorld(std::uint16_t state = 0, std::uint16_t type = door_rooms::door_type)
        : level(door_rooms_level(state & 0x400, type)), statics(build_collision_segments(level)),
          doors(build_doors(level)) {
        level.connection_states[0] = state;
        mover.init(&level, statics, doors, 0);
    }
    DoorWorld(const DoorWorld&) = delete;
    DoorWorld& operator=(const DoorWorld&) = delete;

    std::uint16_t& state() { return level.connection_states[0]; }

    Level level;
    std::vector<CollisionSegment> statics;
    std::vector<Door> doors;
    PlayerMover mover;
};

inline Camera camera_at(double x, double y, double angle, std::uint32_t sector) {
    Camera camera;
    camera.x = x;
    camera.y = y;
    camera.angle = angle;
    camera.sector = sector;
    camera.has_sector = true;
    return camera;
}

} // namespace korvalen::test
