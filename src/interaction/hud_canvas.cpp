/*
 * Draws palette-indexed pictures and plain colours into a row-major canvas of 320x200 colours.
 * Each routine first cuts its area down to the part that lies inside the canvas, and the image and
 * pixel routines also inside the caller's clip, so the inner loops write without further tests.
 * Positions may therefore be negative or run past an edge. The canvas length is not tested here:
 * the span must hold at least hud_pixels entries.
 */
#include "interaction/hud_canvas.hpp"

#include <algorithm>

namespace korvalen {
namespace {

// Intersects the clip with the canvas. A clip that lies outside or is inverted comes out with left
// >= right or top >= bottom, which makes the loops below run zero times.
HudClip within_canvas(const HudClip& clip) {
    return {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, hud_width),
            std::min(clip.bottom, hud_height)};
}

} // namespace

void draw_hud_image(std::span<std::uint32_t> canvas, const HudColors& colors, const SprImage& image,
                    int x, int y, HudBlend blend, const HudClip& clip, int columns) {
    const HudClip c = within_canvas(clip);
    const int width = columns < 0 ? image.width : std::min(columns, image.width);
    // The bounds are in image coordinates: at x = -3 with c.left = 0 drawing starts at image
    // column 3, which lands on canvas column 0.
    const int column0 = std::max(0, c.left - x);
    const int column1 = std::min(width, c.right - x);
    const int row0 = std::max(0, c.top - y);
    const int row1 = std::min(image.height, c.bottom - y);
    for (int r = row0; r < row1; ++r) {
        const std::uint8_t* source =
            image.pixels.data() +
            static_cast<std::size_t>(r) * static_cast<std::size_t>(image.width);
        std::uint32_t* target = canvas.data() + static_cast<std::size_t>(y + r) * hud_width +
                                static_cast<std::size_t>(x);
        if (blend == HudBlend::Opaque) {
            for (int col = column0; col < column1; ++col) {
                target[col] = colors[source[col]];
            }
            continue;
        }
        for (int col = column0; col < column1; ++col) {
            if (source[col] != 0) {
                target[col] = colors[source[col]];
            }
        }
    }
}

void draw_hud_image_turned(std::span<std::uint32_t> canvas, const HudColors& colors,
                           const SprImage& image, int x, int y, const HudClip& clip) {
    const HudClip c = within_canvas(clip);
    for (int r = std::max(0, c.top - y); r < std::min(image.height, c.bottom - y); ++r) {
        for (int col = std::max(0, c.left - x); col < std::min(image.width, c.right - x); ++col) {
            // Reads the pixels from the end backwards: in a 5 x 9 image, row 0 and column 0 take
            // pixel 8 * 5 + 4 = 44, the last one.
            const std::size_t from = static_cast<std::size_t>(image.height - 1 - r) *
                                         static_cast<std::size_t>(image.width) +
                                     static_cast<std::size_t>(image.width - 1 - col);
            if (image.pixels[from] != 0) {
                canvas[static_cast<std::size_t>(y + r) * hud_width +
                       static_cast<std::size_t>(x + col)] = colors[image.pixels[from]];
            }
        }
    }
}

void fill_hud_rect(std::span<std::uint32_t> canvas, int x, int y, int width, int height,
                   std::uint32_t color) {
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + width, hud_width);
    // Without this return, std::fill would get a first iterator past its last one for a rectangle
    // wholly left or right of the canvas.
    if (x0 >= x1) {
        return;
    }
    for (int row = std::max(y, 0); row < std::min(y + height, hud_height); ++row) {
        std::fill(canvas.begin() + row * hud_width + x0, canvas.begin() + row * hud_width + x1,
                  color);
    }
}

void put_hud_pixel(std::span<std::uint32_t> canvas, int x, int y, std::uint32_t color,
                   const HudClip& clip) {
    const HudClip c = within_canvas(clip);
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        canvas[static_cast<std::size_t>(y) * hud_width + static_cast<std::size_t>(x)] = color;
    }
}

} // namespace korvalen
