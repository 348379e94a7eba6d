/*
 * Applies picture settings to a window and checks what the window, the renderer and the settings
 * hold afterwards. At start-up apply_display_mode also corrects the settings in place. The video
 * page instead reads its state with read_video_state, changes the selection and calls
 * apply_video_choice, which acts when the selection differs from the one already applied.
 */
#include "frontend/display_mode.hpp"
#include "frontend/menu_fixture.hpp"
#include "platform/display.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

class DisplayMode : public menu_test::MenuWindow {};

TEST_F(DisplayMode, StartUpCorrectsWhatTheDisplayCannotGive) {
    const PictureSize display = display_max(window);
    ASSERT_GE(display.height, 480) << "the headless display offers at least scale 2";
    const struct {
        const char* name;
        int resolution;
        bool native;
        int expected_resolution;
    } cases[] = {
        {"a scale on offer stays", 2, false, 2},
        {"a scale beyond the display becomes the original", 24, false, 1},
        {"native stays native", 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings settings;
        settings.aspect = 0;
        settings.resolution = c.resolution;
        settings.native = c.native;
        settings.vsync = true;
        apply_display_mode(window, renderer, settings);
        EXPECT_EQ(settings.resolution, c.expected_resolution);
        EXPECT_EQ(settings.native, c.native);
        // The native size is filled in for native mode and stays 0 for a scaled one, so the
        // expected width depends on the case.
        EXPECT_EQ(settings.native_width, c.native ? display.width : 0);
        EXPECT_GT(settings.selected_width, 0);
        EXPECT_EQ(renderer.vsync(), 1);
    }
}

TEST_F(DisplayMode, AChosenResolutionLeavesAnExclusiveFullScreenMode) {
    const std::vector<platform::DisplayMode> modes =
        platform::fullscreen_display_modes(window.display());
    ASSERT_FALSE(modes.empty());
    // The exclusive mode is set and confirmed first, so that its absence later is the work of
    // apply_video_choice and not the starting state.
    ASSERT_TRUE(window.set_fullscreen_mode(modes.front()));
    ASSERT_TRUE(window.set_fullscreen(true));
    ASSERT_TRUE(window.fullscreen_mode().has_value());

    MenuModel model;
    model.page = MenuPage::Video;
    model.settings.aspect = 0;
    model.video = read_video_state(window, renderer, model.settings);
    model.video.selected = 1;
    apply_video_choice(window, model);
    EXPECT_FALSE(window.fullscreen_mode().has_value());
    EXPECT_TRUE(model.video.display_ok);
    EXPECT_EQ(model.video.applied_selected, 1);
    EXPECT_EQ(model.settings.resolution, 2);

    // Nothing new: the window is left as it is.
    ASSERT_TRUE(window.set_fullscreen_mode(modes.front()));
    apply_video_choice(window, model);
    // The exclusive mode would be gone, as above, had the second call touched the window; that it
    // is still there shows the unchanged selection was recognised.
    EXPECT_TRUE(window.fullscreen_mode().has_value());
}

} // namespace
} // namespace korvalen
