#pragma once

// Private to the platform layer: display conversions shared with the window.

#include "platform/display.hpp"
#include "platform/sdl_internal.hpp"

namespace korvalen::platform::internal {

int display_index(DisplayId display);
DisplayMode from_sdl(const SDL_DisplayMode& mode, DisplayId display);
SDL_DisplayMode to_sdl(const DisplayMode& mode);

} // namespace korvalen::platform::internal
