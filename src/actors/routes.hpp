#pragma once

#include "formats/level.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen {

// A sector and a polygon within it, as point location gives them.
struct RouteLocation {
    std::uint32_t sector = 0;
    std::uint32_t polygon = 0;
};

struct RouteStep {
    double x = 0.0;
    double y = 0.0;
    bool found = false;
};

// The first link of the cheapest route out of a node; cost +infinity when there is none.
struct RouteLink {
    std::size_t index = 0;
    double cost = 0.0;
};

// The point an enemy at `enemy_position` walks to next on its way to `target_position`: the
// crossing point of the best sector link while the target lies in another sector, then of
// the best polygon link inside the sector, then the target itself. Routes are ranked by the
// sum of Chebyshev distances between their crossing points; crossings nearer than 50 units
// count as already crossed.
RouteStep next_route_point(const Level& level, RouteLocation enemy, Vec2 enemy_position,
                           RouteLocation target, Vec2 target_position);

// Exhaustive searches over simple paths, nodes on `visited` excluded. `visited` holds one entry
// per node of the graph and comes back as it was given. Links to missing nodes are ignored.
RouteLink best_sector_link(const Level& level, std::size_t from, std::size_t to, Vec2 from_point,
                           std::vector<bool>& visited);
RouteLink best_polygon_link(const Sector& sector, std::size_t from, std::size_t to, Vec2 from_point,
                            std::vector<bool>& visited);

} // namespace korvalen
