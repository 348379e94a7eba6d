#pragma once

// Private to the platform layer: what a Texture holds.

#include "platform/sdl_internal.hpp"
#include "platform/texture.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvalen::platform {

struct Texture::Impl {
    SDL_Texture* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::weak_ptr<int> renderer_alive; // expired once the renderer (and with it this) is gone
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8888;
    // The renderer stores the other byte order: updates swap each pixel's bytes on the way in,
    // which costs far less than the general conversion SDL would run otherwise.
    bool swap_bytes = false;
    bool streaming = false;
    std::vector<std::uint32_t> staging; // swapped pixels of a static texture's update
};

} // namespace korvalen::platform
