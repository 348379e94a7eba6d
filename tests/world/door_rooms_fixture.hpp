#pragma once

#include "formats/level.hpp"

#include <cstdint>

namespace korvalen::test {

// Room A (0,0)-(1000,1000) below room B (0,1000)-(1000,2000); a 200-wide door on connection 0
// joins them at x 400..600 on y = 1000. Room C (1000,0)-(2000,1000) lies east of A behind an
// open archway (a plain wall that leads into C). Walls run clockwise, rooms on their right.
namespace door_rooms {
inline constexpr std::uint16_t room_a = 0;
inline constexpr std::uint16_t room_b = 1;
inline constexpr std::uint16_t room_c = 2;
inline constexpr std::uint16_t door_type = 0x1005;
inline constexpr std::uint16_t wall_type = 0x0001;
// Wall indices: the door wall of A and B and A's archway come first, with their neighbours.
inline constexpr std::size_t a_door = 0;
inline constexpr std::size_t a_archway = 1;
inline constexpr std::size_t b_door = 0;
} // namespace door_rooms

inline Level door_rooms_level(std::uint16_t door_state = 0,
                              std::uint16_t type = door_rooms::door_type) {
    using namespace door_rooms;
    Level level;
    level.objet_bank = 1;
    level.connection_states = {door_state};

    Sector a;
    // 0 (0,0) 1 (0,1000) 2 (400,1000) 3 (600,1000) 4 (1000,1000) 5 (1000,0)
    a.vertices = {{0, 0}, {0, 1000}, {400, 1000}, {600, 1000}, {1000, 1000}, {1000, 0}};
    a.walls = {{2, 3, type, 0},      {4, 5, wall_type, 0}, {0, 1, wall_type, 0},
               {1, 2, wall_type, 0}, {3, 4, wall_type, 0}, {5, 0, wall_type, 0}};
    a.neighbors = {room_b, room_c};
    a.polygons.push_back({{0, 1, 4, 5}, 0, {}});

    Sector b;
    b.origin_y = 1000;
    // 0 (0,0) 1 (0,1000) 2 (1000,1000) 3 (1000,0) 4 (600,0) 5 (400,0), local
    b.vertices = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {600, 0}, {400, 0}};
    b.walls = {{4, 5, type, 0},      {0, 1, wall_type, 0}, {1, 2, wall_type, 0},
               {2, 3, wall_type, 0}, {3, 4, wall_type, 0}, {5, 0, wall_type, 0}};
    b.neighbors = {room_a};
    b.polygons.push_back({{0, 1, 2, 3}, 0, {}});

    Sector c;
    c.origin_x = 1000;
    c.vertices = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    c.walls = {
        {0, 1, wall_type, 0}, {1, 2, wall_type, 0}, {2, 3, wall_type, 0}, {3, 0, wall_type, 0}};
    c.neighbors = {room_a};
    c.polygons.push_back({{0, 1, 2, 3}, 0, {}});

    level.sectors = {a, b, c};
    return level;
}

} // namespace korvalen::test
