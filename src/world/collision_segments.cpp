/*
 * Flattens the walls of all sectors into one list of world-space segments.
 */
#include "world/collision_segments.hpp"

#include "world/geometry.hpp"

namespace korvalen {

std::vector<CollisionSegment> build_collision_segments(const Level& level) {
    std::vector<CollisionSegment> segments;
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            // Door walls are left out because their blocking changes with the door's state, which
            // this fixed list cannot follow.
            if (is_door_wall(wall)) {
                continue;
            }
            const auto start = world_vertex(sector, wall.start_vertex);
            const auto end = world_vertex(sector, wall.end_vertex);
            if (start && end) {
                segments.push_back({start->x, start->y, end->x, end->y});
            }
        }
    }
    return segments;
}

} // namespace korvalen
