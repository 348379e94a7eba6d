/*
 * Answers questions about displays and their modes through SDL2. Callers use ids that count from
 * 1, SDL uses indexes that count from 0, and display_index() converts between them. Queries by id
 * pass valid_display() first, then call SDL and convert the result with from_sdl().
 */
#include "platform/display.hpp"

#include "platform/display_internal.hpp"
#include "platform/sdl_internal.hpp"

namespace korvalen::platform {
namespace internal {

int display_index(DisplayId display) {
    return static_cast<int>(display) - 1;
}

DisplayMode from_sdl(const SDL_DisplayMode& mode, DisplayId display) {
    return {display, mode.w, mode.h, 1.0f, static_cast<float>(mode.refresh_rate)};
}

SDL_DisplayMode to_sdl(const DisplayMode& mode) {
    SDL_DisplayMode result;
    SDL_zero(result);
    result.w = mode.width;
    result.h = mode.height;
    // Adding a half before the cast rounds a positive rate to the nearest whole number: 59.94
    // becomes 60, where a plain cast would give 59.
    result.refresh_rate = static_cast<int>(mode.refresh_rate + 0.5f);
    return result;
}

} // namespace internal

namespace {

bool valid_display(DisplayId display) {
    const int count = SDL_GetNumVideoDisplays();
    // With two displays, id 2 maps to index 1 and passes, while id 3 maps to index 2 and fails. A
    // negative count is SDL's own failure, and its message is replaced by this one.
    if (display == 0 || count < 0 || internal::display_index(display) >= count) {
        return internal::fail("Invalid display");
    }
    return true;
}

} // namespace

std::vector<DisplayId> displays() {
    std::vector<DisplayId> result;
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        result.push_back(static_cast<DisplayId>(index + 1));
    }
    return result;
}

DisplayId primary_display() {
    return SDL_GetNumVideoDisplays() > 0 ? 1 : 0;
}

std::optional<Rect> display_bounds(DisplayId display) {
    SDL_Rect bounds;
    // The check comes first so that SDL is not asked about a rejected id; bounds is read only
    // after SDL has filled it.
    if (!valid_display(display) ||
        !internal::sdl_ok(SDL_GetDisplayBounds(internal::display_index(display), &bounds))) {
        return std::nullopt;
    }
    return Rect{bounds.x, bounds.y, bounds.w, bounds.h};
}

std::optional<DisplayMode> desktop_display_mode(DisplayId display) {
    SDL_DisplayMode mode;
    if (!valid_display(display) ||
        !internal::sdl_ok(SDL_GetDesktopDisplayMode(internal::display_index(display), &mode))) {
        return std::nullopt;
    }
    return internal::from_sdl(mode, display);
}

std::optional<DisplayMode> current_display_mode(DisplayId display) {
    SDL_DisplayMode mode;
    if (!valid_display(display) ||
        !internal::sdl_ok(SDL_GetCurrentDisplayMode(internal::display_index(display), &mode))) {
        return std::nullopt;
    }
    return internal::from_sdl(mode, display);
}

std::vector<DisplayMode> fullscreen_display_modes(DisplayId display) {
    std::vector<DisplayMode> result;
    if (!valid_display(display)) {
        return result;
    }
    const int index = internal::display_index(display);
    const int count = SDL_GetNumDisplayModes(index);
    // A mode that cannot be read is skipped, and a negative count gives an empty list, the same
    // result as an invalid display.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (internal::sdl_ok(SDL_GetDisplayMode(index, i, &mode))) {
            result.push_back(internal::from_sdl(mode, display));
        }
    }
    return result;
}

} // namespace korvalen::platform
