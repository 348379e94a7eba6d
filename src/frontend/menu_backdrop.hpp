#pragma once

// The menu's phosphor screen without its noise: the dark ground, slow bright bands that drift
// with the clock, a scan line every third row and a vignette. It is composed in memory and shown
// in one copy: drawn as some three hundred translucent fills over the whole screen, it cost the
// renderer several times more than everything else of a frame.

#include "platform/renderer.hpp"
#include "platform/texture.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace korvalen {

// Per logical pixel, the share of light the scan lines and the vignette leave: 1 - alpha / 255
// of each of their black layers, multiplied.
std::vector<float> menu_backdrop_shade();

// The alpha of each 4-row band at animation time `time`, top to bottom. Whole numbers that move
// slowly: most frames show the same bands as the one before.
std::vector<int> menu_band_alphas(double time);

// The 640x400 picture (0xRRGGBBAA): the ground (4, 10, 6) under each 4-row band in
// (21, 50, 15) at its alpha, then the shade.
void paint_menu_backdrop(std::span<const float> shade, std::span<const int> band_alphas,
                         std::span<std::uint32_t> pixels);

class MenuBackdrop {
public:
    // An empty backdrop when its texture cannot be made (see platform::get_error()).
    static MenuBackdrop create(platform::Renderer& renderer);

    explicit operator bool() const { return static_cast<bool>(texture_); }

    // Fills the logical 640x400 area; the picture is repainted only when a band changed.
    bool draw(platform::Renderer& renderer, double time);

private:
    platform::Texture texture_;
    std::vector<float> shade_;
    std::vector<std::uint32_t> pixels_;
    std::vector<int> shown_alphas_;
};

} // namespace korvalen
