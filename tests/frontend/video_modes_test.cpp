/*
 * Checks how picture sizes are offered for a display and how a choice travels to and from
 * UserSettings. Display size and aspect give a list of choices; a VideoState holds that list with
 * the selected position, which select_from_settings finds and settings_from_selection writes back.
 * Position 0 means no entry, and positions count from 1, so entry n is choices[n - 1].
 */
#include "frontend/video_modes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// Flattens each choice to text such as "3840x2160 max unscaled", so that a failing list comparison
// prints readable sizes. Scaled entries carry no mark.
std::vector<std::string> sizes(const std::vector<ResolutionChoice>& choices) {
    std::vector<std::string> out;
    for (const ResolutionChoice& c : choices) {
        out.push_back(std::to_string(c.width) + "x" + std::to_string(c.height) +
                      (c.is_max ? " max" : "") + (c.is_scaled ? "" : " unscaled"));
    }
    return out;
}

TEST(VideoModes, ResolutionListsFollowTheDisplayAndTheAspect) {
    // Scales 2 to 9 of 320x200, then the display itself. Scale 10 would be 3200x2000 and is absent
    // although it is smaller than 3840x2160. That agrees with 200 lines being shown 240 high: 9 *
    // 240 = 2160 just fits. For 21:9 the height is 3840 * 9 / 21 = 1645, which holds 6 * 240 but
    // not 7 * 240.
    const std::vector<std::string> uhd_4_3{"640x400",   "960x600",   "1280x800",
                                           "1600x1000", "1920x1200", "2240x1400",
                                           "2560x1600", "2880x1800", "3840x2160 max unscaled"};
    const struct {
        const char* name;
        PictureSize display;
        int aspect;
        std::vector<std::string> expected;
    } cases[] = {
        {"4:3 on 3840x2160", {3840, 2160}, 0, uhd_4_3},
        {"automatic on 3840x2160 is its own 16:9", {3840, 2160}, 3, uhd_4_3},
        {"21:9 is narrower in height",
         {3840, 2160},
         2,
         {"640x400", "960x600", "1280x800", "1600x1000", "1920x1200", "3840x2160 max unscaled"}},
        {"800x600 fits one scale", {800, 600}, 0, {"640x400", "800x600 max unscaled"}},
        {"the original size fits none", {320, 200}, 0, {"320x200 max unscaled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizes(build_resolution_list(c.display, c.aspect)), c.expected);
    }
    // This display has room for far larger scales, so the list ends at the limit of 24, the
    // highest resolution the settings accept.
    const std::vector<ResolutionChoice> huge = build_resolution_list({20000, 12000}, 0);
    ASSERT_EQ(huge.size(), 24u) << "scales 2..24 and the display";
    // Scale 2 sits at index 0, so index 22 is scale 24. The size assertion above keeps this access
    // in bounds.
    EXPECT_EQ(huge[22].height, 200 * 24);
}

TEST(VideoModes, DisplaySizeComesFromTheBestSourceAvailable) {
    // The first size wins over the second, and fallback_display is used only when both are absent
    // and the mode list is empty. A listed mode replaces the size only if it is larger; the
    // largest stands in the middle of the list, so taking the first or last would fail.
    EXPECT_EQ(display_max_from(PictureSize{2560, 1440}, PictureSize{960, 600}, {}),
              (PictureSize{2560, 1440}));
    EXPECT_EQ(display_max_from(std::nullopt, PictureSize{960, 600}, {}), (PictureSize{960, 600}));
    EXPECT_EQ(display_max_from(std::nullopt, std::nullopt, {}), fallback_display);
    EXPECT_EQ(display_max_from(PictureSize{1920, 1080}, std::nullopt,
                               {{1280, 720}, {3840, 2160}, {2560, 1600}}),
              (PictureSize{3840, 2160}))
        << "a larger full-screen mode wins";
    EXPECT_EQ(display_max_from(PictureSize{1920, 1080}, std::nullopt, {{1920, 1080}, {800, 600}}),
              (PictureSize{1920, 1080}));

    EXPECT_EQ(mode_pixels(1280, 720, 2.0f), (PictureSize{2560, 1440}));
    // 1366 * 1.5 = 2049 and 768 * 1.5 = 1152. A factor of zero or below leaves the size unchanged.
    EXPECT_EQ(mode_pixels(1366, 768, 1.5f), (PictureSize{2049, 1152}));
    EXPECT_EQ(mode_pixels(1280, 720, 0.0f), (PictureSize{1280, 720}));
    EXPECT_EQ(mode_pixels(1280, 720, -2.0f), (PictureSize{1280, 720}));
}

TEST(VideoModes, DisplayRatioNames) {
    // Names allow some deviation: 1.378 still counts as 4:3 and 1.379 does not, while 3440x1440 is
    // 2.389 and passes for 21:9, which is 2.333. A side of zero or less gives UNKNOWN, so no ratio
    // is taken from it.
    const struct {
        PictureSize display;
        const char* name;
    } cases[] = {
        {{1024, 768}, "4:3"},   {{1378, 1000}, "4:3"},   {{1379, 1000}, "CUSTOM"},
        {{1440, 960}, "3:2"},   {{1920, 1200}, "16:10"}, {{1920, 1080}, "16:9"},
        {{3440, 1440}, "21:9"}, {{5120, 1440}, "32:9"},  {{1280, 1024}, "CUSTOM"},
        {{0, 1080}, "UNKNOWN"}, {{1920, -1}, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.display.width) + "x" + std::to_string(c.display.height));
        EXPECT_EQ(display_ratio_name(c.display), c.name);
    }
}

// Gives the nine choices of the 4:3 list above, with the display's own size last. The selection is
// left for the caller to set.
VideoState uhd_video(std::optional<PictureSize> window = std::nullopt) {
    VideoState video;
    video.display = {3840, 2160};
    video.choices = build_resolution_list(video.display, 0);
    video.window_pixels = window;
    return video;
}

TEST(VideoModes, SettingsNameAChoice) {
    const VideoState video = uhd_video();
    // Scale n is entry n - 1, because the list starts at scale 2. Native takes the last entry, 9,
    // and ignores the scale of 5 stored beside it. Scales that are not in the list select 0.
    const struct {
        const char* name;
        int resolution;
        bool native;
        int selected;
    } cases[] = {
        {"scale 3", 3, false, 2},
        {"scale 9", 9, false, 8},
        {"native", 5, true, 9},
        {"scale 12 is not offered", 12, false, 0},
        {"scale 1 is the original", 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings settings;
        settings.resolution = c.resolution;
        settings.native = c.native;
        EXPECT_EQ(select_from_settings(video, settings), c.selected);
    }
}

TEST(VideoModes, AChoiceIsWrittenIntoTheSettings) {
    const struct {
        const char* name;
        VideoState video;
        int selected;
        int aspect;
        UserSettings expected;
    } cases[] = {
        {"none is the original size", uhd_video(), 0, 0,
         [] {
             UserSettings s;
             s.aspect = 0;
             s.selected_width = 320;
             s.selected_height = 200;
             return s;
         }()},
        {"a scale without a window", uhd_video(), 2, 0,
         [] {
             UserSettings s;
             s.aspect = 0;
             s.resolution = 3;
             s.selected_width = 960;
             s.selected_height = 600;
             return s;
         }()},
        {"a scale shows the picture the game draws for the window",
         uhd_video(PictureSize{1920, 1080}), 2, 1,
         [] {
             UserSettings s;
             s.aspect = 1;
             s.resolution = 3;
             // 1281 is 3 * 427, where 240 * 16 / 9 = 426.67 becomes 427 before scaling; rounding
             // afterwards would give 1280.
             s.selected_width = 1281;
             s.selected_height = 600;
             return s;
         }()},
        {"the display's size renders natively", uhd_video(PictureSize{1920, 1080}), 9, 0,
         [] {
             UserSettings s;
             s.aspect = 0;
             s.native = true;
             s.native_width = 3840;
             s.native_height = 2160;
             // The 4:3 picture within the display: 2160 * 4 / 3 = 2880 wide and 2160 * 200 / 240 =
             // 1800 lines. The 1920x1080 window does not reduce it.
             s.selected_width = 2880;
             s.selected_height = 1800;
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoState video = c.video;
        video.selected = c.selected;
        UserSettings settings;
        settings.aspect = c.aspect;
        // Stale values go in first. The expected settings hold neither the 7 nor the 5, so the
        // call has to reset resolution and native_width even where the choice does not use them.
        settings.resolution = 7;
        settings.native_width = 5;
        settings_from_selection(video, settings);
        EXPECT_EQ(settings, c.expected);
    }
}

} // namespace
} // namespace korvalen
