/*
 * Builds the menu's background as a picture in memory and shows it through one streaming texture.
 * The scan lines and vignette do not depend on time, so `create` works them out once as a factor
 * per pixel; `draw` then mixes the band colours for the given time, multiplies them by those
 * factors and uploads the result. Check the backdrop after `create`: without a texture the shade
 * and pixel buffers stay empty, and `draw` would index past them.
 */
#include "frontend/menu_backdrop.hpp"

#include "frontend/menu_model.hpp"
#include "platform/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvalen {
namespace {

constexpr int width = menu_logical_width;
constexpr int height = menu_logical_height;
constexpr int band_height = 4;
constexpr int vignette_block = 8;
constexpr int scan_line_every = 3;
constexpr double scan_line_alpha = 32.0;

constexpr platform::Color ground{4, 10, 6, 255};
constexpr platform::Color band{21, 50, 15, 255};

// A black layer of alpha `alpha` leaves 1 - alpha / 255 of the light under it.
float keep(double alpha) {
    return static_cast<float>(1.0 - alpha / 255.0);
}

// The vignette darkens 8-unit blocks by their centre's distance from the screen's middle.
float vignette_keep(int position, int middle, double strength) {
    const int block = position / vignette_block * vignette_block;
    // Measured from the block's centre, 0 in the middle and nearly 1 at the edge. For x = 0,
    // middle 320 and strength 36, d = 316 / 320 = 0.9875, the alpha is 35.1 cut to 35, and 1 - 35
    // / 255 = 0.863 of the light is left.
    const double d = std::abs(block + vignette_block / 2 - middle) / static_cast<double>(middle);
    return keep(static_cast<int>(strength * d * d));
}

int band_alpha(int top, double time) {
    // The glow is strongest at row 196 and weakens towards both ends. There the alpha runs from 31
    // to 38 as the wave passes; at row 0, where `fade` is about 0.17, it runs from 18 to 25.
    const double fade = std::max(0.0, 1.0 - std::abs(top - 196) / 235.0);
    const double wave = std::sin(0.019 * top + 0.65 * time) * 0.5 + 0.5;
    return static_cast<int>(fade * 15.0 + 16.0 + wave * 7.0);
}

float over(std::uint8_t source, std::uint8_t under, double alpha) {
    return static_cast<float>(source * alpha + under * (1.0 - alpha));
}

std::uint32_t channel(float value, float shade) {
    // Adding 0.5 rounds to nearest. The shade is at most 1 and the colours are far below 255, so a
    // channel cannot spill into its neighbour when packed.
    return static_cast<std::uint32_t>(value * shade + 0.5f);
}

} // namespace

std::vector<float> menu_backdrop_shade() {
    std::vector<float> shade(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const float scan = y % scan_line_every == 0 ? keep(scan_line_alpha) : 1.0f;
        const float row = vignette_keep(y, height / 2, 29.0);
        for (int x = 0; x < width; ++x) {
            shade[static_cast<std::size_t>(y * width + x)] =
                scan * vignette_keep(x, width / 2, 36.0) * row;
        }
    }
    return shade;
}

void paint_menu_backdrop(std::span<const float> shade, double time,
                         std::span<std::uint32_t> pixels) {
    for (int top = 0; top < height; top += band_height) {
        const double alpha = band_alpha(top, time) / 255.0;
        const float r = over(band.r, ground.r, alpha);
        const float g = over(band.g, ground.g, alpha);
        const float b = over(band.b, ground.b, alpha);
        // Whole bands are written, so `height` must stay a multiple of `band_height` (400 / 4 =
        // 100 bands), and both spans must hold width * height entries. The mixed colour stays in
        // floats until here, so it is rounded once, after the shade.
        for (int i = top * width; i < (top + band_height) * width; ++i) {
            const float s = shade[static_cast<std::size_t>(i)];
            pixels[static_cast<std::size_t>(i)] =
                channel(r, s) << 24 | channel(g, s) << 16 | channel(b, s) << 8 | 0xFFu;
        }
    }
}

MenuBackdrop MenuBackdrop::create(platform::Renderer& renderer) {
    MenuBackdrop backdrop;
    backdrop.texture_ =
        platform::Texture::create(renderer, platform::PixelFormat::Rgba8888,
                                  platform::TextureAccess::Streaming, width, height);
    // The picture is opaque and covers the whole area, so it replaces what is below without
    // blending. A texture that refuses either mode is dropped, which makes the backdrop test as
    // false.
    if (!backdrop.texture_ || !backdrop.texture_.set_blend_mode(platform::BlendMode::None) ||
        !backdrop.texture_.set_scale_mode(platform::ScaleMode::Nearest)) {
        backdrop.texture_ = platform::Texture();
        return backdrop;
    }
    backdrop.shade_ = menu_backdrop_shade();
    backdrop.pixels_.resize(backdrop.shade_.size());
    return backdrop;
}

bool MenuBackdrop::draw(platform::Renderer& renderer, double time) {
    paint_menu_backdrop(shade_, time, pixels_);
    const platform::FRect area{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // The pitch is in bytes: four per pixel, with no padding between rows.
    return texture_.update(pixels_, width * 4) &&
           renderer.draw_texture(texture_, std::nullopt, area);
}

} // namespace korvalen
