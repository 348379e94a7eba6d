#include "render/world_sprites.hpp"

namespace korvalen {

// The sprite pass is not written yet: layers leave the frame as the walls and floor left it.
void draw_sprite_layer(std::vector<std::uint32_t>&, DepthSet&, std::span<const Sprite>,
                       std::span<const SceneSprite>, const WorldView&, RenderWorkers*) {}

} // namespace korvalen
