/*
 * Connects the video page's model to the real window and renderer. At start-up the display, window
 * and VSync are read into a `VideoState`, the settings are corrected from it, and VSync is set.
 * After menu input, the page's current aspect and selection are compared with the applied pair,
 * which holds the last accepted choice. That pair decides whether there is anything to do, and it
 * is what the page falls back to when the window cannot leave exclusive full screen.
 */
#include "frontend/display_mode.hpp"

#include "platform/core.hpp"
#include "platform/display.hpp"
#include "platform/log.hpp"

#include <optional>
#include <vector>

namespace korvalen {
namespace {

std::optional<PictureSize> window_pixels(const platform::Window& window) {
    const std::optional<platform::Size> size = window.size_in_pixels();
    if (!size) {
        return std::nullopt;
    }
    return PictureSize{size->width, size->height};
}

VsyncControl renderer_vsync(platform::Renderer& renderer) {
    return {[&renderer] { return renderer.vsync(); },
            [&renderer](bool on) {
                if (renderer.set_vsync(on ? 1 : 0)) {
                    return true;
                }
                platform::log_warn("VIDEO: VSync switch failed: %s", platform::get_error().c_str());
                return false;
            }};
}

// The full-screen flag alone also covers desktop full screen; only a window that has a mode of its
// own as well counts as exclusive.
bool exclusive_fullscreen(const platform::Window& window) {
    return platform::has_any(window.flags(), platform::WindowFlags::Fullscreen) &&
           window.fullscreen_mode().has_value();
}

// The mode is cleared first, so that the following full-screen request means the desktop's mode.
// `sync` comes last, before the caller measures the window again. The first step that fails ends
// the chain.
bool return_to_desktop_fullscreen(platform::Window& window) {
    return window.set_fullscreen_mode(std::nullopt) && window.set_fullscreen(true) && window.sync();
}

void log_selection(const MenuModel& model) {
    const UserSettings& settings = model.settings;
    const ResolutionChoice* choice = nullptr;
    // `selected` counts from 1, so 3 reads `choices[2]`. A value outside the list leaves `choice`
    // null, and the line is then logged as "(DOS pixels)".
    if (model.video.selected >= 1 &&
        static_cast<std::size_t>(model.video.selected) <= model.video.choices.size()) {
        choice = &model.video.choices[static_cast<std::size_t>(model.video.selected) - 1];
    }
    const bool is_max = choice != nullptr && choice->is_max;
    platform::log("TAMBER VIDEO: selected %d x %d %s; renderer scale=%d; display max=%d x %d",
                  settings.selected_width, settings.selected_height,
                  is_max ? "(MAX)" : "(DOS pixels)", settings.resolution, model.video.display.width,
                  model.video.display.height);
}

} // namespace

PictureSize display_max(const platform::Window& window) {
    const platform::DisplayId display = window.display();
    std::optional<PictureSize> desktop;
    // `desktop` stays empty when the mode cannot be read; `display_max_from` then still has the
    // window's pixels and the full-screen modes to go by.
    if (const auto mode = platform::desktop_display_mode(display)) {
        desktop = mode_pixels(mode->width, mode->height, mode->pixel_density);
    }
    std::vector<PictureSize> fullscreen;
    for (const platform::DisplayMode& mode : platform::fullscreen_display_modes(display)) {
        fullscreen.push_back(mode_pixels(mode.width, mode.height, mode.pixel_density));
    }
    return display_max_from(desktop, window_pixels(window), fullscreen);
}

VideoState read_video_state(const platform::Window& window, platform::Renderer& renderer,
                            const UserSettings& settings) {
    VideoState video;
    // The order matters: the list is built from `video.display`, and `select_from_settings` is
    // given the state with that list already in it.
    video.display = display_max(window);
    video.window_pixels = window_pixels(window);
    video.choices = build_resolution_list(video.display, settings.aspect);
    video.selected = select_from_settings(video, settings);
    // The applied pair starts equal to the current choice, so `apply_video_choice` does nothing
    // until the player changes one of them.
    video.applied_aspect = settings.aspect;
    video.applied_selected = video.selected;
    video.vsync_control = renderer_vsync(renderer);
    video.vsync = renderer.vsync();
    return video;
}

bool apply_vsync(platform::Renderer& renderer, const UserSettings& settings) {
    const int wanted = settings.vsync ? 1 : 0;
    // A refused call is still a success if the renderer already has the wanted value, for example
    // when VSync cannot be switched but reads 0 and off is wanted.
    if (renderer.set_vsync(wanted) || renderer.vsync() == wanted) {
        return true;
    }
    platform::log_warn("VIDEO: could not apply the VSync preference: %s",
                       platform::get_error().c_str());
    return false;
}

void apply_display_mode(const platform::Window& window, platform::Renderer& renderer,
                        UserSettings& settings) {
    const VideoState video = read_video_state(window, renderer, settings);
    settings_from_selection(video, settings);
    // The result is dropped on purpose: a failure has been logged by then, and start-up goes on
    // without it.
    apply_vsync(renderer, settings);
}

void apply_video_choice(platform::Window& window, MenuModel& model) {
    if (model.page != MenuPage::Video) {
        return;
    }
    VideoState& video = model.video;
    UserSettings& settings = model.settings;
    const bool new_aspect = settings.aspect != video.applied_aspect;
    if (new_aspect) {
        // The same scale stays chosen when the new list still offers it.
        video.choices = build_resolution_list(video.display, settings.aspect);
        video.selected = select_from_settings(video, settings);
    }
    // A new aspect goes on even when the index is unchanged, because the same index can name
    // another size in the rebuilt list.
    if (!new_aspect && video.selected == video.applied_selected) {
        return;
    }
    // This has to succeed before the settings' sizes are written. On failure only the aspect, the
    // list and the selection need putting back, and the list is rebuilt first so that the old
    // index points into the list it was chosen from.
    if (exclusive_fullscreen(window) && !return_to_desktop_fullscreen(window)) {
        platform::log_warn("VIDEO: cannot return to desktop fullscreen: %s",
                           platform::get_error().c_str());
        video.display_ok = false;
        settings.aspect = video.applied_aspect;
        video.choices = build_resolution_list(video.display, settings.aspect);
        video.selected = video.applied_selected;
        return;
    }
    // Leaving an exclusive mode can change the window's size, so it is measured again before the
    // settings are derived from the state.
    video.window_pixels = window_pixels(window);
    settings_from_selection(video, settings);
    log_selection(model);
    video.display_ok = true;
    video.applied_aspect = settings.aspect;
    video.applied_selected = video.selected;
}

} // namespace korvalen
