#pragma once

#include "formats/level.hpp"
#include "world/camera.hpp"
#include "world/doors.hpp"
#include "world/geometry.hpp"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace korvalen {

struct SegmentGrid;

inline constexpr double wall_height = 256.0;

// Per-frame view parameters; screen x grows towards the camera's right (sin a, -cos a).
struct WorldView {
    int width = 0;
    int height = 0;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    double cos_a = 1.0;
    double sin_a = 0.0;
    double tan_half = 0.0;
    double focal = 0.0; // pixels per unit of lateral offset at distance 1
    double eye_z = 0.0;
    double wall_height = korvalen::wall_height;
};

// `reference_width` sets the 70-degree field of view; 0 or less means `width`.
WorldView make_world_view(const Camera& camera, int width, int height, double reference_width);

// One visible wall face, relative to the camera.
struct WallSegment {
    double rel_x = 0.0; // first endpoint minus camera
    double rel_y = 0.0;
    double dx = 0.0; // second endpoint minus first
    double dy = 0.0;
    double cross = 0.0; // rel_x * dy - rel_y * dx
    std::uint16_t type = 0;
    double u_scale = 1.0;
    bool faces_camera = false; // camera strictly on the right-hand side
};

WallSegment make_wall_segment(Vec2 first, Vec2 second, Vec2 camera, std::uint16_t type,
                              double u_scale);

struct WallSegments {
    std::vector<WallSegment> walls;      // level walls, door walls left out
    std::vector<WallSegment> door_faces; // door leaves seen from their front
};

// Fills `out` (reusing its storage) for a camera at `camera`.
void build_wall_segments(const Level& level, Vec2 camera, std::span<const Door> doors,
                         WallSegments& out);
WallSegments build_wall_segments(const Level& level, Vec2 camera, std::span<const Door> doors);

// Forward plus the column's lateral offset along right; its forward component is 1.
Vec2 column_ray(const WorldView& view, int column);

struct WallHit {
    double distance = std::numeric_limits<double>::infinity(); // perpendicular distance
    std::uint16_t type = 0;
    double u = 0.0; // 0 at the first endpoint, 1 at the second
    double u_scale = 1.0;
};

// The nearest wall along `ray` from `camera`; ties within 1e-9 relative go to a wall facing the
// camera, and door faces must be strictly nearer than the wall they hide. The grid, when it can
// serve this ray, gives the same answer as the full scan.
WallHit cast_ray(std::span<const WallSegment> walls, std::span<const WallSegment> door_faces,
                 const SegmentGrid* grid, Vec2 camera, Vec2 ray);

// The same without the grid, for comparison and for callers without one.
WallHit cast_ray_exhaustive(std::span<const WallSegment> walls,
                            std::span<const WallSegment> door_faces, Vec2 ray);

} // namespace korvalen
