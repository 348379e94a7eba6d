#pragma once

// layer: pure

// The resolutions the video page offers for a display, and how a choice maps to and from the
// user's settings. Apart from any window: display_mode.hpp reads the display and applies these.

#include "frontend/user_settings.hpp"
#include "render/frame_layout.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace korvalen {

struct ResolutionChoice {
    int width = 0;
    int height = 0;
    float pixel_density = 1.0f;
    bool is_max = false;    // the display's own size: the view is rendered natively
    bool is_scaled = false; // a whole multiple of 320x200
    friend bool operator==(const ResolutionChoice&, const ResolutionChoice&) = default;
};

// How the video page reaches the renderer's VSync: read the current value, or switch it (true
// on success; a failure is logged by the switch itself). Unset means unavailable.
struct VsyncControl {
    std::function<std::optional<int>()> read;
    std::function<bool(bool on)> write;
};

struct VideoState {
    std::vector<ResolutionChoice> choices;
    int selected = 0; // 1-based; 0 is none: the original 320x200
    PictureSize display;
    std::optional<PictureSize> window_pixels;
    std::optional<int> vsync; // as last read from the renderer; none when it cannot be read
    bool vsync_failed = false;
    bool display_ok = true;
    int applied_aspect = 3;
    int applied_selected = 0;
    VsyncControl vsync_control;
};

inline constexpr PictureSize fallback_display{1920, 1080};
inline constexpr int largest_resolution_scale = 24;

// A mode's size in pixels: its size times its density (none or negative counts as 1), rounded.
PictureSize mode_pixels(int width, int height, float pixel_density);

// The largest picture the display can show: its desktop mode, or the window's pixels without
// one, or 1920x1080 without either; a larger full-screen mode wins over all of them.
PictureSize display_max_from(const std::optional<PictureSize>& desktop,
                             const std::optional<PictureSize>& window_pixels,
                             const std::vector<PictureSize>& fullscreen_modes);

// Scales 2.. of 320x200 that fit the display at the aspect (automatic: the display's own
// ratio), then the display's own size.
std::vector<ResolutionChoice> build_resolution_list(PictureSize display, int aspect);

// The choice the settings name (1-based), or 0 when the list has none.
int select_from_settings(const VideoState& video, const UserSettings& settings);

// Writes the selected choice into the settings: scale, native flag and sizes, and the picture
// the game will show for it in the current window.
void settings_from_selection(const VideoState& video, UserSettings& settings);

// "4:3", "16:10", ... for a display, "CUSTOM" for others, "UNKNOWN" without a size.
std::string_view display_ratio_name(PictureSize display);

// What the picture depends on, as the frame composer reads it.
ViewSettings view_settings_of(const UserSettings& settings);

} // namespace korvalen
