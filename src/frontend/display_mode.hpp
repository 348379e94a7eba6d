#pragma once

// The video choices against the real window and renderer: reading the display, applying the
// stored mode at start-up, switching VSync, and applying what the video page changed.

#include "frontend/menu_model.hpp"
#include "frontend/user_settings.hpp"
#include "frontend/video_modes.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"

namespace korvalen {

// The largest picture the window's display can show, in pixels.
PictureSize display_max(const platform::Window& window);

// The video page's state for these settings: the resolutions the display offers at the
// settings' aspect, the one the settings name, the window's pixels and the renderer's VSync.
// The VSync control refers to `renderer`, which must outlive the state.
VideoState read_video_state(const platform::Window& window, platform::Renderer& renderer,
                            const UserSettings& settings);

// Sets the renderer's VSync to the settings' choice. Logs and returns false when it did not
// take (the value read back differs, or cannot be read).
bool apply_vsync(platform::Renderer& renderer, const UserSettings& settings);

// At start-up: corrects the settings' resolution to one the display offers, fills in the sizes
// the game draws at, and applies VSync. The caller saves the settings when the resolution or
// the native flag changed.
void apply_display_mode(const platform::Window& window, platform::Renderer& renderer,
                        UserSettings& settings);

// After a key or click on the video page: a new aspect rebuilds the list; a new aspect or
// resolution leaves any exclusive full-screen mode for the desktop's (undone, and flagged, when
// that fails) and is written into the settings.
void apply_video_choice(platform::Window& window, MenuModel& model);

} // namespace korvalen
