/*
 * Rebuilds two lists from the current door states: segments that stop movement and door leaves to
 * draw.
 */
#include "world/collision_lists.hpp"

#include "world/connection_states.hpp"

namespace korvalen {

namespace {

bool door_blocks(const Level& level, const Door& door) {
    return door.state_index < level.connection_states.size() &&
           door_blocks_movement(level.connection_states[door.state_index]);
}

void add_faces(CollisionLists& lists, const Level& level, const Door& door) {
    for (const DoorSide* side : {&door.side_a, &door.side_b}) {
        if (const auto face = door_blocking_segment(level, door, *side)) {
            lists.door_faces.push_back({face->segment, &door, face->u_scale});
        }
    }
}

} // namespace

void rebuild_collision_lists(CollisionLists& lists, const Level& level,
                             std::span<const CollisionSegment> static_segments,
                             std::span<const Door> doors) {
    lists.solid_segments.assign(static_segments.begin(), static_segments.end());
    lists.door_faces.clear();
    for (const Door& door : doors) {
        if (door_blocks(level, door)) {
            const DoorSide& a = door.side_a;
            // Only the first side goes in, at its full length however far the door has moved.
            lists.solid_segments.push_back({a.x0, a.y0, a.x1, a.y1});
        }
        // Faces are added even for a door that no longer blocks movement, since part of a leaf may
        // still cover the doorway.
        add_faces(lists, level, door);
    }
}

} // namespace korvalen
