#pragma once

#include "formats/level.hpp"
#include "world/collision_segments.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

// One door wall in world coordinates, from its start vertex to its end vertex.
struct DoorSide {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    std::uint64_t kind = 0; // low byte of the wall type
    double u_scale = 1.0;
    friend bool operator==(const DoorSide&, const DoorSide&) = default;
};

// Two door walls facing each other across a connection, both closed when the level loaded.
struct Door {
    std::uint64_t state_index = 0; // index into Level::connection_states
    DoorSide side_a;
    DoorSide side_b; // the opposite wall, in the neighbouring sector
    friend bool operator==(const Door&, const Door&) = default;
};

// The part of a door side that still blocks, with the texture repeat of what is left.
struct DoorFace {
    CollisionSegment segment;
    double u_scale = 1.0;
    friend bool operator==(const DoorFace&, const DoorFace&) = default;
};

// Only connections with exactly two door walls, in different sectors and running opposite
// ways, become doors; a connection already open at load gets none.
std::vector<Door> build_doors(const Level& level);

// The leaf slides back towards the side's end vertex and is gone from position 60 on.
std::optional<DoorFace> door_blocking_segment(std::uint16_t state, const DoorSide& side);
// Nothing when the door's state index is beyond the level's connection states.
std::optional<DoorFace> door_blocking_segment(const Level& level, const Door& door,
                                              const DoorSide& side);

const Door* find_door(std::span<const Door> doors, std::uint64_t state_index);

} // namespace korvalen
