#pragma once

#include "render/render_workers.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"

#include <cstdint>

namespace korvalen {

// Casts and draws every wall column; writes each column's distance into `depth_row` and its
// drawn rows into `spans` when those are given.
void draw_wall_columns(const WorldView& view, const WorldRenderParams& params,
                       std::uint32_t* framebuffer, double* depth_row, ColumnSpan* spans,
                       RenderWorkers* workers);

} // namespace korvalen
