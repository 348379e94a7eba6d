#pragma once

#include "formats/level.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::test {

// Walls of a box sector, in wall order. They run clockwise so that the room lies on their
// right-hand (front) side.
enum BoxWall : std::size_t { West = 0, North = 1, East = 2, South = 3 };

inline constexpr std::uint16_t plain_wall_type = 0x0001;

// A w x h room at its origin: vertices (0,0), (0,h), (w,h), (w,0); one polygon over all of it.
// Every wall leads back into the sector itself until connect() says otherwise.
inline Sector box_sector(std::uint16_t self, std::uint16_t origin_x, std::uint16_t origin_y,
                         std::uint16_t w, std::uint16_t h) {
    Sector sector;
    sector.origin_x = origin_x;
    sector.origin_y = origin_y;
    sector.vertices = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    for (std::uint16_t i = 0; i < 4; ++i) {
        sector.walls.push_back({i, static_cast<std::uint16_t>((i + 1) % 4), plain_wall_type, 0});
    }
    sector.neighbors.assign(4, self);
    sector.polygons.push_back({{0, 1, 2, 3}, 0, {}});
    return sector;
}

// Turns wall `wall_a` of sector a and `wall_b` of sector b into the two sides of one connection.
inline void connect(Level& level, std::uint16_t a, std::size_t wall_a, std::uint16_t b,
                    std::size_t wall_b, std::uint16_t link, std::uint16_t type) {
    level.sectors[a].walls[wall_a].type = type;
    level.sectors[a].walls[wall_a].link = link;
    level.sectors[a].neighbors[wall_a] = b;
    level.sectors[b].walls[wall_b].type = type;
    level.sectors[b].walls[wall_b].link = link;
    level.sectors[b].neighbors[wall_b] = a;
}

// `count` rooms of 1000 x 600 in a row along +x, each joined to the next by a door wall.
// Connection i joins room i and room i + 1; all connections start closed.
inline Level row_of_rooms(std::uint16_t count, std::uint16_t door_type = 0x1005) {
    Level level;
    for (std::uint16_t i = 0; i < count; ++i) {
        level.sectors.push_back(box_sector(i, static_cast<std::uint16_t>(i * 1000), 0, 1000, 600));
    }
    for (std::uint16_t i = 0; i + 1 < count; ++i) {
        level.connection_states.push_back(0);
        connect(level, i, East, static_cast<std::uint16_t>(i + 1), West, i, door_type);
    }
    return level;
}

} // namespace korvalen::test
