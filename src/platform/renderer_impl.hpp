#pragma once

// Private to the platform layer: what a Renderer holds. SDL2 draws at scale 1 with no viewport;
// the renderer maps render coordinates to pixels itself (presentation.hpp), except for lines,
// which it leaves to SDL2's scale so that they thicken with it.

#include "platform/renderer.hpp"
#include "platform/sdl_internal.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace korvalen::platform {

struct Renderer::Impl {
    SDL_Renderer* sdl = nullptr;
    SDL_Window* window = nullptr;
    std::uint32_t window_id = 0;
    // Textures hold a weak reference: once it expires their SDL2 texture is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    LogicalPresentation logical;
    FPoint user_scale{1.0f, 1.0f};
    std::optional<Rect> clip;

    // What SDL2 holds now, so that it is only told about changes.
    FPoint sdl_scale{1.0f, 1.0f};
    std::optional<Rect> sdl_clip;
    bool clip_empty = false;

    bool keep_next_present = false;
    std::optional<RgbaImage> kept_present;

    std::vector<SDL_Rect> rect_scratch;
    std::vector<SDL_FPoint> point_scratch;
    std::vector<FRect> frect_scratch;

    // Brings SDL2's clip up to date and returns the transform for this output size.
    std::optional<RenderTransform> prepare();
    void use_sdl_scale(FPoint scale);
    bool fill_pixel_rects(const RenderTransform& transform, std::span<const FRect> rects,
                          bool at_least_one_pixel);
};

namespace internal {

inline SDL_BlendMode to_sdl(BlendMode mode) {
    switch (mode) {
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Blend:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Mod:
        return SDL_BLENDMODE_MOD;
    case BlendMode::Mul:
        return SDL_BLENDMODE_MUL;
    }
    return SDL_BLENDMODE_NONE;
}

inline std::optional<BlendMode> from_sdl(SDL_BlendMode mode) {
    switch (mode) {
    case SDL_BLENDMODE_NONE:
        return BlendMode::None;
    case SDL_BLENDMODE_BLEND:
        return BlendMode::Blend;
    case SDL_BLENDMODE_ADD:
        return BlendMode::Add;
    case SDL_BLENDMODE_MOD:
        return BlendMode::Mod;
    case SDL_BLENDMODE_MUL:
        return BlendMode::Mul;
    default:
        return std::nullopt;
    }
}

inline SDL_Renderer* sdl_renderer(const Renderer& renderer) {
    if (renderer.impl() == nullptr) {
        fail("Invalid renderer");
        return nullptr;
    }
    return renderer.impl()->sdl;
}

} // namespace internal
} // namespace korvalen::platform
