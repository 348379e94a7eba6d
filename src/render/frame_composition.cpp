#include "render/frame_composition.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace korvalen {
namespace {

using Pixels = std::span<const std::uint32_t>;
using Target = std::span<std::uint32_t>;

std::size_t index(int row, int column, int width) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(column);
}

ComposedFrame failure(const char* message) {
    ComposedFrame frame;
    frame.error = message;
    return frame;
}

ComposedFrame picture(Pixels pixels, int width, int height, double aspect) {
    return {pixels.first(index(height, 0, width)), width, height, aspect, nullptr};
}

void copy_world(Pixels world, int width, int height, Target out) {
    std::copy_n(world.begin(), index(height, 0, width), out.begin());
}

void fill_block(Target out, int width, int row0, int row1, int column0, int column1,
                std::uint32_t value) {
    for (int y = row0; y < row1; ++y) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(index(y, column0, width)),
                  out.begin() + static_cast<std::ptrdiff_t>(index(y, column1, width)), value);
    }
}

// Whether DOS view pixel (i, j) was drawn over rather than taken from the world.
bool is_overlay(Pixels world, Pixels dos, const ViewSamples& samples, int width, int i, int j,
                std::uint32_t& value) {
    value = dos[index(i, j, dos_width)];
    return value != world[index(samples.rows[static_cast<std::size_t>(i)],
                                samples.columns[static_cast<std::size_t>(j)], width)];
}

// The corner pieces of the view frame stay at the far ends of a widened view; everything else
// keeps its place in the centred 320 columns. `extra` is how much wider than 320 the view is.
double overlay_column(int i, int j, double centred, double extra) {
    const int inset = view_inset(i);
    if (extra > 0.0 && j < inset) {
        return j;
    }
    if (extra > 0.0 && j >= dos_width - inset) {
        return j + extra;
    }
    return j + centred;
}

ComposedFrame compose_wide(Pixels world, int width, Pixels dos, const ViewSamples& samples,
                           const PanelEdgeColor& edge, Target out) {
    if (!edge) {
        return failure("Missing original HUD for widescreen panel");
    }
    if (out.size() != index(dos_height, 0, width)) {
        return failure("Invalid high-resolution composition dimensions");
    }
    const int border = (width - dos_width) / 2;
    copy_world(world, width, dos_view_height, out);
    for (int i = 0; i < dos_view_height; ++i) {
        for (int j = 0; j < dos_width; ++j) {
            std::uint32_t value = 0;
            if (is_overlay(world, dos, samples, width, i, j, value)) {
                const int column =
                    static_cast<int>(overlay_column(i, j, border, width - dos_width));
                out[index(i, column, width)] = value;
            }
        }
    }
    for (int r = 0; r < dos_panel_height; ++r) {
        const int y = dos_view_height + r;
        fill_block(out, width, y, y + 1, 0, border, edge(r, PanelSide::Left));
        std::copy_n(dos.begin() + static_cast<std::ptrdiff_t>(index(y, 0, dos_width)), dos_width,
                    out.begin() + static_cast<std::ptrdiff_t>(index(y, border, width)));
        fill_block(out, width, y, y + 1, border + dos_width, width, edge(r, PanelSide::Right));
    }
    return picture(out, width, dos_height, width / 320.0 * dos_aspect);
}

// Panel row r at DOS column u: the original panel, or an edge colour beyond it.
std::uint32_t panel_pixel(Pixels dos, int r, double u, std::uint32_t left, std::uint32_t right) {
    if (u < 0.0) {
        return left;
    }
    if (u >= dos_width) {
        return right;
    }
    return dos[index(dos_view_height + r, static_cast<int>(u), dos_width)];
}

ComposedFrame compose_scaled(Pixels world, int width, int height, Pixels dos,
                             const ViewSamples& samples, const PanelEdgeColor& edge, Target out) {
    if (!edge) {
        return failure("Missing original HUD for high-resolution view");
    }
    const int d = height / dos_view_height;
    if (d < 2 || width % d != 0 || width / d < dos_width) {
        return failure("Invalid internal rendering scale");
    }
    const int total_height = height + dos_panel_height * d;
    if (out.size() != index(total_height, 0, width)) {
        return failure("Invalid high-resolution composition dimensions");
    }
    const int n = width / d;
    const int centred = (n - dos_width) / 2;
    copy_world(world, width, height, out);
    for (int i = 0; i < dos_view_height; ++i) {
        for (int j = 0; j < dos_width; ++j) {
            std::uint32_t value = 0;
            if (is_overlay(world, dos, samples, width, i, j, value)) {
                const int w = static_cast<int>(overlay_column(i, j, centred, n - dos_width));
                fill_block(out, width, i * d, (i + 1) * d, w * d, (w + 1) * d, value);
            }
        }
    }
    for (int r = 0; r < dos_panel_height; ++r) {
        const std::uint32_t left = edge(r, PanelSide::Left);
        const std::uint32_t right = edge(r, PanelSide::Right);
        const int y0 = height + r * d;
        for (int k = 0; k < n; ++k) {
            fill_block(out, width, y0, y0 + 1, k * d, (k + 1) * d,
                       panel_pixel(dos, r, k - centred, left, right));
        }
        for (int t = 1; t < d; ++t) {
            std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(index(y0, 0, width)), width,
                        out.begin() + static_cast<std::ptrdiff_t>(index(y0 + t, 0, width)));
        }
    }
    return picture(out, width, total_height, n / 320.0 * dos_aspect);
}

int clamped_round(double value, int high) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, high);
}

ComposedFrame compose_native(Pixels world, int width, int height, Pixels dos,
                             const ViewSamples& samples, const PanelEdgeColor& edge, Target out) {
    if (!edge) {
        return failure("Missing HUD for native resolution");
    }
    const int total_height = static_cast<int>(std::lround(height * 200.0 / 150.0));
    if (out.size() != index(total_height, 0, width)) {
        return failure("Invalid native video framebuffer");
    }
    const double s = height / 150.0;
    const double offset = (width / s - 320.0) / 2.0;
    const double extra = width / s > 320.0 ? width / s - 320.0 : 0.0;
    copy_world(world, width, height, out);
    for (int i = 0; i < dos_view_height; ++i) {
        const int row0 = clamped_round(i * s, height);
        const int row1 = clamped_round((i + 1) * s, height);
        for (int j = 0; j < dos_width; ++j) {
            std::uint32_t value = 0;
            if (is_overlay(world, dos, samples, width, i, j, value)) {
                const double p = overlay_column(i, j, offset, extra);
                fill_block(out, width, row0, row1, clamped_round(p * s, width),
                           clamped_round((p + 1.0) * s, width), value);
            }
        }
    }
    int previous = -1;
    for (int y = height; y < total_height; ++y) {
        const int r = std::clamp(static_cast<int>((y - height) / s), 0, dos_panel_height - 1);
        if (r == previous) {
            std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(index(y - 1, 0, width)), width,
                        out.begin() + static_cast<std::ptrdiff_t>(index(y, 0, width)));
            continue;
        }
        previous = r;
        const std::uint32_t left = edge(r, PanelSide::Left);
        const std::uint32_t right = edge(r, PanelSide::Right);
        for (int x = 0; x < width; ++x) {
            out[index(y, x, width)] = panel_pixel(dos, r, x / s - offset, left, right);
        }
    }
    return picture(out, width, total_height, width / (s * 320.0) * dos_aspect);
}

} // namespace

void reduce_world(std::span<const std::uint32_t> world, const FrameLayout& layout,
                  const ViewSamples& samples, std::span<std::uint32_t> dos) {
    const int width = layout.world_width;
    for (int i = 0; i < dos_view_height; ++i) {
        const std::size_t row = index(samples.rows[static_cast<std::size_t>(i)], 0, width);
        std::uint32_t* target = dos.data() + index(i, 0, dos_width);
        for (int j = 0; j < dos_width; ++j) {
            target[j] =
                world[row + static_cast<std::size_t>(samples.columns[static_cast<std::size_t>(j)])];
        }
    }
}

ComposedFrame compose_frame(std::span<const std::uint32_t> world, const FrameLayout& layout,
                            bool hud, std::span<const std::uint32_t> dos,
                            const PanelEdgeColor& edge, std::span<std::uint32_t> composed) {
    const int width = layout.world_width;
    const int height = layout.world_height;
    if (width <= 0 || height <= 0 || world.size() != index(height, 0, width)) {
        return failure("Invalid fisheye world framebuffer");
    }
    if (!hud) {
        return picture(world, width, height, 0.0);
    }
    if (dos.size() != dos_pixel_count) {
        return failure("Invalid HUD framebuffer");
    }
    const ViewSamples samples = view_samples(layout);
    if (height == dos_view_height && width == dos_width) {
        return picture(dos, dos_width, dos_height, dos_aspect);
    }
    if (height == dos_view_height && width > dos_width) {
        return compose_wide(world, width, dos, samples, edge, composed);
    }
    if (height > dos_view_height && !layout.native) {
        return compose_scaled(world, width, height, dos, samples, edge, composed);
    }
    if (height > dos_view_height) {
        return compose_native(world, width, height, dos, samples, edge, composed);
    }
    return failure("Invalid internal rendering scale");
}

} // namespace korvalen
