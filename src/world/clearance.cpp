/*
 * Measures free space around a point and the distance along a view ray by brute force over the
 * level's walls. The clearance functions take the minimum over the given polygon's edges first and
 * carry it into the scan of the walls, which can stop early at a floor value. The ray cast
 * intersects each view-blocking wall and keeps one best hit, with a rule for near-equal distances.
 */
#include "world/clearance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvalen {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double polygon_edge_clearance(Vec2 point, const Sector& sector, const Polygon& polygon) {
    const auto& indices = polygon.vertex_indices;
    double best = infinity;
    if (indices.size() < 2) {
        return best;
    }
    // Starting from the last vertex makes the first pass measure the closing edge.
    auto previous = world_vertex(sector, indices.back());
    for (const std::uint16_t index : indices) {
        const auto current = world_vertex(sector, index);
        // A missing vertex drops both edges that touch it, but the rest of the polygon still
        // counts.
        if (previous && current) {
            best = std::min(best, distance_to_segment(point, *previous, *current));
        }
        previous = current;
    }
    return best;
}

// Nearest wall of any sector, starting from `best`; gives up once it is at or below `floor`.
double level_wall_clearance(const Level& level, Vec2 point, double best, double floor) {
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            const auto start = world_vertex(sector, wall.start_vertex);
            const auto end = world_vertex(sector, wall.end_vertex);
            if (start && end) {
                best = std::min(best, distance_to_segment(point, *start, *end));
            }
            if (best <= floor) {
                return best;
            }
        }
    }
    return best;
}

struct ViewHit {
    double t = infinity;
    bool front = false;
};

// Keeps the nearer hit; within the tie tolerance a front face beats a back face.
void consider(ViewHit& best, double t, bool front) {
    // The finite test is needed for the first hit: against an infinite best both sides of the
    // comparison are infinite, so it would count as a tie and a back face would be lost.
    const bool tie =
        std::isfinite(best.t) && std::abs(t - best.t) <= std::max(std::abs(best.t), 1.0) * 1e-9;
    if (tie ? (front && !best.front) : t < best.t) {
        best = {t, front};
    }
}

void cast_at_wall(ViewHit& best, Vec2 position, Vec2 direction, Vec2 start, Vec2 end) {
    const Vec2 edge = end - start;
    const Vec2 rel = start - position;
    const double den = direction.x * edge.y - direction.y * edge.x;
    // A near-zero determinant means that ray and wall are parallel, and the divisions below would
    // blow up.
    if (std::abs(den) < 1e-9) {
        return;
    }
    const double t = cross(rel, edge) / den;
    const double u = (direction.y * rel.x - direction.x * rel.y) / den;
    // t is the distance along the ray and u the fraction along the wall. The lower bound on t
    // drops walls behind or at the viewer; the slack on u lets a ray through a shared corner meet
    // both walls.
    if (t > 1e-6 && u >= -1e-9 && u <= 1.0 + 1e-9) {
        consider(best, t, cross(position - start, edge) > 0.0);
    }
}

bool blocks_view(const Wall& wall) {
    // Read as signed, types from 0x8000 up are negative and so block the view; only 4096..8191 let
    // it through.
    const auto type = static_cast<std::int16_t>(wall.type);
    return type < 4096 || type > 8191;
}

} // namespace

double wall_clearance(const Level& level, Vec2 point, const Sector& sector,
                      const Polygon& polygon) {
    // With a floor of minus infinity the early exit is not taken for finite distances, so the
    // result is the true minimum.
    return level_wall_clearance(level, point, polygon_edge_clearance(point, sector, polygon),
                                -infinity);
}

std::optional<double> wall_clearance_above(const Level& level, Vec2 point, const Sector& sector,
                                           const Polygon& polygon, double threshold) {
    const double edges = polygon_edge_clearance(point, sector, polygon);
    if (edges <= threshold) {
        return std::nullopt;
    }
    const double clearance = level_wall_clearance(level, point, edges, threshold);
    // An early exit may return more than the true minimum, but such a value is at or below the
    // threshold and is discarded here.
    if (clearance <= threshold) {
        return std::nullopt;
    }
    return clearance;
}

double cast_view_ray(const Level& level, Vec2 position, Vec2 direction) {
    ViewHit best;
    for (const Sector& sector : level.sectors) {
        for (const Wall& wall : sector.walls) {
            const auto start = world_vertex(sector, wall.start_vertex);
            const auto end = world_vertex(sector, wall.end_vertex);
            if (blocks_view(wall) && start && end) {
                cast_at_wall(best, position, direction, *start, *end);
            }
        }
    }
    return best.t;
}

} // namespace korvalen
