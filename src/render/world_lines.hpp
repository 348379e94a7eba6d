#pragma once

#include "formats/level.hpp"
#include "formats/palette.hpp"
#include "world/camera.hpp"
#include "world/doors.hpp"

#include <functional>
#include <span>

namespace korvalen {

struct SegmentGrid;

// The drawing calls the flat line view needs; each returns false when it failed.
struct LineCanvas {
    std::function<bool(int& width, int& height)> output_size;
    std::function<bool(int x, int y, int width, int height, Rgb color)> fill_rect;
    std::function<bool(float x0, float y0, float x1, float y1, Rgb color)> draw_line;
};

// The untextured view: flat ceiling and floor, one shaded line per wall column.
bool render_world_lines(const LineCanvas& canvas, const Camera& camera, const Level& level,
                        std::span<const Door> doors, const SegmentGrid* grid);

} // namespace korvalen
