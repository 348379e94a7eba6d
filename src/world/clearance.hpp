#pragma once

#include "formats/level.hpp"
#include "world/geometry.hpp"

#include <optional>

namespace korvalen {

// Distance from the point to the nearest edge of the polygon or wall of any sector (door walls
// included). Infinite when there is nothing to measure against.
double wall_clearance(const Level& level, Vec2 point, const Sector& sector, const Polygon& polygon);

// wall_clearance when it exceeds `threshold`, else nothing; stops measuring as soon as the
// answer is known not to exceed it.
std::optional<double> wall_clearance_above(const Level& level, Vec2 point, const Sector& sector,
                                           const Polygon& polygon, double threshold);

// Distance along (cos, sin) to the nearest non-door wall of the level; infinite when none is
// met. At a shared corner the wall seen from its front wins.
double cast_view_ray(const Level& level, Vec2 position, Vec2 direction);

} // namespace korvalen
