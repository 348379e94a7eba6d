/*
 * Turns a camera and a level into the numbers a column renderer works from. make_world_view fixes
 * the projection, build_wall_segments restates walls and door faces relative to the camera,
 * column_ray gives the direction for a screen column, and cast_ray finds what that ray meets
 * first. Segments hold camera-relative coordinates, so they must be rebuilt when the camera moves,
 * and cast_ray needs the position they were built with; turning alone leaves them valid.
 */
#include "render/world_view.hpp"

#include "render/level_walls.hpp"
#include "render/ray_rules.hpp"
#include "render/segment_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvalen {
namespace {

constexpr std::array<double, 9> bob{0, 5, 8, 9, 10, 9, 8, 5, 0};

// Each entry lasts 16 phase units: phase 70 gives index 4 and offset 10. The clamp holds negative
// phases at the first entry and phases from 144 up at the last, both 0.
double bob_offset(int bob_phase) {
    const int index = std::clamp(bob_phase / 16, 0, static_cast<int>(bob.size()) - 1);
    return bob[static_cast<std::size_t>(index)];
}

// The side test is the one behind faces_camera in make_wall_segment with its operands swapped, so
// a stored face has that flag set. A camera exactly in line with the leaf gets no face.
void append_door_face(const Level& level, const Door& door, const DoorSide& side, Vec2 camera,
                      std::vector<WallSegment>& out) {
    const auto face = door_blocking_segment(level, door, side);
    if (!face) {
        return;
    }
    const Vec2 first{face->segment.x0, face->segment.y0};
    const Vec2 second{face->segment.x1, face->segment.y1};
    // One-sided: seen only from the right-hand side.
    if (cross(second - first, camera - first) >= 0.0) {
        return;
    }
    out.push_back(make_wall_segment(first, second, camera, static_cast<std::uint16_t>(side.kind),
                                    face->u_scale));
}

} // namespace

WorldView make_world_view(const Camera& camera, int width, int height, double reference_width) {
    WorldView view;
    view.width = width;
    view.height = height;
    view.x = camera.x;
    view.y = camera.y;
    view.angle = camera.angle;
    view.cos_a = std::cos(camera.angle);
    view.sin_a = std::sin(camera.angle);
    const double reference = reference_width > 0.0 ? reference_width : width;
    // Scaling by width / reference cancels width out of focal, leaving reference / (2 tan 35°).
    // With a reference of 320, widths 320 and 640 both give about 228.5, so a wider view shows
    // more at the sides instead of magnifying the scene.
    view.tan_half = std::tan(35.0 * std::numbers::pi / 180.0) * width / reference;
    view.focal = width / (2.0 * view.tan_half);
    view.eye_z = camera.eye_height + bob_offset(camera.bob_phase);
    return view;
}

WallSegment make_wall_segment(Vec2 first, Vec2 second, Vec2 camera, std::uint16_t type,
                              double u_scale) {
    WallSegment s;
    s.rel_x = first.x - camera.x;
    s.rel_y = first.y - camera.y;
    s.dx = second.x - first.x;
    s.dy = second.y - first.y;
    s.cross = s.rel_x * s.dy - s.rel_y * s.dx;
    s.type = type;
    s.u_scale = u_scale;
    // This has the opposite sign to s.cross, which is therefore negative on a segment that faces
    // the camera.
    s.faces_camera = cross(camera - first, second - first) > 0.0;
    return s;
}

void build_wall_segments(const Level& level, Vec2 camera, std::span<const Door> doors,
                         WallSegments& out) {
    out.walls.clear();
    out.door_faces.clear();
    for_each_level_wall(level, [&](Vec2 first, Vec2 second, std::uint16_t type) {
        out.walls.push_back(make_wall_segment(first, second, camera, type, 1.0));
    });
    for (const Door& door : doors) {
        append_door_face(level, door, door.side_a, camera, out.door_faces);
        append_door_face(level, door, door.side_b, camera, out.door_faces);
    }
}

WallSegments build_wall_segments(const Level& level, Vec2 camera, std::span<const Door> doors) {
    WallSegments out;
    build_wall_segments(level, camera, doors, out);
    return out;
}

Vec2 column_ray(const WorldView& view, int column) {
    // The half pixel aims at column centres and keeps the fan symmetric: at width 320, columns 0
    // and 319 give -0.996875 and 0.996875 times tan_half.
    const double d = ((column + 0.5) * 2.0 / view.width - 1.0) * view.tan_half;
    return {view.cos_a + view.sin_a * d, view.sin_a - view.cos_a * d};
}

WallHit cast_ray_exhaustive(std::span<const WallSegment> walls,
                            std::span<const WallSegment> door_faces, Vec2 ray) {
    ray_rules::NearestWall nearest;
    ray_rules::SegmentHit hit;
    for (const WallSegment& s : walls) {
        if (ray_rules::hit_segment(s, ray.x, ray.y, hit)) {
            nearest.offer(s, hit);
        }
    }
    WallHit result = nearest.result();
    ray_rules::scan_door_faces(door_faces, ray.x, ray.y, result);
    return result;
}

WallHit cast_ray(std::span<const WallSegment> walls, std::span<const WallSegment> door_faces,
                 const SegmentGrid* grid, Vec2 camera, Vec2 ray) {
    // The grid replaces only the scan of level walls. Door faces are tested one by one on both
    // paths, after the walls, since they are compared with the wall already in result.
    if (grid == nullptr || !grid_can_serve(*grid, walls.size(), camera, ray)) {
        return cast_ray_exhaustive(walls, door_faces, ray);
    }
    WallHit result = cast_ray_grid(*grid, walls, camera, ray);
    ray_rules::scan_door_faces(door_faces, ray.x, ray.y, result);
    return result;
}

} // namespace korvalen
