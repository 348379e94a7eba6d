/*
 * Checks the size arithmetic that the other rendering steps build on: how large the world is
 * drawn, how much room the panel adds and which world pixel stands for a DOS pixel. compute_layout
 * turns the output size and view settings into a FrameLayout, and the other functions derive
 * buffer sizes and sample positions from such a layout. The tables use exact numbers, because
 * rounding by a single pixel would misplace the panel or the overlays.
 */
#include "render/frame_layout.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// The cases use aspect 0 for 4:3, 1 for 16:9, 2 for 21:9 and 3 for following the output. A display
// size of 0 counts as unknown, and native mode then falls back to the resolution scale.
ViewSettings settings_for(int aspect, int resolution, bool native = false, int display_width = 0,
                          int display_height = 0) {
    ViewSettings settings;
    settings.aspect = aspect;
    settings.resolution = resolution;
    settings.native = native;
    settings.native_width = display_width;
    settings.native_height = display_height;
    return settings;
}

TEST(FrameLayout, WorldSizeFollowsAspectScaleAndNativeDisplay) {
    struct Case {
        std::string name;
        int output_width;
        int output_height;
        bool hud;
        ViewSettings settings;
        FrameLayout expected;
    };
    // A wide view keeps the original height and gains columns: 16:9 gives 320 * (16/9) / (4/3) =
    // 426.67, rounded to 427, and scale 2 doubles that to 854 x 300. In automatic mode a square
    // output would give 240 columns and is raised to 320, while 6000 x 1000 would give 1440 and is
    // cut to 960.
    const std::vector<Case> cases = {
        {"no helmet screen fills the output",
         1920,
         1080,
         false,
         settings_for(1, 3),
         {1920, 1080, 1920.0, 1, false}},
        {"4:3 at scale 1 is the original view",
         1920,
         1080,
         true,
         settings_for(0, 1),
         {320, 150, 320.0, 1, false}},
        {"16:9 at scale 2", 1920, 1080, true, settings_for(1, 2), {854, 300, 640.0, 2, false}},
        {"21:9 at scale 1", 1920, 1080, true, settings_for(2, 1), {560, 150, 320.0, 1, false}},
        {"automatic follows the output",
         1920,
         1080,
         true,
         settings_for(3, 1),
         {427, 150, 320.0, 1, false}},
        {"automatic never narrower than 4:3",
         1000,
         1000,
         true,
         settings_for(3, 1),
         {320, 150, 320.0, 1, false}},
        {"automatic never wider than three screens",
         6000,
         1000,
         true,
         settings_for(3, 1),
         {960, 150, 320.0, 1, false}},
        {"scale 0 counts as 1", 800, 600, true, settings_for(0, 0), {320, 150, 320.0, 1, false}},
        // 1440 x (560 x 4/3 / 320) is 3359.9999999999995 in doubles: the width rounds down.
        {"native 21:9 on a 3440x1440 display",
         3440,
         1440,
         true,
         settings_for(2, 0, true, 3440, 1440),
         {3359, 900, 1919.0, 1, true}},
        {"native 16:9 on a 1920x1080 display",
         1920,
         1080,
         true,
         settings_for(1, 0, true, 1920, 1080),
         {1919, 674, 1438.0, 1, true}},
        {"native without a known display uses the scale",
         1920,
         1080,
         true,
         settings_for(1, 2, true),
         {854, 300, 640.0, 2, true}},
        {"native on a tiny display keeps the original height",
         300,
         100,
         true,
         settings_for(0, 0, true, 300, 100),
         {320, 150, 320.0, 1, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compute_layout(c.output_width, c.output_height, c.hud, c.settings), c.expected)
            << c.name;
    }
}

// The view is three quarters of the picture's height, so 300 rows become 400 with the panel, 150
// become 200 and 900 become 1200.
TEST(FrameLayout, PreviewShowsThePictureWithItsPanel) {
    EXPECT_EQ(layout_preview(1920, 1080, settings_for(1, 2)), (PictureSize{854, 400}));
    EXPECT_EQ(layout_preview(1920, 1080, settings_for(0, 1)), (PictureSize{320, 200}));
    EXPECT_EQ(layout_preview(3440, 1440, settings_for(2, 0, true, 3440, 1440)),
              (PictureSize{3359, 1200}));
}

TEST(FrameLayout, BufferSizesPerComposition) {
    struct Case {
        FrameLayout layout;
        bool hud;
        int texture_height;
        // Has no value when no separate composition takes place: for the original view, whose DOS
        // frame is already complete, and without the helmet.
        std::optional<PictureSize> composed;
    };
    // The height with the panel is 4/3 of the view's, so 674 rows give 898.67, which becomes 899.
    // Without the helmet the texture is as high as the world.
    const std::vector<Case> cases = {
        {{320, 150, 320.0, 1, false}, true, 200, std::nullopt},
        {{560, 150, 320.0, 1, false}, true, 200, PictureSize{560, 200}},
        {{854, 300, 640.0, 2, false}, true, 400, PictureSize{854, 400}},
        {{3360, 900, 1920.0, 1, true}, true, 1200, PictureSize{3360, 1200}},
        {{1919, 674, 1438.0, 1, true}, true, 899, PictureSize{1919, 899}},
        {{1920, 1080, 1920.0, 1, false}, false, 1080, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output_texture_height(c.layout, c.hud), c.texture_height)
            << c.layout.world_width << "x" << c.layout.world_height;
        EXPECT_EQ(composed_size(c.layout, c.hud), c.composed)
            << c.layout.world_width << "x" << c.layout.world_height;
    }
}

// The inset is the number of columns on either side that belong to corner pieces. It mirrors
// around the middle, so rows 1 and 148 both give 48, and it reaches 0 from row 10 to row 139. Rows
// outside the view give 0 instead of failing.
TEST(FrameLayout, CornerInsetsAtTopAndBottomOfTheView) {
    const std::vector<std::pair<int, int>> cases = {{0, 60},   {1, 48},  {9, 4},   {10, 0},
                                                    {75, 0},   {139, 0}, {140, 4}, {148, 48},
                                                    {149, 60}, {150, 0}, {-1, 0}};
    for (const auto& [row, inset] : cases) {
        EXPECT_EQ(view_inset(row), inset) << "row " << row;
    }
}

// The sample is the middle of the block that a DOS pixel covers. At scale 2 that is 2 * i + 1 for
// rows and 2 * (53 + j) + 1 for columns, so column 319 gives 745.
TEST(FrameLayout, SamplesAreTheCentresOfTheEnlargedPixels) {
    const ViewSamples wide = view_samples({560, 150, 320.0, 1, false});
    EXPECT_EQ(wide.columns[0], 120);
    EXPECT_EQ(wide.rows[149], 149);

    // 16:9 at scale 2: 427 native columns, centred 320 start at native column 53.
    const ViewSamples scaled = view_samples({854, 300, 640.0, 2, false});
    EXPECT_EQ(scaled.rows[0], 1);
    EXPECT_EQ(scaled.rows[149], 299);
    EXPECT_EQ(scaled.columns[0], 107);
    EXPECT_EQ(scaled.columns[319], 745);

    // Native 3360x900: six pixels per DOS pixel, 120 columns of border.
    const ViewSamples native = view_samples({3360, 900, 1920.0, 1, true});
    // Half of the six-pixel block is 3, so column 0 is sampled at 120 * 6 + 3 = 723 and column 319
    // at 439 * 6 + 3 = 2637.
    EXPECT_EQ(native.rows[0], 3);
    EXPECT_EQ(native.columns[0], 723);
    EXPECT_EQ(native.columns[319], 2637);
}

} // namespace
} // namespace korvalen
