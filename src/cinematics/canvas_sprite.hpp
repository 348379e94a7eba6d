#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <span>

namespace korvalen {

// Draws `image` scaled to `width` x `height` with its top-left corner at (x, y) into a 320x200
// index canvas: clipped to the screen, source pixels picked in 16.16 fixed-point steps from the
// clipped edge, index 0 transparent. Sizes below 1 draw nothing.
void draw_scaled_sprite(std::span<std::uint8_t> canvas, const SprImage& image, int x, int y,
                        int width, int height);

} // namespace korvalen
