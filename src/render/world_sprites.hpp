#pragma once

#include "formats/spr.hpp"
#include "render/render_workers.hpp"
#include "render/scene_sprite.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace korvalen {

// Draws one layer of sprites over the frame, depth-tested against `depth`.
void draw_sprite_layer(std::vector<std::uint32_t>& framebuffer, DepthSet& depth,
                       std::span<const Sprite> bank, std::span<const SceneSprite> sprites,
                       const WorldView& view, RenderWorkers* workers);

} // namespace korvalen
