/*
 * Chooses where the camera begins: at the level's player start if there is one, otherwise by a
 * search. The search samples a grid over every polygon, carrying the best spot found so far from
 * one polygon to the next, and then turns the camera towards the longest finite view from that
 * spot. Both ways throw instead of returning an unusable camera.
 */
#include "world/initial_camera.hpp"

#include "world/clearance.hpp"
#include "world/geometry.hpp"
#include "world/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korvalen {

namespace {

constexpr int sample_divisions = 20;
constexpr int facing_directions = 36;

struct Bounds {
    Vec2 min;
    Vec2 max;
};

struct Spot {
    Vec2 point;
    double clearance = 1.0; // a spot must beat one unit to count
};

Camera camera_at_start(const Level& level, const PlayerStart& start) {
    if (start.sector >= level.sectors.size()) {
        throw std::runtime_error("Invalid original player start sector");
    }
    const Sector& sector = level.sectors[start.sector];
    Camera camera;
    // The start position is relative to its sector's origin, so the origin is added to get world
    // coordinates.
    camera.x = static_cast<double>(sector.origin_x) + start.x;
    camera.y = static_cast<double>(sector.origin_y) + start.y;
    camera.angle = half_degrees_to_radians(start.angle);
    camera.sector = start.sector;
    camera.has_sector = true;
    return camera;
}

// Bounds of a polygon with a usable outline: three or more existing vertices, non-zero area.
std::optional<Bounds> sampling_bounds(const Sector& sector, const Polygon& polygon) {
    const auto& indices = polygon.vertex_indices;
    if (indices.size() < 3) {
        return std::nullopt;
    }
    // Starting from the last vertex closes the outline, so the sum of cross products covers every
    // edge. The sum is twice the signed area, and its sign depends on the winding, hence the
    // absolute value below.
    auto previous = world_vertex(sector, indices.back());
    if (!previous) {
        return std::nullopt;
    }
    Bounds bounds{*previous, *previous};
    double twice_area = 0.0;
    for (const std::uint16_t index : indices) {
        const auto current = world_vertex(sector, index);
        if (!current) {
            return std::nullopt;
        }
        bounds.min = {std::min(bounds.min.x, current->x), std::min(bounds.min.y, current->y)};
        bounds.max = {std::max(bounds.max.x, current->x), std::max(bounds.max.y, current->y)};
        twice_area += cross(*previous, *current);
        previous = current;
    }
    if (std::abs(twice_area / 2.0) < 1e-6) {
        return std::nullopt;
    }
    return bounds;
}

void sample_polygon(const Level& level, const Sector& sector, const Polygon& polygon, Spot& best) {
    const auto bounds = sampling_bounds(sector, polygon);
    if (!bounds) {
        return;
    }
    const Vec2 size = bounds->max - bounds->min;
    // Both loops skip the edges of the bounds, giving 19 x 19 samples. For a width of 200 they lie
    // 10 apart, from 10 to 190 past the minimum.
    for (int i = 1; i < sample_divisions; ++i) {
        for (int j = 1; j < sample_divisions; ++j) {
            const Vec2 sample{bounds->min.x + j * size.x / sample_divisions,
                              bounds->min.y + i * size.y / sample_divisions};
            if (!point_in_polygon(sample, sector, polygon)) {
                continue;
            }
            // The best clearance so far is passed as the bar to beat, so any result returned
            // replaces the best spot.
            if (const auto clearance =
                    wall_clearance_above(level, sample, sector, polygon, best.clearance)) {
                best = {sample, *clearance};
            }
        }
    }
}

// Tries 36 directions, 10 degrees apart. Equal distances keep the earlier angle, and if no ray
// gives a finite distance the angle is 0. Starting at -1 lets a distance of 0 count.
double longest_view_angle(const Level& level, Vec2 position) {
    double best_angle = 0.0;
    double best_distance = -1.0;
    for (int k = 0; k < facing_directions; ++k) {
        const double angle = k * std::numbers::pi / 18.0;
        const double distance = cast_view_ray(level, position, {std::cos(angle), std::sin(angle)});
        if (std::isfinite(distance) && distance > best_distance) {
            best_angle = angle;
            best_distance = distance;
        }
    }
    return best_angle;
}

Camera camera_by_search(const Level& level) {
    const Spot none;
    Spot best = none;
    for (const Sector& sector : level.sectors) {
        for (const Polygon& polygon : sector.polygons) {
            sample_polygon(level, sector, polygon, best);
        }
    }
    // A clearance still at its starting value means no sample was accepted.
    if (!(best.clearance > none.clearance)) {
        throw std::runtime_error("No polygon interior safely clear of wall segments found");
    }
    Camera camera;
    camera.x = best.point.x;
    camera.y = best.point.y;
    camera.angle = longest_view_angle(level, best.point);
    return camera;
}

} // namespace

Camera initial_camera(const Level& level) {
    if (level.player_start) {
        return camera_at_start(level, *level.player_start);
    }
    return camera_by_search(level);
}

} // namespace korvalen
