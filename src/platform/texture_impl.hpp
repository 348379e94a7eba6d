#pragma once

// Private to the platform layer: what a Texture holds.

#include "platform/sdl_internal.hpp"
#include "platform/texture.hpp"

#include <memory>

namespace korvalen::platform {

struct Texture::Impl {
    SDL_Texture* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::weak_ptr<int> renderer_alive; // expired once the renderer (and with it this) is gone
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8888;
};

} // namespace korvalen::platform
