/*
 * Works out where a logical area lands on the output and maps points and rectangles between render
 * coordinates and pixels. fit_logical_presentation picks the area and scale for the mode,
 * make_render_transform combines them with the user's scale, and the resulting RenderTransform
 * does the mapping. Nothing here keeps state, so a fit holds only for the output size it was
 * computed from.
 */
#include "platform/presentation.hpp"

#include <cmath>

namespace korvalen::platform {
namespace {

PresentationFit whole_output(Size output, FPoint scale) {
    return {{0.0f, 0.0f, static_cast<float>(output.width), static_cast<float>(output.height)},
            scale};
}

// Fills one axis of the output and centres the other; `fill_width` picks the axis.
PresentationFit fit_by_axis(float out_w, float out_h, float log_w, float log_h, bool fill_width) {
    PresentationFit fit;
    if (fill_width) {
        const float scale = out_w / log_w;
        const float height = std::floor(log_h * scale);
        fit.area = {0.0f, (out_h - height) / 2.0f, out_w, height};
        fit.scale = {scale, scale};
    } else {
        const float scale = out_h / log_h;
        const float width = std::floor(log_w * scale);
        fit.area = {(out_w - width) / 2.0f, 0.0f, width, out_h};
        fit.scale = {scale, scale};
    }
    return fit;
}

// The largest whole scale that fits the limiting axis, which is the width when the logical shape
// is the wider one. 640x480 on 1920x1200 gives 1200 / 480 = 2, so a 1280x960 area at (320, 120).
// The scale never drops below 1: on 320x240 the area keeps its 640x480 and starts at (-160, -120).
PresentationFit fit_integer(float out_w, float out_h, int log_w, int log_h, bool wider) {
    const int whole = wider ? static_cast<int>(out_w) / log_w : static_cast<int>(out_h) / log_h;
    const float scale = static_cast<float>(whole < 1 ? 1 : whole);
    const float width = std::floor(static_cast<float>(log_w) * scale);
    const float height = std::floor(static_cast<float>(log_h) * scale);
    return {{(out_w - width) / 2.0f, (out_h - height) / 2.0f, width, height}, {scale, scale}};
}

// An edge at 2.5 gives 2 and one at 2.6 gives 3. Used for both ends of a span, this counts a
// centre on the left edge as inside and one on the right edge as outside.
float pixel_edge(float position) {
    // Pixel i is covered when its centre i + 0.5 lies inside: the edge rounds half down.
    return std::ceil(position - 0.5f);
}

} // namespace

bool is_active(const LogicalPresentation& presentation) {
    return presentation.mode != LogicalPresentationMode::Disabled && presentation.width > 0 &&
           presentation.height > 0;
}

PresentationFit fit_logical_presentation(Size output, const LogicalPresentation& presentation) {
    const auto mode = presentation.mode;
    // Returning here also keeps zero sizes out of the divisions below.
    if (!is_active(presentation) || output.width <= 0 || output.height <= 0) {
        return whole_output(output, {1.0f, 1.0f});
    }
    const auto out_w = static_cast<float>(output.width);
    const auto out_h = static_cast<float>(output.height);
    const auto log_w = static_cast<float>(presentation.width);
    const auto log_h = static_cast<float>(presentation.height);
    const float want_aspect = log_w / log_h;
    const float real_aspect = out_w / out_h;
    const bool wider = want_aspect > real_aspect;
    // Comes before the equal-aspect shortcut, which could return a fractional scale.
    if (mode == LogicalPresentationMode::IntegerScale) {
        return fit_integer(out_w, out_h, presentation.width, presentation.height, wider);
    }
    // Nearly equal shapes take the stretch path too, so rounding down in fit_by_axis cannot leave
    // a thin bar.
    if (mode == LogicalPresentationMode::Stretch ||
        std::fabs(want_aspect - real_aspect) < 0.0001f) {
        return whole_output(output, {out_w / log_w, out_h / log_h});
    }
    // Letterbox fills the narrower fit and leaves bars; overscan fills the wider and crops.
    const bool fill_width = (mode == LogicalPresentationMode::Letterbox) == wider;
    // For 640x480 on 1920x1200 `wider` is false. Letterbox fills the height: scale 2.5, width
    // 1600, bars of 160 at each side. Overscan fills the width: scale 3, height 1440, top at -120.
    return fit_by_axis(out_w, out_h, log_w, log_h, fill_width);
}

RenderTransform make_render_transform(const PresentationFit& fit, FPoint user_scale) {
    RenderTransform transform;
    transform.scale = {fit.scale.x * user_scale.x, fit.scale.y * user_scale.y};
    // Floored because centring can give half pixels: 160.5 becomes 160 and -0.5 becomes -1. The
    // user's scale does not move the offset.
    transform.offset = {std::floor(fit.area.x), std::floor(fit.area.y)};
    return transform;
}

FPoint RenderTransform::to_pixels(FPoint point) const {
    return {offset.x + point.x * scale.x, offset.y + point.y * scale.y};
}

// Inverse of to_pixels; both scales must be nonzero.
FPoint RenderTransform::from_pixels(FPoint pixel) const {
    return {(pixel.x - offset.x) / scale.x, (pixel.y - offset.y) / scale.y};
}

// Rounds both edges and subtracts, instead of rounding the size, so rectangles sharing an edge
// neither overlap nor leave a gap. At scale 1, a span from 0.6 to 1.4 has both edges at 1 and
// covers no pixel.
Rect RenderTransform::to_pixel_rect(const FRect& rect) const {
    const FPoint first = to_pixels({rect.x, rect.y});
    const FPoint last = to_pixels({rect.x + rect.w, rect.y + rect.h});
    const float left = pixel_edge(first.x);
    const float top = pixel_edge(first.y);
    return {static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(pixel_edge(last.x) - left),
            static_cast<int>(pixel_edge(last.y) - top)};
}

} // namespace korvalen::platform
