/*
 * Draws the level without textures through the canvas callbacks. It fills the ceiling and floor
 * first, then casts one ray per screen column and draws a shaded vertical line over them where a
 * wall is hit. Projection, shading and class colours come from the same functions the textured
 * walls use, so both views agree on them. The first failed callback ends the frame and leaves what
 * was already drawn.
 */
#include "render/world_lines.hpp"

#include "render/wall_materials.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {

bool render_world_lines(const LineCanvas& canvas, const Camera& camera, const Level& level,
                        std::span<const Door> doors, const SegmentGrid* grid) {
    int width = 0;
    int height = 0;
    if (!canvas.output_size(width, height)) {
        return false;
    }
    // An empty output has nothing to draw, which counts as success.
    if (width <= 0 || height <= 0) {
        return true;
    }
    // Rounds up, so the middle row of an odd height goes to the ceiling: height 5 gives 3 and 2
    // rows.
    const int c = (height + 1) / 2;
    if (!canvas.fill_rect(0, 0, width, c, Rgb{20, 23, 32}) ||
        !canvas.fill_rect(0, c, width, height - c, Rgb{45, 39, 34})) {
        return false;
    }
    const Vec2 position{camera.x, camera.y};
    const WallSegments segments = build_wall_segments(level, position, doors);
    const WorldView view = make_world_view(camera, width, height, width);
    for (int i = 0; i < width; ++i) {
        const WallHit hit =
            cast_ray(segments.walls, segments.door_faces, grid, position, column_ray(view, i));
        if (!std::isfinite(hit.distance)) {
            continue;
        }
        const WallSpan span =
            wall_span(height, view.focal, view.eye_z, view.wall_height, hit.distance);
        const double s = shade(std::max(hit.distance, 0.01));
        const Rgb base = wall_class_color(hit.type);
        // The shade is at most 1 here, so the products fit a byte: 170 at distance 700 becomes
        // 102.
        const Rgb color{static_cast<std::uint8_t>(static_cast<int>(base.r * s)),
                        static_cast<std::uint8_t>(static_cast<int>(base.g * s)),
                        static_cast<std::uint8_t>(static_cast<int>(base.b * s))};
        const auto x = static_cast<float>(i);
        if (!canvas.draw_line(x, span.line_top, x, span.line_bottom, color)) {
            return false;
        }
    }
    return true;
}

} // namespace korvalen
