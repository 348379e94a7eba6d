#pragma once

#include "formats/level.hpp"

#include <cstddef>
#include <optional>

namespace korvalen {

// A world point or a direction, in level units.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

inline constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline constexpr double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline constexpr double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// World position of a sector's vertex, or nothing for an index beyond its vertex list.
inline std::optional<Vec2> world_vertex(const Sector& sector, std::size_t index) {
    if (index >= sector.vertices.size()) {
        return std::nullopt;
    }
    const Point16 v = sector.vertices[index];
    return Vec2{static_cast<double>(sector.origin_x) + v.x,
                static_cast<double>(sector.origin_y) + v.y};
}

// Distance from p to the closest point of the segment a..b (a point when a equals b).
double distance_to_segment(Vec2 p, Vec2 a, Vec2 b);

} // namespace korvalen
