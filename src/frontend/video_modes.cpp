// layer: pure

#include "frontend/video_modes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvalen {
namespace {

constexpr int base_width = 320;
constexpr int base_height = 200;
// A display 1080 rows high gives 1080 / 240 = 4.5, which leaves room for scale 4.
constexpr double lines_per_scale = 240.0; // a scale's 200 rows at the 4:3 height they stand for

// One side is widened before multiplying, so the product is not formed in int.
long long area(PictureSize size) {
    return static_cast<long long>(size.width) * size.height;
}

// A ratio matches when it lies less than the tolerance away from the named one, on either side.
struct RatioName {
    double ratio;
    double tolerance;
    std::string_view name;
};

// Tried in order: the first close enough names the display.
constexpr std::array<RatioName, 6> ratio_names{{{4.0 / 3.0, 0.045, "4:3"},
                                                {1.5, 0.025, "3:2"},
                                                {1.6, 0.045, "16:10"},
                                                {16.0 / 9.0, 0.045, "16:9"},
                                                {7.0 / 3.0, 0.06, "21:9"},
                                                {32.0 / 9.0, 0.08, "32:9"}}};

} // namespace

// 1280x800 at density 1.5 becomes 1920x1200. A density that is not a number fails the comparison
// as well and counts as 1.
PictureSize mode_pixels(int width, int height, float pixel_density) {
    const double density = pixel_density > 0.0f ? pixel_density : 1.0;
    return {static_cast<int>(std::lround(width * density)),
            static_cast<int>(std::lround(height * density))};
}

PictureSize display_max_from(const std::optional<PictureSize>& desktop,
                             const std::optional<PictureSize>& window_pixels,
                             const std::vector<PictureSize>& fullscreen_modes) {
    PictureSize best = desktop.value_or(window_pixels.value_or(fallback_display));
    for (const PictureSize& mode : fullscreen_modes) {
        // Pixel counts decide, not the sides: 3440x1440 beats 2560x1600 although it has fewer
        // rows. On a tie the earlier size stays.
        if (area(mode) > area(best)) {
            best = mode;
        }
    }
    return best;
}

std::vector<ResolutionChoice> build_resolution_list(PictureSize display, int aspect) {
    const double ratio = aspect_ratio(aspect, display.width, display.height);
    // The picture is bounded by the width or by the height, whichever runs out first. For
    // 1920x1080 at 4:3, the width would allow 1440 rows but the display has 1080.
    const double fitting_height =
        std::min(display.width / ratio, static_cast<double>(display.height));
    // The cast drops the fraction, so 1080 rows give scale 4 and the list offers 640x400, 960x600
    // and 1280x800. The lower bound of 1 leaves the loop below empty on a small display.
    const int largest =
        std::clamp(static_cast<int>(fitting_height / lines_per_scale), 1, largest_resolution_scale);
    std::vector<ResolutionChoice> choices;
    for (int scale = 2; scale <= largest; ++scale) {
        choices.push_back({base_width * scale, base_height * scale, 1.0f, false, true});
    }
    // Added whatever the scales were, so the list has at least this entry, and it is the last one.
    choices.push_back({display.width, display.height, 1.0f, true, false});
    return choices;
}

// The native flag outranks the stored scale. Scale 1 matches nothing because the list starts at 2,
// and a scale too large for this display matches nothing either; both end at 0.
int select_from_settings(const VideoState& video, const UserSettings& settings) {
    for (std::size_t i = 0; i < video.choices.size(); ++i) {
        const ResolutionChoice& choice = video.choices[i];
        const bool named = settings.native ? choice.is_max
                                           : choice.is_scaled &&
                                                 choice.height / base_height == settings.resolution;
        if (named) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void settings_from_selection(const VideoState& video, UserSettings& settings) {
    // Stands for selection 0 and for an index outside the list. With neither flag set, the preview
    // step below is skipped and 320x200 is stored as the selected size.
    ResolutionChoice choice{base_width, base_height, 1.0f, false, false};
    if (video.selected >= 1 && static_cast<std::size_t>(video.selected) <= video.choices.size()) {
        choice = video.choices[static_cast<std::size_t>(video.selected) - 1];
    }
    const int scale = choice.height / base_height;
    // 1280x800 gives 800 / 200 = 4. The native choice stores 1, since its height need not be a
    // multiple of 200.
    settings.resolution = choice.is_max || scale < 2 ? 1 : scale;
    settings.native = choice.is_max;
    settings.native_width = choice.is_max ? choice.width : 0;
    settings.native_height = choice.is_max ? choice.height : 0;
    settings.selected_width = choice.width;
    settings.selected_height = choice.height;
    // This has to come last: the preview is computed from the settings written above, and its
    // result then replaces the selected size.
    if (video.window_pixels && (choice.is_max || choice.is_scaled)) {
        const PictureSize shown = layout_preview(
            video.window_pixels->width, video.window_pixels->height, view_settings_of(settings));
        settings.selected_width = shown.width;
        settings.selected_height = shown.height;
    }
}

std::string_view display_ratio_name(PictureSize display) {
    if (display.width <= 0 || display.height <= 0) {
        return "UNKNOWN";
    }
    const double ratio = static_cast<double>(display.width) / display.height;
    for (const RatioName& named : ratio_names) {
        // The tolerances take in panels that only approximate their name: 3440x1440 is 2.389,
        // which is 0.056 from 7:3 and so still "21:9".
        if (std::abs(ratio - named.ratio) < named.tolerance) {
            return named.name;
        }
    }
    return "CUSTOM";
}

// The values are matched by position, so their order must follow that of ViewSettings; two swapped
// integers would still compile.
ViewSettings view_settings_of(const UserSettings& settings) {
    return {settings.aspect,         settings.fisheye,       settings.floor_and_ceiling,
            settings.colored_lights, settings.resolution,    settings.native,
            settings.native_width,   settings.native_height, settings.selected_width,
            settings.selected_height};
}

} // namespace korvalen
