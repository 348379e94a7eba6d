#pragma once

#include "world/collision_segments.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <optional>
#include <span>

namespace korvalen {

// Nearest hit along origin + t * direction. Without a hit, t is the limit it was given.
struct RayHit {
    double t = 0.0;
    bool hit = false;
    std::size_t index = 0; // segment that was hit
    friend bool operator==(const RayHit&, const RayHit&) = default;
};

// Ray parameter t in [0, limit] at which the ray meets the segment. A segment lying on the ray
// is met where it starts, or at 0 when the origin is on it.
std::optional<double> ray_hit_segment(const CollisionSegment& segment, Vec2 origin, Vec2 direction,
                                      double limit);

// Each hit lowers the limit for the segments after it; among equal t the later segment wins.
RayHit ray_hit(std::span<const CollisionSegment> segments, Vec2 origin, Vec2 direction,
               double limit);

// As ray_hit, but only segments whose front (right-hand) side faces the origin take part.
RayHit ray_hit_facing(std::span<const CollisionSegment> segments, Vec2 origin, Vec2 direction,
                      double limit);

} // namespace korvalen
