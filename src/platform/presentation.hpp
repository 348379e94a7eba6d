#pragma once

// How render coordinates become output pixels: the logical presentation (a fixed logical size
// fitted into the output) and the render scale. Pure arithmetic, used by the renderer for
// drawing, reading back and converting mouse coordinates, so that all three agree.

#include "platform/geometry.hpp"

namespace korvalen::platform {

enum class LogicalPresentationMode { Disabled, Stretch, Letterbox, Overscan, IntegerScale };

struct LogicalPresentation {
    int width = 0;
    int height = 0;
    LogicalPresentationMode mode = LogicalPresentationMode::Disabled;
    friend bool operator==(const LogicalPresentation&, const LogicalPresentation&) = default;
};

struct PresentationFit {
    FRect area;         // where the logical area lands on the output, in pixels
    FPoint scale{1, 1}; // output pixels per logical unit
};

// Whether the presentation changes anything: a mode other than Disabled and a positive size.
bool is_active(const LogicalPresentation& presentation);

// Disabled (or a size that is not positive) gives the whole output at scale 1.
PresentationFit fit_logical_presentation(Size output, const LogicalPresentation& presentation);

// Render coordinates to output pixels: pixel = offset + coordinate x scale.
struct RenderTransform {
    FPoint scale{1, 1};
    FPoint offset; // whole pixels

    FPoint to_pixels(FPoint point) const;
    FPoint from_pixels(FPoint pixel) const;
    // The pixels whose centres lie inside the rectangle.
    Rect to_pixel_rect(const FRect& rect) const;
};

RenderTransform make_render_transform(const PresentationFit& fit, FPoint user_scale);

} // namespace korvalen::platform
