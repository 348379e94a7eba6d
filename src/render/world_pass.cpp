/*
 * Renders a frame in fixed stages over one framebuffer: flat background, walls, textured floor and
 * ceiling, sprite layers, then the fisheye. The stages communicate through DepthSet: the wall pass
 * leaves row spans for the floor pass and distances for the sprite stage. Spans and depths are
 * prepared only when floor textures or sprite layers are present, and the buffers are reused
 * between frames. The file also holds the wall projection and light falloff that the line view
 * shares.
 */
#include "render/world_pass.hpp"

#include "render/floor_ceiling.hpp"
#include "render/sprite_pass.hpp"
#include "render/wall_columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalen {
namespace {

// Rows per parallel chunk, so that a chunk covers about `work` pixels: 16384 at width 320 gives 51
// rows, and very wide views still get 4. The width must not be zero, which render_world ensures.
std::size_t row_grain(int width, std::size_t work) {
    return std::max<std::size_t>(4, work / static_cast<std::size_t>(width));
}

// Ceiling colour over the top half (the middle row of an odd height included), floor colour
// below. Rows the floor pass is about to texture entirely are left alone.
void fill_background(const WorldView& view, const WorldRenderParams& params,
                     std::vector<std::uint32_t>& framebuffer, RenderWorkers* workers) {
    const int w = view.width;
    const int ceiling_rows = (view.height + 1) / 2;
    const double period = params.floor_repeat;
    // With an unusable repeat no row is skipped, so the whole frame gets its flat colours.
    const FloorBank* textures =
        std::isfinite(period) && period > 0.0 ? params.floor_textures : nullptr;
    parallel_for(workers, static_cast<std::size_t>(view.height), row_grain(w, 16'384),
                 [&](std::size_t begin, std::size_t end) {
                     for (std::size_t y = begin; y < end; ++y) {
                         const int row = static_cast<int>(y);
                         if (textures != nullptr &&
                             floor_row_drawn(view, row, textures->floor, textures->ceiling)) {
                             continue;
                         }
                         const auto first =
                             framebuffer.begin() + static_cast<std::ptrdiff_t>(y) * w;
                         std::fill(first, first + w,
                                   row < ceiling_rows ? params.ceiling_color : params.floor_color);
                     }
                 });
}

void draw_sprite_layers(const WorldView& view, const WorldRenderParams& params,
                        std::vector<std::uint32_t>& framebuffer, DepthSet& depth,
                        RenderWorkers* workers) {
    for (std::size_t i = 0; i < params.sprite_layers.size(); ++i) {
        const SpriteLayer& layer = params.sprite_layers[i];
        if (layer.bank == nullptr || layer.sprites == nullptr) {
            continue;
        }
        if (params.layer_hook) {
            // The hook gets the layer's slot index, which skipped layers don't shift.
            params.layer_hook(i, 0, framebuffer);
        }
        draw_sprite_layer(framebuffer, depth, *layer.bank, *layer.sprites, view, workers);
        if (params.layer_hook) {
            params.layer_hook(i, 1, framebuffer);
        }
    }
}

} // namespace

void resolve_pixel_depth(DepthSet& depth, int width) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    // Sizes that don't fit together drop the pending ranges without touching any depth, rather
    // than index out of bounds.
    if (depth.column_depth.size() != w ||
        depth.pixel_depth.size() < w * depth.written_columns.size()) {
        depth.written_columns.clear();
        return;
    }
    for (std::size_t y = 0; y < depth.written_columns.size(); ++y) {
        const ColumnRange written = depth.written_columns[y];
        double* row = depth.pixel_depth.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            // Only columns outside the range are filled: with {3, 5} and width 8, columns 3 and 4
            // keep their depths. The default {0, 0} fills the whole row.
            if (static_cast<int>(x) < written.first || static_cast<int>(x) >= written.end) {
                row[x] = depth.column_depth[x];
            }
        }
    }
    depth.written_columns.clear();
}

// Falls from 1.0 at distance 0 through 0.6 at 700 towards 0.2. Callers pass at least 0.01, so the
// factor never exceeds 1 and shaded colours stay within a byte.
double shade(double distance) {
    return 0.2 + 0.8 / (1.0 + distance / 700.0);
}

WallSpan wall_span(double view_height, double focal, double eye_height, double wall_height,
                   double distance) {
    const double d = std::max(distance, 0.01);
    WallSpan span;
    // top and bottom stay unclamped because texturing needs the wall's full height. For height
    // 200, focal 100, eye 50 and wall 100, distance 100 gives rows 50 to 150, while distance 10
    // gives -400 to 600 and only the line values are cut to 0 and 200.
    span.top = view_height / 2.0 - (wall_height - eye_height) * focal / d;
    span.bottom = view_height / 2.0 + eye_height * focal / d;
    span.line_top = static_cast<float>(std::clamp(span.top, 0.0, view_height));
    span.line_bottom = static_cast<float>(std::clamp(span.bottom, 0.0, view_height));
    return span;
}

bool render_world(const WorldView& view, const WorldRenderParams& params,
                  std::vector<std::uint32_t>& framebuffer, DepthSet& depth,
                  RenderWorkers* workers) {
    if (view.width <= 0 || view.height <= 0) {
        return false;
    }
    const auto w = static_cast<std::size_t>(view.width);
    const std::size_t pixels = w * static_cast<std::size_t>(view.height);
    framebuffer.resize(pixels);
    fill_background(view, params, framebuffer, workers);

    const bool sprites = !params.sprite_layers.empty();
    const bool floors = params.floor_textures != nullptr;
    double* depth_row = nullptr;
    if (sprites) {
        // Columns whose ray hits nothing are not written by the wall pass, so they keep this
        // infinite depth.
        depth.column_depth.assign(w, std::numeric_limits<double>::infinity());
        depth_row = depth.column_depth.data();
        depth.pixel_depth.resize(pixels);
        // pixel_depth may still hold older values; empty ranges mark them all as not valid for
        // this frame.
        depth.written_columns.assign(static_cast<std::size_t>(view.height), ColumnRange{});
    }
    ColumnSpan* spans = nullptr;
    if (floors) {
        // Top below bottom marks a column without a wall, which the wall pass leaves as it is.
        depth.column_spans.assign(w, ColumnSpan{view.height, 0});
        spans = depth.column_spans.data();
    }

    // Must run before the floor pass, which reads the spans. The wall tiles also copy flat fill
    // around shorter walls, which would overwrite floor texels drawn earlier.
    draw_wall_columns(view, params, framebuffer.data(), depth_row, spans, workers);

    if (floors) {
        render_floor_ceiling(view, framebuffer, depth.column_spans, params.floor_textures->floor,
                             params.floor_textures->ceiling, params.floor_repeat,
                             depth.floor_texels, workers);
    }
    if (sprites) {
        draw_sprite_layers(view, params, framebuffer, depth, workers);
    }
    // Runs last so that it works on the finished picture, and its result becomes the frame's.
    if (params.fisheye != nullptr) {
        return apply_fisheye(*params.fisheye, view.width, view.height, framebuffer, workers);
    }
    return true;
}

} // namespace korvalen
