/*
 * Checks the arithmetic that places a logical area inside an output and maps render coordinates to
 * pixels, without opening a window. A parameter table runs fit_logical_presentation through five
 * modes; two further tests combine a fit with a user scale in make_render_transform and turn
 * fractional rectangles into whole pixels. The expected numbers are written by hand, so a change
 * of rounding shows up here first.
 */
#include "platform/presentation.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace korvalen::platform {
namespace {

using Mode = LogicalPresentationMode;

// The area is in output pixels and the scale in output pixels per logical unit. For 320x200 in
// 640x600 the ratios are 2 and 3: letterbox takes the smaller and gets 640x400 at y (600 - 400) /
// 2 = 100, overscan takes the larger and gets 960x600 at x (640 - 960) / 2 = -160.
struct FitCase {
    const char* name;
    Size output;
    LogicalPresentation logical;
    FRect area;
    FPoint scale;
};

// GoogleTest finds this operator through the type's namespace and prints the case name in its
// messages; without it a failure would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.name;
}

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, PlacesTheLogicalArea) {
    const FitCase& c = GetParam();
    const PresentationFit fit = fit_logical_presentation(c.output, c.logical);
    EXPECT_FLOAT_EQ(fit.area.x, c.area.x);
    EXPECT_FLOAT_EQ(fit.area.y, c.area.y);
    EXPECT_FLOAT_EQ(fit.area.w, c.area.w);
    EXPECT_FLOAT_EQ(fit.area.h, c.area.h);
    EXPECT_FLOAT_EQ(fit.scale.x, c.scale.x);
    EXPECT_FLOAT_EQ(fit.scale.y, c.scale.y);
}

// Integer scale rounds the smaller ratio down: 1000x700 over 320x200 gives 3.125 and 3.5, hence 3,
// with 40 and 100 spare pixels split evenly into 20 and 50. For 200x100 it would round to 0 and is
// held at 1, so the offsets turn negative. The lambda at the end makes the case names part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, FitTest,
    ::testing::Values(
        // The 960x600 start-up window shows 320x200 cinematics and the 640x400 menu exactly.
        FitCase{"letterbox_same_aspect",
                {960, 600},
                {320, 200, Mode::Letterbox},
                {0, 0, 960, 600},
                {3, 3}},
        FitCase{"letterbox_bars_above_and_below",
                {640, 600},
                {320, 200, Mode::Letterbox},
                {0, 100, 640, 400},
                {2, 2}},
        FitCase{"letterbox_bars_left_and_right",
                {1000, 400},
                {640, 400, Mode::Letterbox},
                {180, 0, 640, 400},
                {1, 1}},
        FitCase{"letterbox_odd_remainder_stays_fractional",
                {640, 601},
                {320, 200, Mode::Letterbox},
                {0, 100.5f, 640, 400},
                {2, 2}},
        FitCase{"letterbox_fractional_scale",
                {1920, 1080},
                {640, 400, Mode::Letterbox},
                {96, 0, 1728, 1080},
                {2.7f, 2.7f}},
        FitCase{"overscan_crops_the_sides",
                {640, 600},
                {320, 200, Mode::Overscan},
                {-160, 0, 960, 600},
                {3, 3}},
        FitCase{"overscan_crops_top_and_bottom",
                {1000, 400},
                {640, 400, Mode::Overscan},
                {0, -112.5f, 1000, 625},
                {1.5625f, 1.5625f}},
        FitCase{"stretch_scales_each_axis",
                {640, 600},
                {320, 200, Mode::Stretch},
                {0, 0, 640, 600},
                {2, 3}},
        FitCase{"integer_scale_centres_whole_multiples",
                {1000, 700},
                {320, 200, Mode::IntegerScale},
                {20, 50, 960, 600},
                {3, 3}},
        FitCase{"integer_scale_never_below_one",
                {200, 100},
                {320, 200, Mode::IntegerScale},
                {-60, -50, 320, 200},
                {1, 1}},
        FitCase{"disabled_is_the_whole_output",
                {800, 600},
                {320, 200, Mode::Disabled},
                {0, 0, 800, 600},
                {1, 1}},
        FitCase{"empty_logical_size_counts_as_disabled",
                {800, 600},
                {0, 200, Mode::Letterbox},
                {0, 0, 800, 600},
                {1, 1}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The fit starts at y 100.5, which the transform cuts to 100, and its scale of 2 times the user
// scale of 0.5 gives 1. So (10, 20) maps to (10, 20 + 100), and from_pixels takes it back.
TEST(RenderTransform, OffsetIsWholePixelsAndScaleIncludesTheUserScale) {
    const PresentationFit fit = fit_logical_presentation({640, 601}, {320, 200, Mode::Letterbox});
    const RenderTransform transform = make_render_transform(fit, {0.5f, 0.5f});
    EXPECT_EQ(transform.offset, (FPoint{0, 100}));
    EXPECT_EQ(transform.scale, (FPoint{1, 1}));
    EXPECT_EQ(transform.to_pixels({10, 20}), (FPoint{10, 120}));
    EXPECT_EQ(transform.from_pixels({10, 120}), (FPoint{10, 20}));
}

struct PixelRectCase {
    FRect rect;
    FPoint scale;
    Rect pixels;
};

TEST(RenderTransform, PixelRectCoversThePixelsWhoseCentresLieInside) {
    const PixelRectCase cases[] = {
        {{1, 2, 3, 4}, {1, 1}, {1, 2, 3, 4}},
        {{0.5f, 0.5f, 1, 1}, {1, 1}, {0, 0, 1, 1}}, // centre 0.5 is on the first edge
        {{0.6f, 0.6f, 1, 1}, {1, 1}, {1, 1, 1, 1}},
        {{0.2f, 0.2f, 0.2f, 0.2f}, {1, 1}, {0, 0, 0, 0}}, // misses every centre
        {{1, 1, 1, 1}, {2.75f, 2.75f}, {3, 3, 2, 2}},     // edges 2.75 and 5.5
        {{2, 1, 1, 1}, {2.75f, 2.75f}, {5, 3, 3, 2}},     // the next one starts where it ended
    };
    for (const PixelRectCase& c : cases) {
        // Only the scale is set, so the expected values rely on a default offset of zero.
        RenderTransform transform;
        transform.scale = c.scale;
        EXPECT_EQ(transform.to_pixel_rect(c.rect), c.pixels)
            << c.rect.x << "," << c.rect.y << " scale " << c.scale.x;
    }
}

} // namespace
} // namespace korvalen::platform
