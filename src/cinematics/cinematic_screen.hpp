#pragma once

#include "cinematics/palette_fade.hpp"
#include "platform/renderer.hpp"
#include "platform/texture.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr int cinematic_width = 320;
inline constexpr int cinematic_height = 200;
inline constexpr std::size_t cinematic_pixel_count = 64000;
inline constexpr int cinematic_pitch = cinematic_width * 4;

// A cinematic's own 320x200 picture: palette indices, their palette, the converted pixels and
// the texture they are uploaded into.
struct CinematicScreen {
    std::vector<std::uint8_t> canvas = std::vector<std::uint8_t>(cinematic_pixel_count);
    CinematicPalette palette{};
    std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(cinematic_pixel_count);
    platform::Texture texture;
};

// Sets the renderer up for a cinematic: a letterboxed 320x200 logical area at scale 1. Throws
// std::runtime_error with the platform's text on failure.
void take_over_renderer(platform::Renderer& renderer);

// The screen with its streaming texture, scaled without smoothing. Throws on failure.
CinematicScreen make_cinematic_screen(platform::Renderer& renderer);

// One palette lookup per pixel, over as many pixels as both spans hold (64000 for a screen).
void convert_canvas(std::span<const std::uint8_t> canvas, const CinematicPalette& palette,
                    std::span<std::uint32_t> rgba);

// Converts the canvas through the screen's palette, then presents the RGBA buffer.
void present_canvas(platform::Renderer& renderer, CinematicScreen& screen);
// Uploads the RGBA buffer as it is and presents it on black, letterboxed. Throws on failure.
void present_rgba(platform::Renderer& renderer, CinematicScreen& screen);

} // namespace korvalen
