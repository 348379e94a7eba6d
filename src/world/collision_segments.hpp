#pragma once

#include "formats/level.hpp"

#include <vector>

namespace korvalen {

// A solid wall in world coordinates, from the wall's start vertex to its end vertex.
struct CollisionSegment {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    friend bool operator==(const CollisionSegment&, const CollisionSegment&) = default;
};

// Every wall that is not a door wall, sector by sector in wall order. Walls naming a missing
// vertex are left out.
std::vector<CollisionSegment> build_collision_segments(const Level& level);

} // namespace korvalen
