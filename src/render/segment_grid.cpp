/*
 * Finds the wall a ray hits by testing only walls near its path. build_segment_grid sorts the
 * walls' boxes into square cells, kept as bit sets of wall numbers. cast_ray_grid walks the cells
 * along the ray, collects hits through GridWalk and stops once no farther cell can matter. The
 * hits are then judged in wall order by the shared ray rules, so the walking order does not affect
 * the choice.
 */
#include "render/segment_grid.hpp"

#include "render/level_walls.hpp"
#include "render/ray_rules.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace korvalen {
namespace {

// Widens each box beyond the overshoot hit_segment accepts: 1e-9 of a side of at most 131070 is
// about 0.00013, far below 0.01.
constexpr double widen = 0.01;
constexpr double max_extent = 131'070.0;
constexpr std::size_t min_walls = 64;
constexpr std::size_t max_walls = 65'536;
constexpr double max_cells = 16'384.0;
constexpr double max_camera_offset = 262'144.0;

struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// Clamps as a double, because converting a value outside int's range is undefined. Points just
// outside the grid land in its edge cells.
int cell_of(double v, double origin, int limit) {
    const double c = std::floor((v - origin) / grid_cell_size);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(limit - 1)));
}

void fill_cells(SegmentGrid& grid, const std::vector<Box>& boxes) {
    const auto cell_count = static_cast<std::size_t>(grid.columns) * grid.rows;
    std::vector<std::vector<std::uint32_t>> walls_of_cell(cell_count);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const int cx0 = cell_of(b.x0, grid.origin_x, grid.columns);
        const int cx1 = cell_of(b.x1, grid.origin_x, grid.columns);
        const int cy0 = cell_of(b.y0, grid.origin_y, grid.rows);
        const int cy1 = cell_of(b.y1, grid.origin_y, grid.rows);
        for (int cy = cy0; cy <= cy1; ++cy) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                walls_of_cell[static_cast<std::size_t>(cy) * grid.columns + cx].push_back(
                    static_cast<std::uint32_t>(i));
            }
        }
    }
    grid.cell_start.assign(cell_count + 1, 0);
    for (std::size_t c = 0; c < cell_count; ++c) {
        grid.cell_start[c] = static_cast<std::uint32_t>(grid.words.size());
        for (const std::uint32_t wall : walls_of_cell[c]) {
            const std::uint32_t word = wall / 64;
            // Walls come in rising order, so comparing with the last word is enough; the size test
            // stops a cell from adding to the previous cell's word. Walls 3, 5 and 130 give word 0
            // with bits 0x28 and word 2 with bits 0x4.
            if (grid.words.size() == grid.cell_start[c] || grid.words.back().index != word) {
                grid.words.push_back({word, 0});
            }
            grid.words.back().bits |= std::uint64_t{1} << (wall % 64);
        }
    }
    grid.cell_start[cell_count] = static_cast<std::uint32_t>(grid.words.size());
}

// Per render thread, reused from ray to ray.
struct GridScratch {
    // Between rays tested is all zero; dirty lists the words a ray has set, so that resolve can
    // clear just those.
    std::vector<std::uint64_t> tested;
    std::vector<std::uint32_t> dirty;
    struct Candidate {
        std::uint32_t index = 0;
        ray_rules::SegmentHit hit;
    };
    std::vector<Candidate> hits;
};

GridScratch& grid_scratch() {
    thread_local GridScratch scratch;
    return scratch;
}

// Ray parameters where the ray is inside [lo, hi] on one axis.
void clip_axis(double start, double direction, double lo, double hi, double& t_enter,
               double& t_exit) {
    // Without movement on this axis the ray is inside for every t or for none. The infinite entry
    // then exceeds the exit, which a moving other axis makes finite.
    if (direction == 0.0) {
        if (start < lo || start > hi) {
            t_enter = std::numeric_limits<double>::infinity();
        }
        return;
    }
    const double a = (lo - start) / direction;
    const double b = (hi - start) / direction;
    t_enter = std::max(t_enter, std::min(a, b));
    t_exit = std::min(t_exit, std::max(a, b));
}

// The t at which the ray leaves the cell on this axis: by the upper edge going up, by the lower
// edge going down, and never when it does not move.
double next_boundary(int cell, double origin, double start, double direction) {
    if (direction > 0.0) {
        return (origin + (cell + 1) * grid_cell_size - start) / direction;
    }
    if (direction < 0.0) {
        return (origin + cell * grid_cell_size - start) / direction;
    }
    return std::numeric_limits<double>::infinity();
}

class GridWalk {
public:
    GridWalk(const SegmentGrid& grid, std::span<const WallSegment> walls, Vec2 ray)
        : grid_(grid), walls_(walls), ray_(ray), scratch_(grid_scratch()) {
        scratch_.tested.resize((grid.wall_count + 63) / 64);
        scratch_.hits.clear();
    }

    void visit(int cx, int cy) {
        const std::size_t cell = static_cast<std::size_t>(cy) * grid_.columns + cx;
        for (std::uint32_t w = grid_.cell_start[cell]; w < grid_.cell_start[cell + 1]; ++w) {
            const SegmentGrid::Word& word = grid_.words[w];
            std::uint64_t& tested = scratch_.tested[word.index];
            // A wall is listed in each cell its box touches, so those already tested for this ray
            // are masked out.
            std::uint64_t fresh = word.bits & ~tested;
            if (fresh == 0) {
                continue;
            }
            if (tested == 0) {
                scratch_.dirty.push_back(word.index);
            }
            tested |= fresh;
            while (fresh != 0) {
                const auto index =
                    static_cast<std::uint32_t>(word.index * 64 + std::countr_zero(fresh));
                // Clears the lowest set bit: in word 0, bits 0x28 give wall 3, then 0x20 gives
                // wall 5, then none are left.
                fresh &= fresh - 1;
                test(index);
            }
        }
    }

    // Any wall not met yet lies beyond `t`: can it still matter?
    bool settled_before(double t) const {
        // Ties reach 1e-9 relative; leave a wide berth for the cell arithmetic.
        return t > nearest_ + std::max(nearest_, 1.0) * 1e-7 + 1e-6;
    }

    // Replays the hits in wall order, since NearestWall's choice among near ties depends on it and
    // the cells were met in another order. Must end every walk: bits left in tested would hide
    // walls from the next ray on this thread.
    WallHit resolve() {
        auto& hits = scratch_.hits;
        std::sort(hits.begin(), hits.end(),
                  [](const auto& a, const auto& b) { return a.index < b.index; });
        ray_rules::NearestWall nearest;
        for (const auto& candidate : hits) {
            nearest.offer(walls_[candidate.index], candidate.hit);
        }
        for (const std::uint32_t word : scratch_.dirty) {
            scratch_.tested[word] = 0;
        }
        scratch_.dirty.clear();
        return nearest.result();
    }

private:
    void test(std::uint32_t index) {
        ray_rules::SegmentHit hit;
        if (ray_rules::hit_segment(walls_[index], ray_.x, ray_.y, hit)) {
            scratch_.hits.push_back({index, hit});
            nearest_ = std::min(nearest_, hit.t);
        }
    }

    const SegmentGrid& grid_;
    std::span<const WallSegment> walls_;
    Vec2 ray_;
    GridScratch& scratch_;
    double nearest_ = std::numeric_limits<double>::infinity();
};

} // namespace

std::optional<SegmentGrid> build_segment_grid(const Level& level, bool force) {
    std::vector<Box> boxes;
    Box all{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    double extent = 0.0;
    for_each_level_wall(level, [&](Vec2 a, Vec2 b, std::uint16_t) {
        const Box box{std::min(a.x, b.x) - widen, std::min(a.y, b.y) - widen,
                      std::max(a.x, b.x) + widen, std::max(a.y, b.y) + widen};
        boxes.push_back(box);
        all = {std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
               std::max(all.y1, box.y1)};
        extent = std::max({extent, std::abs(b.x - a.x), std::abs(b.y - a.y)});
    });
    if (boxes.empty() || extent > max_extent || (boxes.size() < min_walls && !force) ||
        boxes.size() > max_walls) {
        return std::nullopt;
    }
    SegmentGrid grid;
    grid.origin_x = std::floor(all.x0 / grid_cell_size) * grid_cell_size;
    grid.origin_y = std::floor(all.y0 / grid_cell_size) * grid_cell_size;
    // Kept as doubles until the product is checked, so a huge level cannot overflow int. A span of
    // 2.5 cells from the origin gives 3 columns.
    const double columns = 1.0 + std::floor((all.x1 - grid.origin_x) / grid_cell_size);
    const double rows = 1.0 + std::floor((all.y1 - grid.origin_y) / grid_cell_size);
    if (columns * rows > max_cells) {
        return std::nullopt;
    }
    grid.columns = static_cast<int>(columns);
    grid.rows = static_cast<int>(rows);
    grid.wall_count = boxes.size();
    fill_cells(grid, boxes);
    return grid;
}

// To be asked before cast_ray_grid, which does not check this itself. The ray limits mean that one
// unit of t moves 0.25 to 4 units on the longer axis, and they refuse a zero ray.
bool grid_can_serve(const SegmentGrid& grid, std::size_t wall_count, Vec2 camera, Vec2 ray) {
    const double larger = std::max(std::abs(ray.x), std::abs(ray.y));
    return wall_count == grid.wall_count && std::abs(camera.x) <= max_camera_offset &&
           std::abs(camera.y) <= max_camera_offset && larger >= 0.25 && larger <= 4.0;
}

// walls must be in the order the grid was built from and already prepared for this camera, because
// hit_segment is given no camera.
WallHit cast_ray_grid(const SegmentGrid& grid, std::span<const WallSegment> walls, Vec2 camera,
                      Vec2 ray) {
    GridWalk walk(grid, walls, ray);
    // Walls lie inside the grid; a box one unit larger absorbs rounding at its edges.
    double t_enter = 0.0;
    double t_exit = std::numeric_limits<double>::infinity();
    clip_axis(camera.x, ray.x, grid.origin_x - 1.0,
              grid.origin_x + grid.columns * grid_cell_size + 1.0, t_enter, t_exit);
    clip_axis(camera.y, ray.y, grid.origin_y - 1.0,
              grid.origin_y + grid.rows * grid_cell_size + 1.0, t_enter, t_exit);
    if (t_enter <= t_exit) {
        int cx = cell_of(camera.x + t_enter * ray.x, grid.origin_x, grid.columns);
        int cy = cell_of(camera.y + t_enter * ray.y, grid.origin_y, grid.rows);
        const int step_x = ray.x > 0.0 ? 1 : -1;
        const int step_y = ray.y > 0.0 ? 1 : -1;
        for (;;) {
            walk.visit(cx, cy);
            const double tx = next_boundary(cx, grid.origin_x, camera.x, ray.x);
            const double ty = next_boundary(cy, grid.origin_y, camera.y, ray.y);
            // The smaller value is where the ray leaves this cell. Before the first hit the
            // nearest distance is infinite, so the walk goes on; with a hit at 100 it stops once
            // the exit lies past about 100.000011.
            if (walk.settled_before(std::min(tx, ty))) {
                break;
            }
            // Steps into the neighbour whose border comes first. An axis without movement has an
            // infinite border, so its step of -1 is not taken.
            if (tx <= ty) {
                cx += step_x;
            } else {
                cy += step_y;
            }
            if (cx < 0 || cx >= grid.columns || cy < 0 || cy >= grid.rows) {
                break;
            }
        }
    }
    return walk.resolve();
}

} // namespace korvalen
