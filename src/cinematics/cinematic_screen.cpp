/*
 * Sets up the renderer and presents a cinematic's picture. The canvas path turns palette indices
 * into colours, then joins the RGBA path. Platform calls go through require, so failures propagate
 * to the caller.
 */
#include "cinematics/cinematic_screen.hpp"

#include "platform/core.hpp"
#include "platform/presentation.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace korvalen {

void take_over_renderer(platform::Renderer& renderer) {
    platform::require(renderer.set_logical_presentation(
        cinematic_width, cinematic_height, platform::LogicalPresentationMode::Letterbox));
    // Clears any scale set earlier, which would otherwise multiply with the logical size.
    platform::require(renderer.set_scale(1.0f, 1.0f));
}

CinematicScreen make_cinematic_screen(platform::Renderer& renderer) {
    CinematicScreen screen;
    screen.texture = platform::require(platform::Texture::create(
        renderer, platform::PixelFormat::Rgba8888, platform::TextureAccess::Streaming,
        cinematic_width, cinematic_height));
    // Keeps pixel edges hard when the small picture is enlarged.
    platform::require(screen.texture.set_scale_mode(platform::ScaleMode::Nearest));
    return screen;
}

void convert_canvas(std::span<const std::uint8_t> canvas, const CinematicPalette& palette,
                    std::span<std::uint32_t> rgba) {
    // The shorter span sets the limit; pixels beyond it keep their old colour.
    const std::size_t count = std::min(canvas.size(), rgba.size());
    std::transform(canvas.begin(), canvas.begin() + static_cast<std::ptrdiff_t>(count),
                   rgba.begin(), [&palette](std::uint8_t index) { return palette[index]; });
}

void present_canvas(platform::Renderer& renderer, CinematicScreen& screen) {
    // Overwrites the RGBA buffer, so anything drawn there directly is lost on this path.
    convert_canvas(screen.canvas, screen.palette, screen.rgba);
    present_rgba(renderer, screen);
}

void present_rgba(platform::Renderer& renderer, CinematicScreen& screen) {
    platform::require(screen.texture.update(screen.rgba, cinematic_pitch));
    // Clearing uses the draw colour, so black is set first.
    platform::require(renderer.set_draw_color(0, 0, 0, 255));
    platform::require(renderer.clear());
    platform::require(renderer.draw_texture(screen.texture, std::nullopt, std::nullopt));
    platform::require(renderer.present());
}

} // namespace korvalen
