/*
 * Nearest-pixel scaling of a palette image: the visible rectangle is worked out once, then each
 * target pixel in it looks up one source pixel.
 */
#include "cinematics/canvas_sprite.hpp"

#include "cinematics/cinematic_screen.hpp"

#include <algorithm>
#include <cstddef>

namespace korvalen {

void draw_scaled_sprite(std::span<std::uint8_t> canvas, const SprImage& image, int x, int y,
                        int width, int height) {
    // The pixel count must match the image's size exactly, because the loops below index through
    // raw pointers.
    if (width < 1 || height < 1 || image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
        canvas.size() != cinematic_pixel_count) {
        return;
    }
    // An image 10 wide drawn 20 wide steps 32768, half a pixel, so each source column is used
    // twice.
    const std::int64_t step_x = (std::int64_t{image.width} << 16) / width;
    const std::int64_t step_y = (std::int64_t{image.height} << 16) / height;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // Added in 64 bits so a large x cannot overflow; a sprite wholly off screen leaves an empty
    // range.
    const int right = std::min<std::int64_t>(std::int64_t{x} + width, cinematic_width);
    const int bottom = std::min<std::int64_t>(std::int64_t{y} + height, cinematic_height);
    for (int row = top; row < bottom; ++row) {
        const auto source_row =
            std::min<std::int64_t>((step_y * (row - y)) >> 16, image.height - 1);
        const std::uint8_t* source = image.pixels.data() + source_row * image.width;
        std::uint8_t* target = canvas.data() + static_cast<std::ptrdiff_t>(row) * cinematic_width;
        // With x = -4 this starts four steps in, so the left part is cut off, not shifted.
        std::int64_t column = step_x * (left - x);
        for (int px = left; px < right; ++px, column += step_x) {
            const std::uint8_t index =
                source[std::min<std::int64_t>(column >> 16, image.width - 1)];
            if (index != 0) {
                target[px] = index;
            }
        }
    }
}

} // namespace korvalen
