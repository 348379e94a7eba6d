/*
 * Works out how large the world is drawn and where the DOS view samples it, as arithmetic on the
 * settings and the output size. compute_layout makes the FrameLayout that the sizing and sampling
 * functions take: composed_size and output_texture_height size the buffer and the picture,
 * view_samples places the 320x150 grid. Their divisions and roundings have to match those of the
 * composers, which accept only a buffer of the exact composed size.
 */
#include "render/frame_layout.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

constexpr double aspect_4_3 = 1.3333333333333333;
constexpr double aspect_16_9 = 1.7777777777777777;
constexpr double aspect_21_9 = 2.3333333333333335;

constexpr std::array<int, 10> corner_insets{60, 48, 40, 32, 24, 20, 16, 12, 8, 4};

int round_to_int(double value) {
    return static_cast<int>(std::lround(value));
}

// Widest native view in DOS columns: the 320 columns of 4:3 widened to the aspect.
int native_view_width(double aspect) {
    return std::clamp(round_to_int(aspect * 320.0 / dos_aspect), 320, 960);
}

// Native mode fits the view into the display's own pixels instead of a whole multiple.
PictureSize native_world(int view_width, int display_width, int display_height) {
    // 320 columns by 240 lines make 4:3 with square pixels, so a DOS pixel spans 1/240 of the
    // fitted height. For 427 view columns on 1920x1080, k is 1.779 and fit is 1920; the height
    // becomes round(674.47) = 674, `widest` is 1919, and the world is 1919x674.
    const double k = view_width * dos_aspect / 320.0;
    const double fit = std::min(display_height * k, static_cast<double>(display_width));
    const int height = std::max(dos_view_height, round_to_int(fit / k * 150.0 / 240.0));
    const int widest = std::max(
        view_width, round_to_int(static_cast<double>(height) * view_width / dos_view_height));
    const int width = std::min(std::max(view_width, static_cast<int>(std::floor(fit))), widest);
    return {width, height};
}

} // namespace

double aspect_ratio(int aspect, int output_width, int output_height) {
    switch (aspect) {
    case 0:
        return aspect_4_3;
    case 1:
        return aspect_16_9;
    case 2:
        return aspect_21_9;
    default:
        if (output_width <= 0 || output_height <= 0) {
            return aspect_4_3;
        }
        return static_cast<double>(output_width) / output_height;
    }
}

FrameLayout compute_layout(int output_width, int output_height, bool hud,
                           const ViewSettings& settings) {
    if (!hud) {
        return {output_width, output_height, static_cast<double>(output_width), 1, false};
    }
    const int view_width =
        native_view_width(aspect_ratio(settings.aspect, output_width, output_height));
    FrameLayout layout;
    layout.scale = std::max(1, settings.resolution);
    layout.native = settings.native;
    // Without a known display size the world takes the whole-number scale, but the layout stays
    // marked native, so above 150 rows the native sampling and composition still apply.
    if (layout.native && settings.native_width > 0 && settings.native_height > 0) {
        const PictureSize world =
            native_world(view_width, settings.native_width, settings.native_height);
        layout.world_width = world.width;
        layout.world_height = world.height;
    } else {
        layout.world_width = view_width * layout.scale;
        layout.world_height = dos_view_height * layout.scale;
    }
    // The 4:3 share of the world's width: 854 columns for a 427-column view give 640.
    layout.reference_width =
        static_cast<double>(round_to_int(layout.world_width * 320.0 / view_width));
    return layout;
}

PictureSize layout_preview(int output_width, int output_height, const ViewSettings& settings) {
    const FrameLayout layout = compute_layout(output_width, output_height, true, settings);
    return {layout.world_width, round_to_int(layout.world_height * 200.0 / 150.0)};
}

int view_inset(int view_row) {
    if (view_row >= 0 && view_row < 10) {
        return corner_insets[static_cast<std::size_t>(view_row)];
    }
    if (view_row >= 140 && view_row < dos_view_height) {
        // The lower corners mirror the upper ones: row 149 reads entry 0 (60 columns) and row 140
        // reads entry 9 (4 columns).
        return corner_insets[static_cast<std::size_t>(149 - view_row)];
    }
    return 0;
}

int output_texture_height(const FrameLayout& layout, bool hud) {
    if (!hud) {
        return layout.world_height;
    }
    // Native heights need not be multiples of 150, so the result is rounded: 674 rows become 899.
    // The whole-number path below turns 300 into 2 * 200 = 400.
    if (layout.native && layout.world_height > dos_view_height) {
        return round_to_int(layout.world_height * 200.0 / 150.0);
    }
    return layout.world_height / dos_view_height * dos_height;
}

std::optional<PictureSize> composed_size(const FrameLayout& layout, bool hud) {
    const int width = layout.world_width;
    const int height = layout.world_height;
    if (hud && layout.native && height > dos_view_height) {
        return PictureSize{width, round_to_int(height * 200.0 / 150.0)};
    }
    if (!hud) {
        return std::nullopt;
    }
    if (height == dos_view_height) {
        if (width == dos_width) {
            return std::nullopt;
        }
        return PictureSize{width, dos_height};
    }
    // The same sum as in compose_scaled: an 854x300 world needs 854x400.
    return PictureSize{width, height + height / dos_view_height * dos_panel_height};
}

ViewSamples view_samples(const FrameLayout& layout) {
    // At least 1, because std::clamp needs an upper limit that is not below its lower limit of 0.
    const int width = std::max(1, layout.world_width);
    const int height = std::max(1, layout.world_height);
    // Clamped, so that even a layout the composition refuses never reads outside the world.
    const auto row = [height](int y) { return std::clamp(y, 0, height - 1); };
    const auto column = [width](int x) { return std::clamp(x, 0, width - 1); };
    ViewSamples samples;
    if (height == dos_view_height) {
        const int offset = (width - dos_width) / 2;
        for (int i = 0; i < dos_view_height; ++i) {
            samples.rows[static_cast<std::size_t>(i)] = row(i);
        }
        for (int j = 0; j < dos_width; ++j) {
            samples.columns[static_cast<std::size_t>(j)] = column(offset + j);
        }
    } else if (layout.native) {
        // Samples the middle of each enlarged pixel. With 674 rows s is 4.493, so view row 0 reads
        // world row 2 and row 149 reads 671.
        const double s = height / 150.0;
        const double offset = (width / s - 320.0) / 2.0;
        for (int i = 0; i < dos_view_height; ++i) {
            samples.rows[static_cast<std::size_t>(i)] = row(static_cast<int>(s * (i + 0.5)));
        }
        for (int j = 0; j < dos_width; ++j) {
            samples.columns[static_cast<std::size_t>(j)] =
                column(static_cast<int>(s * (j + offset + 0.5)));
        }
    } else {
        // Held at 1 or more, so that a world of under 150 rows does not divide by zero.
        const int d = std::max(1, height / dos_view_height);
        const int offset = (width / d - dos_width) / 2;
        for (int i = 0; i < dos_view_height; ++i) {
            // d / 2 steps to the middle of the block: with d = 2, view row 3 reads world row 7,
            // and at width 854 view column 0 reads 53 * 2 + 1 = 107.
            samples.rows[static_cast<std::size_t>(i)] = row(i * d + d / 2);
        }
        for (int j = 0; j < dos_width; ++j) {
            samples.columns[static_cast<std::size_t>(j)] = column((offset + j) * d + d / 2);
        }
    }
    return samples;
}

} // namespace korvalen
