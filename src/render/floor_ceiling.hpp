#pragma once

#include "formats/texture_bank.hpp"
#include "render/render_workers.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace korvalen {

// How world coordinates map to texels for one repeat period.
struct FloorMapping {
    double period = 0.0;
    double edge_margin = 0.0;
    double texels_per_unit = 0.0; // 0: no fast rule
    double fast_range = 0.0;
};

FloorMapping make_floor_mapping(double period);

// Texel index along one axis of a texture `size` texels wide.
int texel_index(double v, int size, const FloorMapping& mapping);

// Whether row y of the view shows floor or ceiling texture (not the horizon, not a plane the
// eye is level with or beyond, a usable texture).
bool floor_row_drawn(const WorldView& view, int y, const Texture& floor, const Texture& ceiling);

// Replaces the flat floor and ceiling around the wall spans with the two textures.
void render_floor_ceiling(const WorldView& view, std::vector<std::uint32_t>& framebuffer,
                          std::span<const ColumnSpan> spans, const Texture& floor,
                          const Texture& ceiling, double period, RenderWorkers* workers);
// The same with the textures packed in `packed`, which carries them from frame to frame.
void render_floor_ceiling(const WorldView& view, std::vector<std::uint32_t>& framebuffer,
                          std::span<const ColumnSpan> spans, const Texture& floor,
                          const Texture& ceiling, double period, PackedFloor& packed,
                          RenderWorkers* workers);

} // namespace korvalen
