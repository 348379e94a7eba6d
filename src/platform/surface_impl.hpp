#pragma once

// Private to the platform layer: what a Surface holds, and pixel format conversions.

#include "platform/sdl_internal.hpp"
#include "platform/surface.hpp"

namespace korvalen::platform {

struct Surface::Impl {
    SDL_Surface* sdl = nullptr;
    PixelFormat format = PixelFormat::Rgba8888;
};

namespace internal {

inline Uint32 to_sdl(PixelFormat format) {
    return format == PixelFormat::Rgba8888 ? SDL_PIXELFORMAT_RGBA8888 : SDL_PIXELFORMAT_ABGR8888;
}

} // namespace internal
} // namespace korvalen::platform
