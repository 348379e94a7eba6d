#pragma once

#include "formats/level.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvalen {

struct PointLocation {
    std::uint32_t sector = 0;
    std::uint32_t polygon = 0;
    bool found = false;
    friend bool operator==(const PointLocation&, const PointLocation&) = default;
};

// Even-odd rule, except that a point within 1e-7 of an edge is always inside, so a point on
// the seam between two polygons belongs to both. Outlines of fewer than three vertices, or
// naming a missing vertex, contain nothing.
bool point_in_polygon(Vec2 point, const Sector& sector, const Polygon& polygon);

// First polygon containing the point, trying the hint sector before all others (in order).
// A non-finite point is never found.
PointLocation locate_point(const Level& level, Vec2 point,
                           std::optional<std::uint32_t> hint = std::nullopt);
// The same, adding the number of polygons it tested to `polygons_tested`.
PointLocation locate_point(const Level& level, Vec2 point, std::optional<std::uint32_t> hint,
                           std::size_t& polygons_tested);

} // namespace korvalen
