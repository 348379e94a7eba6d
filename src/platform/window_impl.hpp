#pragma once

// Private to the platform layer: what a Window holds.

#include "platform/sdl_internal.hpp"
#include "platform/window.hpp"

namespace korvalen::platform {

struct Window::Impl {
    SDL_Window* sdl = nullptr;
    std::uint32_t id = 0;
    std::uint64_t video_generation = 0;
    bool text_input = false;
    bool relative_mouse = false;
    std::optional<DisplayMode> exclusive_mode;
};

namespace internal {

// The SDL2 window of a handle, or null (with the error set) for an empty handle.
inline SDL_Window* sdl_window(const Window& window) {
    if (window.impl() == nullptr) {
        fail("Invalid window");
        return nullptr;
    }
    return window.impl()->sdl;
}

} // namespace internal
} // namespace korvalen::platform
