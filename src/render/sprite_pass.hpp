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

// Where one sprite lands on screen this frame.
struct SpriteProjection {
    double left = 0.0; // screen position of the image's top-left corner
    double top = 0.0;
    double screen_width = 0.0;
    double screen_height = 0.0;
    double depth = 0.0; // forward distance from the camera
    bool valid = false;
};

// Pixels whose centres the projected image covers, half-open.
struct SpriteBox {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Invalid for an empty or inconsistent image, an empty view, a non-positive focal length or
// scale, and a sprite less than 0.01 in front of the camera.
SpriteProjection project_sprite(const SceneSprite& sprite, const Sprite& image,
                                const WorldView& view);

SpriteBox sprite_box(const SpriteProjection& projection, int width, int height);

// Draws one layer of sprites in list order, depth-tested per pixel against the walls and the
// sprites drawn before. Draws nothing unless the framebuffer and `depth.pixel_depth` both hold
// the view's width x height; `depth.column_depth` (one wall distance per column) is optional,
// and with it `depth.written_columns` (one range per row) lets rows start out unwritten.
// The picture does not depend on `workers`.
void draw_sprite_layer(std::vector<std::uint32_t>& framebuffer, DepthSet& depth,
                       std::span<const Sprite> bank, std::span<const SceneSprite> sprites,
                       const WorldView& view, RenderWorkers* workers);

} // namespace korvalen
