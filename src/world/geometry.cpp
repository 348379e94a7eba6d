/*
 * Projects a point onto a segment, clamps the projection to the segment's ends and measures the
 * distance from there.
 */
#include "world/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {

double distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double length_sq = dot(d, d);
    double t = 0.0;
    // A segment without length keeps t at 0, avoiding a division by zero.
    if (length_sq > 0.0) {
        t = std::clamp(dot(p - a, d) / length_sq, 0.0, 1.0);
    }
    const double cx = a.x + t * d.x;
    const double cy = a.y + t * d.y;
    return std::hypot(p.x - cx, p.y - cy);
}

} // namespace korvalen
