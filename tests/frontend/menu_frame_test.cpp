/*
 * Draws whole menu frames at fixed times and compares them with stored pictures. The draw helper
 * turns a model, a time and the time since the last change into a frame state, has draw_menu_frame
 * paint it with the shared backdrop and reads the pixels back. Noise and tearing are worked out
 * from the seed and the time, which is what makes the frames repeatable. The selection bar's
 * brightness is tested apart, as a plain function of time.
 */
#include "frontend/menu_fixture.hpp"
#include "frontend/menu_frame.hpp"
#include "render/png_writer.hpp"
#include "support/golden_frame.hpp"
#include "text/localization.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = fs::path(KORVALEN_SOURCE_DIR) / "tests/frontend/golden";

void expect_golden(const std::string& name, const platform::RgbaImage& image) {
    testing_support::expect_golden_frame(golden_folder, name, image);
}

// Decides where noise lines and torn slices appear. Another seed changes the golden frames and may
// break the checks that lines or slices exist at the chosen times.
constexpr std::uint32_t seed = 0x4B4F5256;

class MenuFrame : public menu_test::MenuWindow {
protected:
    void SetUp() override {
        MenuWindow::SetUp();
        // The logical size equals the window's, so one menu unit is one pixel and the frames are
        // compared unscaled.
        ASSERT_TRUE(renderer.set_logical_presentation(
            640, 400, platform::LogicalPresentationMode::Letterbox));
        ASSERT_TRUE(renderer.set_draw_blend_mode(platform::BlendMode::Blend));
        font = MenuFont::load(renderer, data_folder());
        backdrop = MenuBackdrop::create(renderer);
        ASSERT_TRUE(backdrop) << platform::get_error();
    }

    platform::RgbaImage draw(const MenuModel& model, double time, double since_change,
                             bool with_font = true) {
        // The state is built again from the seed for each picture, so no time or seed carries over
        // from an earlier draw.
        MenuFrameState state = menu_frame_seeds(seed);
        state.time = time;
        state.since_change = since_change;
        // A null pointer in place of the loaded font selects the debug font, which gives that path
        // a golden frame of its own.
        EXPECT_TRUE(draw_menu_frame(renderer, backdrop, with_font ? &*font : nullptr, model, state))
            << platform::get_error();
        return read_back();
    }

    std::optional<MenuFont> font;
    MenuBackdrop backdrop;
};

// The title, the rows, the bands and scan lines, with noise lines over them; in the second
// frame a slice of the title is torn sideways as well.
TEST_F(MenuFrame, MainPagesMatchTheirGoldenFrames) {
    // These checks prove that the chosen times still show the effects. A golden frame alone, once
    // renewed, would not tell that its noise or its torn title had gone.
    ASSERT_FALSE(menu_glitch_lines(seed, 0.5).empty());
    ASSERT_TRUE(menu_title_slices(menu_frame_seeds(seed).title_seed, 0.5).empty());
    expect_golden("menu_start", draw(MenuModel{}, 0.5, 0.5));

    ASSERT_FALSE(menu_glitch_lines(seed, 2.35).empty());
    ASSERT_FALSE(menu_title_slices(menu_frame_seeds(seed).title_seed, 2.35).empty());
    MenuModel paused;
    paused.paused = true;
    paused.cursor = 2;
    expect_golden("menu_paused", draw(paused, 2.35, 0.05));
}

TEST_F(MenuFrame, OtherPagesAndLanguagesMatchTheirGoldenFrames) {
    MenuModel options;
    options.page = MenuPage::Options;
    options.settings.language = language_spanish;
    expect_golden("menu_options_spanish", draw(options, 1.0, 2.0));

    // The video page with its status line: 16:9 at the second scale of a 1920x1080 display.
    MenuModel video;
    video.page = MenuPage::Video;
    video.cursor = 1;
    video.settings.aspect = 1;
    video.video.display = {1920, 1080};
    // The list has to exist before the selection, which is an index into it, and
    // settings_from_selection comes last because it takes display, list and index together to fill
    // the settings. The aspect passed here matches the one in the settings.
    video.video.choices = build_resolution_list(video.video.display, 1);
    video.video.selected = 2;
    video.video.vsync = 0;
    settings_from_selection(video.video, video.settings);
    expect_golden("menu_video", draw(video, 1.0, 2.0));

    MenuModel french;
    french.paused = true;
    french.cursor = 4;
    french.settings.language = language_french;
    expect_golden("menu_paused_french_debug_font", draw(french, 2.35, 1.0, false));
}

TEST(MenuSelection, BarFlashesAtAChangeThenBreathes) {
    EXPECT_EQ(selection_bar_alpha(0.0), 255);
    int lowest = 255;
    int highest = 0;
    // Covers 1.00 to 3.99 seconds, after the flash, in hundredths counted as integers so that no
    // rounding error builds up. The limits only bracket the pulse: its low point is under 130 and
    // its high point from 171 to 229.
    for (int step = 100; step < 400; ++step) {
        const int alpha = selection_bar_alpha(step / 100.0);
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
    }
    EXPECT_LT(lowest, 130);
    EXPECT_GT(highest, 170);
    EXPECT_LT(highest, 230);
}

} // namespace
} // namespace korvalen
