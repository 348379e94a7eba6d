/*
 * Intersects a ray with wall segments and keeps the nearest hit. Both list queries go through
 * nearest_hit and differ only in the filter, and ray_hit_segment solves the single case, handing
 * segments on the ray's own line to collinear_hit. Distances are in multiples of the direction's
 * length, so they are world units only for a unit direction.
 */
#include "world/rays.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {

namespace {

// Projects both ends onto the ray and takes the nearer, clamped to 0. With direction (2, 0) from
// the origin, a segment from x = 4 to x = 10 gives 2 and 5, so the hit is at 2.
std::optional<double> collinear_hit(Vec2 p0, Vec2 p1, Vec2 origin, Vec2 direction, double limit) {
    const double length_sq = dot(direction, direction);
    const double t0 = dot(p0 - origin, direction) / length_sq;
    const double t1 = dot(p1 - origin, direction) / length_sq;
    const double nearer = std::min(t0, t1);
    const double t = std::max(0.0, nearer);
    if (std::max(t0, t1) >= 0.0 && nearer <= limit && t <= limit) {
        return t;
    }
    return std::nullopt;
}

// An origin exactly on the segment's line gives 0 and does not count as in front.
bool seen_from_front(const CollisionSegment& s, Vec2 origin) {
    return (s.x1 - s.x0) * (origin.y - s.y0) - (s.y1 - s.y0) * (origin.x - s.x0) < 0.0;
}

template <typename Filter>
RayHit nearest_hit(std::span<const CollisionSegment> segments, Vec2 origin, Vec2 direction,
                   double limit, Filter accept) {
    RayHit result{limit, false, 0};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!accept(segments[i])) {
            continue;
        }
        if (const auto t = ray_hit_segment(segments[i], origin, direction, result.t)) {
            result = {*t, true, i};
        }
    }
    return result;
}

} // namespace

std::optional<double> ray_hit_segment(const CollisionSegment& segment, Vec2 origin, Vec2 direction,
                                      double limit) {
    const Vec2 p0{segment.x0, segment.y0};
    const Vec2 p1{segment.x1, segment.y1};
    const Vec2 edge = p1 - p0;
    const Vec2 to_start = p0 - origin;
    const double den = edge.y * direction.x - edge.x * direction.y;
    const double u = to_start.x * direction.y - to_start.y * direction.x;
    // A zero determinant means parallel lines, a segment without length or a zero direction; the
    // last must be kept from collinear_hit, which divides by its squared length.
    if (std::abs(den) < 1e-12) {
        if (dot(direction, direction) != 0.0 && std::abs(u) <= 1e-9) {
            return collinear_hit(p0, p1, origin, direction, limit);
        }
        return std::nullopt;
    }
    // For a ray from (0, 0) along (1, 0) and a segment from (5, -5) to (5, 5), den is 10 and u is
    // 5, so t = 5 and s = 0.5, halfway along the segment.
    const double t = (to_start.x * edge.y - to_start.y * edge.x) / den;
    const double s = u / den;
    if (t >= 0.0 && t <= limit && s >= 0.0 && s <= 1.0) {
        return t;
    }
    return std::nullopt;
}

RayHit ray_hit(std::span<const CollisionSegment> segments, Vec2 origin, Vec2 direction,
               double limit) {
    return nearest_hit(segments, origin, direction, limit,
                       [](const CollisionSegment&) { return true; });
}

RayHit ray_hit_facing(std::span<const CollisionSegment> segments, Vec2 origin, Vec2 direction,
                      double limit) {
    return nearest_hit(segments, origin, direction, limit,
                       [origin](const CollisionSegment& s) { return seen_from_front(s, origin); });
}

} // namespace korvalen
