#include "render/wall_columns.hpp"

#include "render/texel_rows.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {
namespace {

constexpr std::size_t column_grain = 64;
constexpr int block_width = 16;
constexpr int max_cached_texels = 256;
// Texel rows at least this many pixels tall are filled as runs.
constexpr double min_run_rows = 6.0;

std::uint32_t shaded(Rgb c, double s) {
    return pack_rgb({static_cast<std::uint8_t>(static_cast<int>(c.r * s)),
                     static_cast<std::uint8_t>(static_cast<int>(c.g * s)),
                     static_cast<std::uint8_t>(static_cast<int>(c.b * s))});
}

bool usable(const Texture* texture) {
    return texture != nullptr && texture->width > 0 && texture->height > 0 &&
           texture->texels.size() ==
               static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height);
}

int first_row(double edge, int height) {
    return static_cast<int>(std::ceil(std::clamp(edge, 0.0, static_cast<double>(height)) - 0.5));
}

// Rows [ya, yb) of a tile of `count` columns, `h` texels apart, into the frame from `out` on.
// Four rows by four columns at a time where the vector unit allows: gathering pixel by pixel from
// the columns took a third of the walls' time.
void copy_tile(const std::uint32_t* tile, std::size_t h, int count, int ya, int yb,
               std::uint32_t* out, std::size_t stride) {
    const auto copy_pixels = [&](int y_begin, int y_end, int c_begin) {
        for (int y = y_begin; y < y_end; ++y) {
            std::uint32_t* row = out + static_cast<std::size_t>(y) * stride;
            for (int c = c_begin; c < count; ++c) {
                row[c] = tile[static_cast<std::size_t>(c) * h + static_cast<std::size_t>(y)];
            }
        }
    };
#if defined(__SSE2__)
    const int quad_columns = count / 4 * 4;
    int y = ya;
    for (; y + 4 <= yb; y += 4) {
        std::uint32_t* row = out + static_cast<std::size_t>(y) * stride;
        for (int c = 0; c < quad_columns; c += 4) {
            const std::uint32_t* from =
                tile + static_cast<std::size_t>(c) * h + static_cast<std::size_t>(y);
            const auto load = [&](int i) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * h));
            };
            const __m128i c0 = load(0);
            const __m128i c1 = load(1);
            const __m128i c2 = load(2);
            const __m128i c3 = load(3);
            const __m128i low01 = _mm_unpacklo_epi32(c0, c1); // rows 0, 1
            const __m128i low23 = _mm_unpacklo_epi32(c2, c3);
            const __m128i high01 = _mm_unpackhi_epi32(c0, c1); // rows 2, 3
            const __m128i high23 = _mm_unpackhi_epi32(c2, c3);
            const auto store = [&](int r, __m128i v) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + r * stride + c), v);
            };
            store(0, _mm_unpacklo_epi64(low01, low23));
            store(1, _mm_unpackhi_epi64(low01, low23));
            store(2, _mm_unpacklo_epi64(high01, high23));
            store(3, _mm_unpackhi_epi64(high01, high23));
        }
        copy_pixels(y, y + 4, quad_columns);
    }
    copy_pixels(y, yb, 0);
#else
    copy_pixels(ya, yb, 0);
#endif
}

struct WallColumnPass {
    const WorldView& view;
    const WorldRenderParams& params;
    std::uint32_t* framebuffer;
    double* depth_row;
    ColumnSpan* spans;

    // Draws column i's wall rows into out[y * stride]; returns them (empty without a wall).
    ColumnSpan draw_column(int i, std::uint32_t* out, std::size_t stride) const {
        const WallHit hit = cast_ray(params.walls, params.door_faces, params.grid, {view.x, view.y},
                                     column_ray(view, i));
        if (!std::isfinite(hit.distance)) {
            return {0, 0};
        }
        const WallSpan span =
            wall_span(view.height, view.focal, view.eye_z, view.wall_height, hit.distance);
        const WallMaterial material = params.material
                                          ? params.material(hit)
                                          : WallMaterial{nullptr, 0, wall_class_color(hit.type)};
        const double s = shade(std::max(hit.distance, 0.01));
        const int y0 = first_row(span.top, view.height);
        const int y1 = first_row(span.bottom, view.height);
        if (usable(material.texture)) {
            draw_textured(*material.texture, material.column, span, s, y0, y1, out, stride);
        } else {
            const std::uint32_t c = shaded(material.flat_color, s);
            for (int y = y0; y < y1; ++y) {
                out[static_cast<std::size_t>(y) * stride] = c;
            }
        }
        if (depth_row != nullptr) {
            depth_row[i] = hit.distance;
        }
        if (spans != nullptr) {
            spans[i] = {y0, y1};
        }
        return {y0, y1};
    }

    // Writing straight down a column strides through the frame a row apart, which with some
    // widths keeps landing on the same cache sets. Columns are therefore drawn into a tile,
    // one contiguous stretch per column, and the tile is copied a row at a time. Tile rows
    // outside a column's wall hold the flat fill of their row: the frame has that fill there
    // already, or the floor pass overwrites it.
    void draw_block(int x0, int count, std::uint32_t* tile) const {
        const auto h = static_cast<std::size_t>(view.height);
        std::array<ColumnSpan, block_width> drawn{};
        int ya = view.height;
        int yb = 0;
        for (int c = 0; c < count; ++c) {
            const ColumnSpan span = draw_column(x0 + c, tile + c * h, 1);
            drawn[static_cast<std::size_t>(c)] = span;
            if (span.top < span.bottom) {
                ya = std::min(ya, span.top);
                yb = std::max(yb, span.bottom);
            }
        }
        if (ya >= yb) {
            return;
        }
        const int ceiling_rows = (view.height + 1) / 2;
        for (int c = 0; c < count; ++c) {
            std::uint32_t* column = tile + c * h;
            const ColumnSpan span = drawn[static_cast<std::size_t>(c)];
            const auto fill = [&](int from, int to) {
                for (int y = from; y < to; ++y) {
                    column[y] = y < ceiling_rows ? params.ceiling_color : params.floor_color;
                }
            };
            if (span.top < span.bottom) {
                fill(ya, span.top);
                fill(span.bottom, yb);
            } else {
                fill(ya, yb);
            }
        }
        copy_tile(tile, h, count, ya, yb, framebuffer + x0, static_cast<std::size_t>(view.width));
    }

    void draw_columns(int begin, int end) const {
        thread_local std::vector<std::uint32_t> tile;
        tile.resize(static_cast<std::size_t>(block_width) * static_cast<std::size_t>(view.height));
        for (int x = begin; x < end;) {
            // Blocks after the first start on a multiple of the block width.
            const int next = std::min(end, (x / block_width + 1) * block_width);
            draw_block(x, next - x, tile.data());
            x = next;
        }
    }

    static void draw_textured(const Texture& texture, int column, const WallSpan& span, double s,
                              int y0, int y1, std::uint32_t* out, std::size_t stride) {
        const int th = texture.height;
        column = std::clamp(column, 0, texture.width - 1);
        const Rgb* texels = texture.texels.data() + column;
        const double height = span.bottom - span.top;
        const auto texel_row = [&](int y) {
            const double r = (y + 0.5 - span.top) / height * th;
            return std::clamp(static_cast<int>(r), 0, th - 1);
        };
        const TexelRows rows(span.top, height, th, y0, y1);
        // Tall columns shade each texel once and only index afterwards.
        if (y1 - y0 > th && th <= max_cached_texels) {
            std::array<std::uint32_t, max_cached_texels> cache;
            for (int r = 0; r < th; ++r) {
                cache[static_cast<std::size_t>(r)] =
                    shaded(texels[static_cast<std::size_t>(r) * texture.width], s);
            }
            if (stride == 1 && rows.rows_per_texel() >= min_run_rows) {
                rows.each_run(texel_row, [&](int y_begin, int y_end, int r) {
                    std::fill(out + y_begin, out + y_end, cache[static_cast<std::size_t>(r)]);
                });
                return;
            }
            rows.each(texel_row, [&](int y, int r) {
                out[static_cast<std::size_t>(y) * stride] = cache[static_cast<std::size_t>(r)];
            });
            return;
        }
        rows.each(texel_row, [&](int y, int r) {
            out[static_cast<std::size_t>(y) * stride] =
                shaded(texels[static_cast<std::size_t>(r) * texture.width], s);
        });
    }
};

} // namespace

void draw_wall_columns(const WorldView& view, const WorldRenderParams& params,
                       std::uint32_t* framebuffer, double* depth_row, ColumnSpan* spans,
                       RenderWorkers* workers) {
    const WallColumnPass pass{view, params, framebuffer, depth_row, spans};
    // Four chunks a thread even out the two sides of the view, yet keep the threads from writing
    // side by side in the same rows often.
    const std::size_t threads = workers != nullptr ? workers->thread_count() : 1;
    const std::size_t width = static_cast<std::size_t>(view.width);
    const std::size_t chunk = std::max(column_grain, (width / (4 * threads) + block_width - 1) /
                                                         block_width * block_width);
    parallel_for_dealt(workers, width, chunk, [&](std::size_t begin, std::size_t end) {
        pass.draw_columns(static_cast<int>(begin), static_cast<int>(end));
    });
}

} // namespace korvalen
