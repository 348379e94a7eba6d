#pragma once

// layer: pure

// Drawing indexed pictures into the helmet's 320x200 canvas of 0xRRGGBBAA colours.

#include "formats/spr.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvalen {

inline constexpr int hud_width = 320;
inline constexpr int hud_height = 200;
inline constexpr std::size_t hud_pixels = 64'000;

using HudColors = std::array<std::uint32_t, 256>;

// A half-open rectangle of the canvas that drawing may touch.
struct HudClip {
    int left = 0;
    int top = 0;
    int right = hud_width;
    int bottom = hud_height;
};

enum class HudBlend { Transparent, Opaque };

// Draws the first `columns` columns (all when negative) of an image with its top-left corner at
// (x, y); with Transparent, index 0 is skipped.
void draw_hud_image(std::span<std::uint32_t> canvas, const HudColors& colors, const SprImage& image,
                    int x, int y, HudBlend blend = HudBlend::Transparent, const HudClip& clip = {},
                    int columns = -1);

// The image turned round by 180 degrees, index 0 skipped.
void draw_hud_image_turned(std::span<std::uint32_t> canvas, const HudColors& colors,
                           const SprImage& image, int x, int y, const HudClip& clip = {});

void fill_hud_rect(std::span<std::uint32_t> canvas, int x, int y, int width, int height,
                   std::uint32_t color);

void put_hud_pixel(std::span<std::uint32_t> canvas, int x, int y, std::uint32_t color,
                   const HudClip& clip = {});

} // namespace korvalen
