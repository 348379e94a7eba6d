/*
 * Draws a list of sprites into a framebuffer, testing a depth per pixel against the walls and the
 * sprites before them. A sprite is projected to a screen rectangle, rounded to a box of pixels,
 * cut into spans of columns that no wall hides, and queued. The queue is drawn when it is full,
 * before a wall-mounted sprite reads the depth buffer, and at the end of the layer; without
 * workers an ordinary sprite is drawn at once. List order settles equal depths, so work is shared
 * out by rows and not by sprites. Where written ranges are in use, a pixel depth may be read only
 * after its row has been prepared for that column.
 */
#include "render/sprite_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace korvalen {
namespace {

constexpr double min_sprite_depth = 0.01;
constexpr std::size_t max_batch_sprites = 128;
// An overlay may cover an earlier sprite this much nearer than itself.
constexpr double overlay_tolerance = 1e-8;

// The buffers one layer draws into.
struct Target {
    std::uint32_t* pixels = nullptr;
    double* depth = nullptr;
    const double* column_depth = nullptr; // null when absent
    ColumnRange* written = nullptr;       // null when every pixel depth holds its value
    int width = 0;
};

// Makes the pixel depths of row `y` hold their values over columns [first, end), so that the
// row's written range stays one range.
void prepare_depth(const Target& t, int y, int first, int end) {
    // Without written ranges the whole depth buffer is already valid, so there is nothing to fill
    // in.
    if (t.written == nullptr || first >= end) {
        return;
    }
    ColumnRange& written = t.written[y];
    double* row = t.depth + static_cast<std::ptrdiff_t>(y) * t.width;
    const auto fill = [&](int from, int to) {
        std::copy(t.column_depth + from, t.column_depth + to, row + from);
    };
    // An empty range means the row is untouched. It starts with exactly the requested columns,
    // copied from the wall distances.
    if (written.first >= written.end) {
        fill(first, end);
        written = {first, end};
        return;
    }
    // Columns already in the range are left alone, since they may hold sprite depths. A gap is
    // filled as well: with [10, 20) written, a request for [30, 40) fills [20, 40) and the range
    // becomes [10, 40).
    if (first < written.first) {
        fill(first, written.first);
        written.first = first;
    }
    if (end > written.end) {
        fill(written.end, end);
        written.end = end;
    }
}

// Consecutive screen columns of one sprite showing the same image column.
struct Span {
    int first = 0;
    int end = 0;
    int image_column = 0;
};

// One ordinary sprite with all that drawing needs, so that it can wait in a batch after its scene
// sprite has been dealt with.
struct PendingSprite {
    // Points into the sprite bank, which must outlive the batch.
    const Sprite* image = nullptr;
    SpriteProjection projection;
    int y0 = 0;
    int y1 = 0;
    // An index and not a pointer, because the shared span list may reallocate while later sprites
    // are added.
    std::size_t first_span = 0;
    std::size_t span_count = 0;
    bool upside_down = false;
    bool overlay = false;
};

std::uint32_t texel_color(const Sprite& image, std::size_t at) {
    const Rgb c = image.colors[at];
    return pack_rgb(c);
}

// Image column under the centre of screen column x. With left 10, w 4 and screen_width 8, x = 13
// gives 3.5 * 4 / 8 = 1.75, so column 1, or column 2 when mirrored. The clamp keeps centres at the
// very edge from rounding to a column outside the image.
int image_column(const SpriteProjection& p, int w, bool mirrored, int x) {
    const double u = std::clamp((x + 0.5 - p.left) * w / p.screen_width, 0.0, w - 1.0);
    const int column = static_cast<int>(u);
    return mirrored ? w - 1 - column : column;
}

// The same mapping as for columns, applied to rows; flipping happens after truncation, so a
// flipped image uses the same row boundaries on screen.
int image_row(const SpriteProjection& p, int h, bool upside_down, int y) {
    const double v = std::clamp((y + 0.5 - p.top) * h / p.screen_height, 0.0, h - 1.0);
    const int row = static_cast<int>(v);
    return upside_down ? h - 1 - row : row;
}

// Splits `rows` rows among the workers in parts of a grain that grows with the work, or runs
// them on the caller when one part would hold them all.
template <typename F>
void for_rows(RenderWorkers* workers, std::size_t rows, std::uint64_t work, F&& f) {
    // Parts aim at about 32,768 pixels of work, but hold at least 8 rows. For 400 rows of 400
    // columns, work is 160,000, d is 4 and the grain is 399 / 4 + 1 = 100 rows. Up to 65,535
    // pixels d is 1, the grain covers all the rows and the caller does the work itself.
    const std::uint64_t d = work > 65'535 ? work >> 15 : 1;
    const std::size_t grain = std::max<std::size_t>(8, (rows - 1) / d + 1);
    if (workers != nullptr && grain < rows) {
        parallel_for(workers, rows, grain, f);
    } else {
        f(std::size_t{0}, rows);
    }
}

// An overlay also covers an earlier sprite at (almost) its own depth, but never the wall.
void draw_overlay_run(const Target& t, std::uint32_t* pixels, double* pixel_depth, const Span& span,
                      std::uint32_t c, double depth) {
    for (int x = span.first; x < span.end; ++x) {
        if (depth < pixel_depth[x]) {
            pixels[x] = c;
            // A nearer overlay stores its depth like any other sprite, while the tie case below
            // changes the colour alone.
            pixel_depth[x] = depth;
        } else if (depth - pixel_depth[x] <= overlay_tolerance && t.column_depth != nullptr &&
                   pixel_depth[x] < t.column_depth[x]) {
            pixels[x] = c;
        }
    }
}

// Draws rows [row_begin, row_end) of one sprite. It needs at least one span, in ascending column
// order. It touches the pixels, depths and written ranges of its own rows only, which lets
// different rows be drawn at the same time.
void draw_rows(const Target& t, const PendingSprite& s, const Span* spans, int row_begin,
               int row_end) {
    const Sprite& image = *s.image;
    const double depth = s.projection.depth;
    // The outer edges of the spans, including any hidden columns between them, so one call per row
    // prepares every depth the loop reads.
    const int first = spans[0].first;
    const int end = spans[s.span_count - 1].end;
    for (int y = row_begin; y < row_end; ++y) {
        prepare_depth(t, y, first, end);
        const int row = image_row(s.projection, image.height, s.upside_down, y);
        const std::size_t row_at = static_cast<std::size_t>(row) * image.width;
        const std::size_t line = static_cast<std::size_t>(y) * t.width;
        std::uint32_t* pixels = t.pixels + line;
        double* pixel_depth = t.depth + line;
        for (std::size_t i = 0; i < s.span_count; ++i) {
            const Span& span = spans[i];
            const std::size_t at = row_at + span.image_column;
            // Index 0 marks a transparent texel: neither colour nor depth is written, so what lies
            // behind stays visible and can still be covered later.
            if (image.indices[at] == 0) {
                continue;
            }
            const std::uint32_t c = texel_color(image, at);
            if (s.overlay) {
                draw_overlay_run(t, pixels, pixel_depth, span, c, depth);
                continue;
            }
            // Branch-free, so that the compiler can work on several pixels at once.
            for (int x = span.first; x < span.end; ++x) {
                // The comparison is strict, so at equal depth the earlier sprite keeps the pixel.
                const bool nearer = depth < pixel_depth[x];
                pixels[x] = nearer ? c : pixels[x];
                pixel_depth[x] = nearer ? depth : pixel_depth[x];
            }
        }
    }
}

// Sprites waiting to be drawn together, so that rows are shared among the workers.
struct Batch {
    // In list order, which draw_batch must keep because it settles equal depths.
    std::vector<PendingSprite> sprites;
    std::vector<Span> spans;
    // The rows from y0 to y1 enclose all the waiting sprites. Both values are stale while the
    // batch is empty and are set afresh by the first sprite added.
    int y0 = 0;
    int y1 = 0;
    // Sum of rows times kept columns over the sprites, used to choose how finely to share the
    // rows.
    std::uint64_t work = 0;
};

// Draws the batch row band by row band; within a band the sprites go in list order, so every
// pixel sees the same writes as when the sprites are drawn one after another.
void draw_batch(const Target& t, Batch& batch, RenderWorkers* workers) {
    if (batch.sprites.empty()) {
        return;
    }
    const auto rows = static_cast<std::size_t>(batch.y1 - batch.y0);
    // A lone sprite needs no bands. Otherwise a band holds about 65,536 pixels but at least 16
    // rows: a width of 1920 gives 34 rows.
    const int band =
        batch.sprites.size() == 1 ? static_cast<int>(rows) : std::max(16, 65'536 / t.width);
    for_rows(workers, rows, batch.work, [&](std::size_t begin, std::size_t end) {
        const int part_end = batch.y0 + static_cast<int>(end);
        for (int b = batch.y0 + static_cast<int>(begin); b < part_end; b += band) {
            const int band_end = std::min(part_end, b + band);
            for (const PendingSprite& s : batch.sprites) {
                // The sprite's rows are cut to the band, and a sprite that misses the band is
                // skipped.
                const int from = std::max(b, s.y0);
                const int to = std::min(band_end, s.y1);
                if (from < to) {
                    draw_rows(t, s, batch.spans.data() + s.first_span, from, to);
                }
            }
        }
    });
    // Spans go together with the sprites, as their first_span indices refer to this list.
    batch.sprites.clear();
    batch.spans.clear();
    batch.work = 0;
}

void add_to_batch(Batch& batch, const PendingSprite& s, std::uint64_t columns) {
    if (batch.sprites.empty()) {
        batch.y0 = s.y0;
        batch.y1 = s.y1;
    } else {
        batch.y0 = std::min(batch.y0, s.y0);
        batch.y1 = std::max(batch.y1, s.y1);
    }
    batch.work += static_cast<std::uint64_t>(s.y1 - s.y0) * columns;
    batch.sprites.push_back(s);
}

// Columns of the box in front of the wall of their column, merged by image column. Returns the
// number of columns kept.
std::uint64_t column_spans(const Target& t, const SceneSprite& sprite, const Sprite& image,
                           const SpriteProjection& p, const SpriteBox& box,
                           std::vector<Span>& spans) {
    std::uint64_t columns = 0;
    // Stays false until this sprite has added a span. The list may be empty or end with another
    // sprite's span, and that one must not be extended even if its end and image column happen to
    // match.
    bool open = false;
    for (int x = box.x0; x < box.x1; ++x) {
        // A column at exactly the wall's distance counts as hidden, in line with the strict depth
        // test, and so does one where the comparison involves a NaN.
        if (t.column_depth != nullptr && !(p.depth < t.column_depth[x])) {
            open = false;
            continue;
        }
        const int column = image_column(p, image.width, sprite.mirrored, x);
        if (open && spans.back().end == x && spans.back().image_column == column) {
            ++spans.back().end;
        } else {
            spans.push_back({x, x + 1, column});
            open = true;
        }
        ++columns;
    }
    return columns;
}

// A large opaque sprite hides whatever lies entirely behind its box.
struct Occluder {
    SpriteBox box;
    double depth = 0.0;
    long long area = 0;
    bool set = false;
};

// Widened before multiplying, so that the product is not computed in int.
long long box_area(const SpriteBox& b) {
    return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
}

// Shared edges count as inside, so a box is inside itself.
bool inside(const SpriteBox& inner, const SpriteBox& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
           inner.y1 <= outer.y1;
}

bool has_transparent_pixel(const Sprite& image) {
    return std::find(image.indices.begin(), image.indices.end(), 0) != image.indices.end();
}

// True when the sprite is hidden by the remembered occluder; otherwise it may become the new
// one.
bool occluded(Occluder& occluder, const Sprite& image, bool opaque, const SpriteBox& box,
              double depth) {
    // Skipping changes no pixel. Wherever the occluder shows, the stored depth is at most its own,
    // and an equal depth fails the strict test; wherever a wall hides the occluder, it hides this
    // sprite too.
    if (occluder.set && inside(box, occluder.box) && occluder.depth <= depth) {
        return true;
    }
    const long long area = box_area(box);
    const long long pixels = static_cast<long long>(image.width) * image.height;
    // Only an opaque image drawn larger than its texel count qualifies, and it must be at least as
    // large on screen and no farther away than the current occluder. The caller has to draw the
    // sprite after this returns false, since later sprites are tested against it.
    if (opaque && pixels < area && area >= occluder.area &&
        (!occluder.set || occluder.depth >= depth)) {
        occluder = {box, depth, area, true};
    }
    return false;
}

// Draws a sprite onto the wall plane found under its anchor, so that it follows the wall's
// slant instead of standing upright in front of it. False when no plain wall lies there.
bool draw_wall_mounted(const Target& t, int height, const Sprite& image, const SceneSprite& s,
                       const SpriteProjection& p, const SpriteBox& box, RenderWorkers* workers) {
    // Also turns away NaN sizes before the divisions below.
    if (!(p.screen_width > 0.0 && p.screen_height > 0.0)) {
        return false;
    }
    const double k = p.screen_width / image.width;
    const double fx = std::floor(image.anchor_x * k + p.left);
    const double fy = std::floor(image.anchor_y * k + p.top);
    // The slant is measured from the pixels on both sides of the anchor, so the anchor may not lie
    // in the first or last column.
    if (!(fx > 0.0 && fx + 1.0 < t.width && fy >= 0.0 && fy < height)) {
        return false;
    }
    const int px = static_cast<int>(fx);
    prepare_depth(t, static_cast<int>(fy), px - 1, px + 2);
    const std::size_t at = static_cast<std::size_t>(fy) * t.width + px;
    const double m = t.depth[at];
    const double o = t.depth[at - 1];
    const double r = t.depth[at + 1];
    const auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
    // The depth under the anchor must be within 2% of the sprite's depth, or 1.0 if that is more:
    // at depth 100 the tolerance is 2, at depth 10 it is 1. Neighbours more than 40% off suggest a
    // wall edge or another object, where a slope would mean nothing.
    if (!usable(m) || !usable(o) || !usable(r) ||
        !(std::abs(m - p.depth) <= std::max(0.02 * p.depth, 1.0)) ||
        !(std::abs(o - m) <= 0.4 * m) || !(std::abs(r - m) <= 0.4 * m)) {
        return false;
    }
    // On a flat wall 1/depth changes linearly across the screen, unlike depth itself. With o = 5,
    // m = 4 and r = 10/3 the inverses are 0.2, 0.25 and 0.3, so the slope is 0.05; two columns
    // right of the anchor the inverse is 0.35, a depth of about 2.86.
    const double slope = (1.0 / r - 1.0 / o) / 2.0;
    const std::size_t columns = static_cast<std::size_t>(box.x1 - box.x0);
    std::vector<double> inverse(columns);
    std::vector<int> image_columns(columns);
    // Inverse depth and image column depend on x alone, so they are worked out once and then read
    // by all the rows.
    for (std::size_t i = 0; i < columns; ++i) {
        const int x = box.x0 + static_cast<int>(i);
        inverse[i] = 1.0 / m + (x - px) * slope;
        image_columns[i] = image_column(p, image.width, s.mirrored, x);
    }
    const auto rows = static_cast<std::size_t>(box.y1 - box.y0);
    for_rows(workers, rows, rows * columns, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const int y = box.y0 + static_cast<int>(r);
            prepare_depth(t, y, box.x0, box.x1);
            const int row = image_row(p, image.height, s.upside_down, y);
            const std::size_t line = static_cast<std::size_t>(y) * t.width + box.x0;
            for (std::size_t i = 0; i < columns; ++i) {
                const double g = inverse[i];
                double& d = t.depth[line + i];
                // An inverse of zero or less has no point of the plane in front of the camera.
                // Otherwise the pixel must already lie within 1.5% of the plane's depth, or 0.5 if
                // that is more, which leaves nearer sprites and other surfaces untouched.
                if (g <= 0.0 || !std::isfinite(d) ||
                    std::abs(d - 1.0 / g) > std::max(0.015 / g, 0.5)) {
                    continue;
                }
                const std::size_t texel =
                    static_cast<std::size_t>(row) * image.width + image_columns[i];
                if (image.indices[texel] != 0) {
                    t.pixels[line + i] = texel_color(image, texel);
                }
                // Taking the smaller value keeps depths from ever rising, which the occluder test
                // relies on.
                d = std::min(d, p.depth);
            }
        }
    });
    // True even if no pixel passed the test, so the caller does not draw the sprite a second time,
    // upright.
    return true;
}

// Takes the sprites of one layer in list order and holds the batch and the occluder between them.
// finish() must follow the last draw(), or the sprites still waiting are lost.
class LayerPainter {
public:
    LayerPainter(const Target& target, int height, std::span<const Sprite> bank,
                 RenderWorkers* workers)
        : t_(target), height_(height), bank_(bank), workers_(workers), opaque_(bank.size(), -1) {}

    void draw(const SceneSprite& sprite, const WorldView& view) {
        if (sprite.image >= bank_.size()) {
            return;
        }
        const Sprite& image = bank_[sprite.image];
        const SpriteProjection p = project_sprite(sprite, image, view);
        if (!p.valid) {
            return;
        }
        const SpriteBox box = sprite_box(p, view.width, view.height);
        if (box.empty()) {
            return;
        }
        if (sprite.wall_mounted) {
            // The wall-mounted path reads and writes the depth buffer directly, so all earlier
            // sprites must be in it first.
            draw_batch(t_, batch_, workers_);
            if (draw_wall_mounted(t_, height_, image, sprite, p, box, workers_)) {
                return;
            }
        }
        // Overlays skip this test because they may still colour pixels at the occluder's own
        // depth. A wall-mounted sprite that found no plain wall carries on from here as an
        // ordinary one.
        if (!sprite.overlay && occluded(occluder_, image, opaque(sprite.image), box, p.depth)) {
            return;
        }
        draw_ordinary(sprite, image, p, box);
    }

    void finish() { draw_batch(t_, batch_, workers_); }

private:
    // Scans an image for transparency the first time it is asked about and remembers the answer
    // for the rest of the layer.
    bool opaque(std::size_t index) {
        if (opaque_[index] < 0) {
            opaque_[index] = has_transparent_pixel(bank_[index]) ? 0 : 1;
        }
        return opaque_[index] == 1;
    }

    void draw_ordinary(const SceneSprite& sprite, const Sprite& image, const SpriteProjection& p,
                       const SpriteBox& box) {
        const std::size_t first_span = batch_.spans.size();
        const std::uint64_t columns = column_spans(t_, sprite, image, p, box, batch_.spans);
        // No span was added in this case, so the shared list needs no undoing.
        if (columns == 0) {
            return;
        }
        const PendingSprite pending{&image,
                                    p,
                                    box.y0,
                                    box.y1,
                                    first_span,
                                    batch_.spans.size() - first_span,
                                    sprite.upside_down,
                                    sprite.overlay};
        // Without workers nothing is ever queued, so the span list serves this one sprite and is
        // emptied straight away.
        if (workers_ == nullptr) {
            draw_rows(t_, pending, batch_.spans.data() + first_span, box.y0, box.y1);
            batch_.spans.clear();
            return;
        }
        add_to_batch(batch_, pending, columns);
        if (batch_.sprites.size() >= max_batch_sprites) {
            draw_batch(t_, batch_, workers_);
        }
    }

    Target t_;
    int height_;
    std::span<const Sprite> bank_;
    RenderWorkers* workers_;
    std::vector<signed char> opaque_; // per bank image: -1 not looked at yet
    Occluder occluder_;
    Batch batch_;
};

} // namespace

SpriteProjection project_sprite(const SceneSprite& sprite, const Sprite& image,
                                const WorldView& view) {
    SpriteProjection p;
    const int w = image.width;
    const int h = image.height;
    // Both texel arrays must match this count exactly; the drawing loops index them without
    // further checks.
    const std::size_t pixels =
        w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
    if (pixels == 0 || image.colors.size() != pixels || image.indices.size() != pixels ||
        view.width <= 0 || view.height <= 0 || !(view.focal > 0.0) ||
        !std::isfinite(sprite.scale) || !(sprite.scale > 0.0)) {
        return p;
    }
    const double dx = sprite.x - view.x;
    const double dy = sprite.y - view.y;
    // Distance along the view direction, not the straight-line distance, so it can be compared
    // with the wall depths.
    const double depth = view.cos_a * dx + view.sin_a * dy;
    // Keeps the divisions by depth below away from zero and from points behind the camera.
    if (!std::isfinite(depth) || !(depth >= min_sprite_depth)) {
        return p;
    }
    // Screen pixels per texel, the same in both directions. The sprite's scale is its height in
    // world units: focal 400, scale 64, depth 128 and h 32 give k = 6.25 and a screen height of
    // 200, whatever the image's resolution.
    const double k = view.focal * sprite.scale / (h * depth);
    // Flipping moves the anchor to the opposite side of the image, so it is measured from the
    // other edge and still lands on the sprite's position.
    const double ax = sprite.mirrored ? w - image.anchor_x : image.anchor_x;
    const double ay = sprite.upside_down ? h - image.anchor_y : image.anchor_y;
    p.left = (view.sin_a * dx - view.cos_a * dy) * view.focal / depth + view.width * 0.5 - ax * k;
    // Screen rows grow downwards, so a sprite above eye level is moved up by the minus sign.
    p.top = view.height * 0.5 - (sprite.z - view.eye_z) * view.focal / depth - ay * k;
    p.depth = depth;
    if (!std::isfinite(p.left) || !std::isfinite(p.top) || !std::isfinite(k)) {
        return p;
    }
    p.screen_width = w * k;
    p.screen_height = h * k;
    p.valid = true;
    return p;
}

SpriteBox sprite_box(const SpriteProjection& p, int width, int height) {
    // A pixel belongs to the box when its centre lies in [start, end): a left edge of 10.3 gives
    // ceil(9.8) = 10, and a right edge of 12.5 gives 12, which leaves pixel 12 out. Clamping
    // before the cast keeps far off-screen edges within int range and makes boxes wholly outside
    // the view empty.
    const auto edge = [](double v, int limit) {
        return static_cast<int>(std::ceil(std::clamp(v - 0.5, 0.0, static_cast<double>(limit))));
    };
    return {edge(p.left, width), edge(p.left + p.screen_width, width), edge(p.top, height),
            edge(p.top + p.screen_height, height)};
}

void draw_sprite_layer(std::vector<std::uint32_t>& framebuffer, DepthSet& depth,
                       std::span<const Sprite> bank, std::span<const SceneSprite> sprites,
                       const WorldView& view, RenderWorkers* workers) {
    if (view.width <= 0 || view.height <= 0) {
        return;
    }
    const std::size_t pixels = static_cast<std::size_t>(view.width) * view.height;
    if (framebuffer.size() != pixels || depth.pixel_depth.size() != pixels) {
        return;
    }
    Target target;
    target.pixels = framebuffer.data();
    target.depth = depth.pixel_depth.data();
    target.width = view.width;
    if (depth.column_depth.size() == static_cast<std::size_t>(view.width)) {
        target.column_depth = depth.column_depth.data();
        // Written ranges are used only along with wall distances, because prepare_depth fills
        // unwritten pixels from them.
        if (depth.written_columns.size() == static_cast<std::size_t>(view.height)) {
            target.written = depth.written_columns.data();
        }
    }
    LayerPainter painter(target, view.height, bank, workers);
    for (const SceneSprite& sprite : sprites) {
        painter.draw(sprite, view);
    }
    painter.finish();
}

} // namespace korvalen
