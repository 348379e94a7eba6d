/*
 * Finds which polygon of which sector holds a world point. locate_point searches the hinted sector
 * first and then the others in order, and each polygon goes through a bounds check before its
 * edges are tested. The bounds check also validates the vertex indices, so it has to come before
 * any edge is read. The first match wins, which makes the hint decide on seams shared by two
 * sectors.
 */
#include "world/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalen {

namespace {

constexpr double edge_tolerance = 1e-7;

// Outlines of three or more existing vertices; a point clearly outside their bounds (by more
// than the edge tolerance) is outside, which spares the edge tests for most polygons.
bool may_contain(const Sector& sector, const Polygon& polygon, Vec2 point) {
    // This doubles as validation for point_in_polygon, which calls back() and dereferences
    // vertices without checks of its own.
    if (polygon.vertex_indices.size() < 3) {
        return false;
    }
    constexpr double infinity = std::numeric_limits<double>::infinity();
    Vec2 low{infinity, infinity};
    Vec2 high{-infinity, -infinity};
    for (const std::uint16_t index : polygon.vertex_indices) {
        if (index >= sector.vertices.size()) {
            return false;
        }
        const Vec2 v = *world_vertex(sector, index);
        low = {std::min(low.x, v.x), std::min(low.y, v.y)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y)};
    }
    return point.x >= low.x - edge_tolerance && point.x <= high.x + edge_tolerance &&
           point.y >= low.y - edge_tolerance && point.y <= high.y + edge_tolerance;
}

std::optional<std::uint32_t> polygon_in_sector(const Sector& sector, Vec2 point,
                                               std::size_t& polygons_tested) {
    for (std::size_t p = 0; p < sector.polygons.size(); ++p) {
        ++polygons_tested;
        if (point_in_polygon(point, sector, sector.polygons[p])) {
            return static_cast<std::uint32_t>(p);
        }
    }
    return std::nullopt;
}

} // namespace

bool point_in_polygon(Vec2 point, const Sector& sector, const Polygon& polygon) {
    if (!may_contain(sector, polygon, point)) {
        return false;
    }
    bool inside = false;
    // Starting from the last vertex makes the first edge the one that closes the outline.
    Vec2 previous = *world_vertex(sector, polygon.vertex_indices.back());
    for (const std::uint16_t index : polygon.vertex_indices) {
        const Vec2 current = *world_vertex(sector, index);
        // The edge test must come before the crossing count, which could put a point on the seam
        // on either side.
        if (distance_to_segment(point, previous, current) <= edge_tolerance) {
            return true;
        }
        // One end counts as above only when strictly greater, so a vertex level with the point is
        // not counted twice where the outline passes through it. It also rules out horizontal
        // edges, so the division below has a non-zero divisor.
        if ((previous.y > point.y) != (current.y > point.y)) {
            const double crossing_x = previous.x + (point.y - previous.y) *
                                                       (current.x - previous.x) /
                                                       (current.y - previous.y);
            // Counts crossings to the right of the point. For an edge from (10, 0) to (20, 10) and
            // a point at (12, 5), the crossing is at x = 15, so the flag flips.
            if (point.x < crossing_x) {
                inside = !inside;
            }
        }
        previous = current;
    }
    return inside;
}

PointLocation locate_point(const Level& level, Vec2 point, std::optional<std::uint32_t> hint,
                           std::size_t& polygons_tested) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return {};
    }
    // A hint beyond the sector list is ignored, and the search covers all sectors.
    const bool hint_valid = hint && *hint < level.sectors.size();
    if (hint_valid) {
        if (auto polygon = polygon_in_sector(level.sectors[*hint], point, polygons_tested)) {
            return {*hint, *polygon, true};
        }
    }
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        // The hint sector has just been searched without success.
        if (hint_valid && s == *hint) {
            continue;
        }
        if (auto polygon = polygon_in_sector(level.sectors[s], point, polygons_tested)) {
            return {static_cast<std::uint32_t>(s), *polygon, true};
        }
    }
    return {};
}

PointLocation locate_point(const Level& level, Vec2 point, std::optional<std::uint32_t> hint) {
    std::size_t polygons_tested = 0;
    return locate_point(level, point, hint, polygons_tested);
}

} // namespace korvalen
