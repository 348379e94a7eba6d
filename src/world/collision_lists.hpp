#pragma once

#include "formats/level.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"

#include <span>
#include <vector>

namespace korvalen {

// A door leaf as far as it still blocks, for drawing; `door` points into the door list the
// lists were built from and is valid until that list changes.
struct DoorFaceRef {
    CollisionSegment segment;
    const Door* door = nullptr;
    double u_scale = 1.0;
};

// What the player collides with and sees of the doors this frame.
struct CollisionLists {
    std::vector<CollisionSegment> solid_segments;
    std::vector<DoorFaceRef> door_faces;
};

// Static walls plus the full first side of every door that is not held open; the leaves of
// both sides as far as they still cover the doorway. Reuses the lists' storage.
void rebuild_collision_lists(CollisionLists& lists, const Level& level,
                             std::span<const CollisionSegment> static_segments,
                             std::span<const Door> doors);

} // namespace korvalen
