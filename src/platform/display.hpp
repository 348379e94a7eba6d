#pragma once

#include "platform/geometry.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen::platform {

// Displays are numbered from 1; 0 means none.
using DisplayId = std::uint32_t;

struct DisplayMode {
    DisplayId display = 0;
    int width = 0; // in the mode's own units; times pixel_density gives pixels
    int height = 0;
    float pixel_density = 1.0f;
    float refresh_rate = 0.0f; // Hz, 0 when unknown
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// Differs from SDL2: display modes carry a pixel density (always 1 on this back end).

std::vector<DisplayId> displays();
DisplayId primary_display();
std::optional<Rect> display_bounds(DisplayId display);
// The mode of the desktop, whatever full-screen window may have changed it to.
std::optional<DisplayMode> desktop_display_mode(DisplayId display);
std::optional<DisplayMode> current_display_mode(DisplayId display);
// Modes a window can switch the display to, largest first.
std::vector<DisplayMode> fullscreen_display_modes(DisplayId display);

} // namespace korvalen::platform
