/*
 * Creates windows under the VideoTest fixture and reads back what they report after each change:
 * full-screen state, title, sizes, display and mouse mode. Setters are paired with the getter or
 * flag that should mirror them, so a change has to show in both places. Window creation is checked
 * with ASSERT and prints get_error(), which ends the test before later lines use an empty handle.
 */
#include "platform/display.hpp"
#include "platform/window.hpp"
#include "platform_fixture.hpp"

#include <gtest/gtest.h>

namespace korvalen::platform {
namespace {

using testing::VideoTest;

// Full screen without a chosen mode shows as the Fullscreen flag together with a fullscreen_mode()
// of nullopt. The test starts there, passes through windowed and a listed mode, and returns to it.
TEST_F(VideoTest, StartUpWindowIsDesktopFullScreenUntilAModeIsChosen) {
    Window window = Window::create("Korvalen RE", 960, 600,
                                   WindowFlags::Fullscreen | WindowFlags::Resizable |
                                       WindowFlags::HighPixelDensity);
    ASSERT_TRUE(window) << get_error();
    const WindowFlags flags = window.flags();
    EXPECT_TRUE(has_all(flags, WindowFlags::Fullscreen | WindowFlags::Resizable |
                                   WindowFlags::HighPixelDensity));
    EXPECT_EQ(window.fullscreen_mode(), std::nullopt);

    ASSERT_TRUE(window.set_fullscreen(false)) << get_error();
    EXPECT_FALSE(has_any(window.flags(), WindowFlags::Fullscreen));

    const std::vector<DisplayMode> modes = fullscreen_display_modes(window.display());
    // Calling front() on an empty vector is undefined, so the list has to be checked first.
    ASSERT_FALSE(modes.empty()) << get_error();
    ASSERT_TRUE(window.set_fullscreen_mode(modes.front())) << get_error();
    ASSERT_TRUE(window.set_fullscreen(true)) << get_error();
    EXPECT_TRUE(has_any(window.flags(), WindowFlags::Fullscreen));
    EXPECT_EQ(window.fullscreen_mode(), modes.front());
    // Clearing the mode must not leave full screen: the flag stays set and only the mode returns
    // to nullopt.
    ASSERT_TRUE(window.set_fullscreen_mode(std::nullopt)) << get_error();
    EXPECT_TRUE(window.sync());
    EXPECT_EQ(window.fullscreen_mode(), std::nullopt);
    EXPECT_TRUE(has_any(window.flags(), WindowFlags::Fullscreen));
}

TEST_F(VideoTest, WindowReportsTitleSizesAndDisplay) {
    Window window = Window::create("first", 64, 48, WindowFlags::None);
    ASSERT_TRUE(window) << get_error();
    // The three escaped bytes are an en dash in UTF-8. The space after them also ends the last hex
    // escape.
    ASSERT_TRUE(window.set_title("Korvalen RE \xE2\x80\x93 level 1"));
    EXPECT_EQ(window.title(), "Korvalen RE \xE2\x80\x93 level 1");
    EXPECT_EQ(window.size(), (Size{64, 48}));
    EXPECT_EQ(window.size_in_pixels(), (Size{64, 48}));
    EXPECT_FLOAT_EQ(window.pixel_density(), 1.0f);

    EXPECT_EQ(window.display(), primary_display());
    const std::optional<DisplayMode> desktop = desktop_display_mode(window.display());
    ASSERT_TRUE(desktop) << get_error();
    EXPECT_GT(desktop->width, 0);
    EXPECT_GT(desktop->height, 0);
    EXPECT_FLOAT_EQ(desktop->pixel_density, 1.0f);
    // Display 0 must yield nullopt and leave an error text behind.
    EXPECT_EQ(desktop_display_mode(0), std::nullopt);
    EXPECT_FALSE(get_error().empty());
}

TEST_F(VideoTest, RelativeMouseModeBelongsToOneWindow) {
    Window game = Window::create("game", 32, 32, WindowFlags::None);
    Window other = Window::create("other", 32, 32, WindowFlags::None);
    ASSERT_TRUE(game && other) << get_error();
    ASSERT_TRUE(game.set_relative_mouse_mode(true)) << get_error();
    EXPECT_TRUE(game.relative_mouse_mode());
    EXPECT_TRUE(has_any(game.flags(), WindowFlags::MouseRelativeMode));
    EXPECT_FALSE(other.relative_mouse_mode());
    ASSERT_TRUE(game.set_relative_mouse_mode(false));
    EXPECT_FALSE(has_any(game.flags(), WindowFlags::MouseRelativeMode));
}

TEST_F(VideoTest, EmptyWindowHandleFailsWithAReason) {
    // A default-constructed window converts to false, and its setters report failure through their
    // return value.
    Window empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.id(), 0u);
    EXPECT_FALSE(empty.set_title("x"));
    EXPECT_EQ(get_error(), "Invalid window");
    EXPECT_FALSE(empty.set_fullscreen(true));
}

} // namespace
} // namespace korvalen::platform
