#pragma once

#include "formats/level.hpp"
#include "render/world_view.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr double grid_cell_size = 512.0;

// A uniform grid over the level walls (same order as the frame's `walls` list): each cell
// holds the walls whose box, widened by 0.01, touches it, as a sparse bit set of words.
struct SegmentGrid {
    struct Word {
        std::uint32_t index = 0; // wall index / 64
        std::uint64_t bits = 0;
    };
    double origin_x = 0.0;
    double origin_y = 0.0;
    int columns = 0;
    int rows = 0;
    std::size_t wall_count = 0;
    std::vector<std::uint32_t> cell_start; // columns * rows + 1 offsets into `words`
    std::vector<Word> words;               // per cell, ascending word index
};

// Nothing for levels too small to profit (fewer than 64 walls, unless forced), without walls,
// or too large for the grid's limits.
std::optional<SegmentGrid> build_segment_grid(const Level& level, bool force = false);

// Whether this frame's walls and this ray may be answered from the grid.
bool grid_can_serve(const SegmentGrid& grid, std::size_t wall_count, Vec2 camera, Vec2 ray);

// The nearest level wall through the grid: the same answer as the full scan of `walls`.
WallHit cast_ray_grid(const SegmentGrid& grid, std::span<const WallSegment> walls, Vec2 camera,
                      Vec2 ray);

} // namespace korvalen
