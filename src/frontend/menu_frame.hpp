#pragma once

// One picture of the port menu: the phosphor screen with its noise lines, the title or page
// heading, the rows and the footer, in 640x400 logical units.

#include "frontend/menu_backdrop.hpp"
#include "frontend/menu_font.hpp"
#include "frontend/menu_model.hpp"
#include "platform/renderer.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

// Everything the picture depends on besides the model, so that a frame can be reproduced.
struct MenuFrameState {
    std::uint32_t seed = 0;       // glitch lines over the screen
    std::uint32_t title_seed = 0; // slices of the title
    double time = 0.0;            // animation clock, seconds
    double since_change = 0.0;    // seconds since the page, cursor or a value last changed
};

std::uint32_t menu_noise_mix(std::uint32_t x);
// Both seeds from one: the title's is derived from the screen's.
MenuFrameState menu_frame_seeds(std::uint32_t seed);

struct GlitchLine {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y = 0.0f;
    platform::Color color;
};

// The noise lines of the moment (15 draws a second), dark copies included; often none.
std::vector<GlitchLine> menu_glitch_lines(std::uint32_t seed, double time);

// A band of title rows shown shifted sideways for a moment.
struct TitleSlice {
    int first_row = 0; // font pixel rows
    int rows = 0;
    float shift = 0.0f; // logical units
};

std::vector<TitleSlice> menu_title_slices(std::uint32_t title_seed, double time);

// Alpha of the selected row's bright bar: a flash at each change, then a slow breath.
std::uint8_t selection_bar_alpha(double since_change);

// Draws the frame (without presenting it); false on a renderer failure (see get_error()).
// `font` null draws every text with the debug font.
bool draw_menu_frame(platform::Renderer& renderer, MenuBackdrop& backdrop, MenuFont* font,
                     const MenuModel& model, const MenuFrameState& state);

} // namespace korvalen
