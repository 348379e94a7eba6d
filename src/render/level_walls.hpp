#pragma once

#include "formats/level.hpp"
#include "world/geometry.hpp"

namespace korvalen {

// Calls f(first, second, type) for every drawable level wall in sector and wall order: door
// walls are drawn as doors, and a wall naming a missing vertex is left out. The segment lists
// and the grid both walk walls this way so that their indices agree.
template <typename F>
void for_each_level_wall(const Level& level, F&& f) {
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            if (is_door_wall(wall)) {
                continue;
            }
            const auto first = world_vertex(sector, wall.start_vertex);
            const auto second = world_vertex(sector, wall.end_vertex);
            if (first && second) {
                f(*first, *second, wall.type);
            }
        }
    }
}

} // namespace korvalen
