/*
 * Draws points, lines, rectangles, textures and debug text through SDL2, and clears, presents and
 * reads back the output. The draw and fill calls that reach SDL2 first run prepare(), which brings
 * the clip up to date and gives the transform for the current output size; they then map to pixels
 * and draw at scale 1, except lines, which use SDL2's scale. Points, filled rectangles and text
 * meet in fill_pixel_rects(), and outlines go through draw_lines(). The scratch vectors in Impl
 * are shared and overwritten by later calls, so nothing may keep a reference into them.
 */
#include "platform/debug_font.hpp"
#include "platform/input_script_internal.hpp"
#include "platform/renderer.hpp"
#include "platform/renderer_impl.hpp"
#include "platform/texture_impl.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen::platform {
namespace {

SDL_Rect to_sdl(const Rect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

FRect to_frect(const Rect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
            static_cast<float>(rect.h)};
}

// The overlap of two rectangles, or nothing when they are apart or only touch. {-5, 0, 20, 10}
// against {0, 0, 640, 480} gives {0, 0, 15, 10}.
std::optional<Rect> intersect(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return Rect{left, top, right - left, bottom - top};
}

// Next code point of UTF-8 text; a malformed sequence gives U+FFFD and skips one byte.
char32_t next_code_point(std::string_view text, std::size_t& index) {
    // The caller must pass an index below text.size(). The lead byte is consumed here, so every
    // path moves on by at least one byte and a loop over the text ends.
    const auto lead = static_cast<unsigned char>(text[index++]);
    int extra = 0;
    char32_t code_point = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code_point = lead & 0x07;
    } else if (lead >= 0xE0) {
        extra = 2;
        code_point = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        extra = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0x80) {
        // Bytes 0x80 to 0xC1 cannot start a sequence: they are continuation bytes, or leads that
        // could only spell overlong forms.
        return U'\uFFFD';
    }
    const std::size_t start = index;
    for (int i = 0; i < extra; ++i) {
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            // Back to just after the lead byte, so that the byte that broke the sequence is read
            // afresh: E2 41 gives U+FFFD and then 'A'.
            index = start;
            return U'\uFFFD';
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    return code_point;
}

// One rectangle per run of lit pixels in a glyph row.
void append_glyph(const DebugGlyph& glyph, float x, float y, std::vector<FRect>& out) {
    for (int row = 0; row < debug_font_character_size; ++row) {
        const unsigned bits = glyph[static_cast<std::size_t>(row)];
        int column = 0;
        while (column < debug_font_character_size) {
            // Bit 7 is the leftmost column. The shift must not go negative, so a glyph can be at
            // most eight columns wide. A row of 0x72 (01110010) gives two runs, one at column 1 of
            // width 3 and one at column 6 of width 1.
            const auto lit = [bits](int c) { return ((bits >> (7 - c)) & 1u) != 0; };
            if (!lit(column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < debug_font_character_size && lit(column)) {
                ++column;
            }
            out.push_back({x + static_cast<float>(start), y + static_cast<float>(row),
                           static_cast<float>(column - start), 1.0f});
        }
    }
}

} // namespace

std::optional<RenderTransform> Renderer::Impl::prepare() {
    // Asked for on each call, because a new output size moves both the transform and the clip in
    // pixels.
    Size output;
    if (!internal::sdl_ok(SDL_GetRendererOutputSize(sdl, &output.width, &output.height))) {
        return std::nullopt;
    }
    const RenderTransform transform =
        make_render_transform(fit_logical_presentation(output, logical), user_scale);
    std::optional<Rect> pixel_clip;
    if (clip) {
        pixel_clip = transform.to_pixel_rect(to_frect(*clip));
    }
    // SDL2 takes an empty clip rectangle as "no clipping"; an empty clip draws nothing instead.
    clip_empty = pixel_clip && (pixel_clip->w <= 0 || pixel_clip->h <= 0);
    // The comparison is made in pixels, so a resized output is noticed even when the clip in
    // render coordinates stayed the same.
    if (pixel_clip != sdl_clip) {
        use_sdl_scale({1.0f, 1.0f}); // SDL2 scales the clip rectangle by the scale of the moment
        // An empty clip reaches SDL2 as no clip at all, while sdl_clip still records the empty
        // rectangle. Drawing methods must therefore test clip_empty after prepare(), or they would
        // draw unclipped.
        const SDL_Rect sdl_rect = pixel_clip && !clip_empty ? to_sdl(*pixel_clip) : SDL_Rect{};
        SDL_RenderSetClipRect(sdl, pixel_clip && !clip_empty ? &sdl_rect : nullptr);
        sdl_clip = pixel_clip;
    }
    return transform;
}

// Changes of SDL2's scale have to go through here: a direct SDL_RenderSetScale would leave
// sdl_scale stale, and a later call could then skip a change that is needed.
void Renderer::Impl::use_sdl_scale(FPoint scale) {
    if (scale != sdl_scale) {
        SDL_RenderSetScale(sdl, scale.x, scale.y);
        sdl_scale = scale;
    }
}

// Fills all rectangles with one SDL2 call, in the current draw colour. The rects may live in
// frect_scratch, as they do for points and text, so this method must leave that vector alone and
// builds its result in rect_scratch.
bool Renderer::Impl::fill_pixel_rects(const RenderTransform& transform,
                                      std::span<const FRect> rects, bool at_least_one_pixel) {
    use_sdl_scale({1.0f, 1.0f});
    rect_scratch.clear();
    for (const FRect& rect : rects) {
        Rect pixels = transform.to_pixel_rect(rect);
        // When the picture is scaled down, a point can map to a rectangle of no width or height;
        // this keeps it visible. Without the flag such rectangles are dropped below.
        if (at_least_one_pixel) {
            pixels.w = std::max(pixels.w, 1);
            pixels.h = std::max(pixels.h, 1);
        }
        if (pixels.w > 0 && pixels.h > 0) {
            rect_scratch.push_back(to_sdl(pixels));
        }
    }
    if (rect_scratch.empty()) {
        return true;
    }
    return internal::sdl_ok(
        SDL_RenderFillRects(sdl, rect_scratch.data(), static_cast<int>(rect_scratch.size())));
}

bool Renderer::clear() {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    // SDL2 clears the whole target and ignores the clip, so prepare() is not needed here.
    return sdl != nullptr && internal::sdl_ok(SDL_RenderClear(sdl));
}

bool Renderer::draw_point(float x, float y) {
    const FPoint point{x, y};
    return draw_points({&point, 1});
}

bool Renderer::draw_points(std::span<const FPoint> points) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    const std::optional<RenderTransform> transform = impl_->prepare();
    // Returns false when the output size could not be read, but true for an empty clip: drawing
    // nothing is then the correct result. The other drawing methods use the same test.
    if (!transform || impl_->clip_empty) {
        return transform.has_value();
    }
    impl_->frect_scratch.clear();
    for (const FPoint& point : points) {
        // A point is a square of one render unit, so it grows with the scale like everything else.
        impl_->frect_scratch.push_back({point.x, point.y, 1.0f, 1.0f});
    }
    return impl_->fill_pixel_rects(*transform, impl_->frect_scratch, true);
}

bool Renderer::draw_line(float x1, float y1, float x2, float y2) {
    const FPoint points[] = {{x1, y1}, {x2, y2}};
    return draw_lines(points);
}

bool Renderer::draw_lines(std::span<const FPoint> points) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    // No points is a success with nothing to do, and a single point is drawn as a point since it
    // makes no line.
    if (points.size() < 2) {
        return points.empty() || draw_points(points);
    }
    const std::optional<RenderTransform> transform = impl_->prepare();
    if (!transform || impl_->clip_empty) {
        return transform.has_value();
    }
    // SDL2 draws lines thicker as its scale grows; keep that and add our offset in its units.
    const FPoint scale = transform->scale;
    // This must follow prepare(), which may set the scale back to 1 while it updates the clip.
    impl_->use_sdl_scale(scale);
    impl_->point_scratch.clear();
    for (const FPoint& point : points) {
        // SDL2 multiplies the sum by the scale, so the offset is divided by it first. With scale 2
        // and offset 10, x = 5 becomes 10 here and lands on pixel 20, which is 5 * 2 + 10.
        impl_->point_scratch.push_back(
            {point.x + transform->offset.x / scale.x, point.y + transform->offset.y / scale.y});
    }
    return internal::sdl_ok(SDL_RenderDrawLinesF(impl_->sdl, impl_->point_scratch.data(),
                                                 static_cast<int>(impl_->point_scratch.size())));
}

bool Renderer::draw_rect(const FRect& rect) {
    return draw_rects({&rect, 1});
}

bool Renderer::draw_rects(std::span<const FRect> rects) {
    bool ok = internal::sdl_renderer(*this) != nullptr;
    for (const FRect& rect : rects) {
        // Once a call has failed, the remaining rectangles are skipped and the result stays false.
        // Rectangles without area are skipped without counting as a failure.
        if (!ok || rect.w <= 0.0f || rect.h <= 0.0f) {
            continue;
        }
        // The outline runs through the rectangle's first and last pixel rows and columns.
        const float right = rect.x + rect.w - 1.0f;
        // The last row and column lie inside the rectangle, hence the minus one: x = 10 and w = 5
        // put the right edge at 14. The fifth point closes the outline.
        const float bottom = rect.y + rect.h - 1.0f;
        const FPoint outline[] = {
            {rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}, {rect.x, rect.y}};
        ok = draw_lines(outline);
    }
    return ok;
}

bool Renderer::fill_rect(const FRect& rect) {
    return fill_rects({&rect, 1});
}

bool Renderer::fill_rects(std::span<const FRect> rects) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    const std::optional<RenderTransform> transform = impl_->prepare();
    if (!transform || impl_->clip_empty) {
        return transform.has_value();
    }
    return impl_->fill_pixel_rects(*transform, rects, false);
}

bool Renderer::draw_texture(const Texture& texture, const std::optional<FRect>& source,
                            const std::optional<FRect>& destination) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    const Texture::Impl* texture_impl = texture.impl();
    // An SDL2 texture belongs to the renderer that created it, so one from another renderer is
    // refused before SDL2 sees it.
    if (texture_impl == nullptr || texture_impl->renderer != impl_->sdl) {
        return internal::fail("Invalid texture for this renderer");
    }
    const std::optional<RenderTransform> transform = impl_->prepare();
    if (!transform || impl_->clip_empty) {
        return transform.has_value();
    }
    FRect target;
    if (destination) {
        target = *destination;
    } else if (is_active(impl_->logical)) {
        // Without a destination the whole picture area is filled. The target is in render
        // coordinates, which user_scale enlarges, so the size is divided by it: a logical width of
        // 640 at user scale 2 is 320 units.
        target = {0.0f, 0.0f, static_cast<float>(impl_->logical.width) / impl_->user_scale.x,
                  static_cast<float>(impl_->logical.height) / impl_->user_scale.y};
    } else {
        const Size output = output_size().value_or(Size{});
        target = {0.0f, 0.0f, static_cast<float>(output.width) / impl_->user_scale.x,
                  static_cast<float>(output.height) / impl_->user_scale.y};
    }
    const Rect pixels = transform->to_pixel_rect(target);
    // A target that maps to no pixels is a success with nothing to draw.
    if (pixels.w <= 0 || pixels.h <= 0) {
        return true;
    }
    SDL_Rect from;
    if (source) {
        from.x = static_cast<int>(std::lround(source->x));
        from.y = static_cast<int>(std::lround(source->y));
        // Both edges are rounded and the width is their difference, so neighbouring source
        // rectangles share an edge without gap or overlap. x = 1.4 and w = 1.2 give edges 1 and 3,
        // thus a width of 2.
        from.w = static_cast<int>(std::lround(source->x + source->w)) - from.x;
        from.h = static_cast<int>(std::lround(source->y + source->h)) - from.y;
    }
    const SDL_Rect to = to_sdl(pixels);
    impl_->use_sdl_scale({1.0f, 1.0f});
    return internal::sdl_ok(
        SDL_RenderCopy(impl_->sdl, texture_impl->sdl, source ? &from : nullptr, &to));
}

bool Renderer::draw_debug_text(float x, float y, std::string_view text) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    const std::optional<RenderTransform> transform = impl_->prepare();
    if (!transform || impl_->clip_empty) {
        return transform.has_value();
    }
    impl_->frect_scratch.clear();
    // The pen moves one character cell per code point, including the replacement character.
    // Positions are in render units, so the text scales with everything else.
    float pen = x;
    for (std::size_t index = 0; index < text.size();) {
        append_glyph(debug_font_glyph(next_code_point(text, index)), pen, y, impl_->frect_scratch);
        pen += static_cast<float>(debug_font_character_size);
    }
    return impl_->fill_pixel_rects(*transform, impl_->frect_scratch, false);
}

bool Renderer::present() {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    if (sdl == nullptr) {
        return false;
    }
    // The exchange clears the request, so one call of keep_next_presented() keeps one picture. If
    // reading fails, kept_present stays empty and take_presented() reports it; presenting goes on
    // regardless.
    if (std::exchange(impl()->keep_next_present, false)) {
        // Read before presenting: what the output holds afterwards is undefined.
        impl()->kept_present = read_pixels();
    }
    SDL_RenderPresent(sdl);
    SDL_Window* window = SDL_RenderGetWindow(sdl);
    internal::after_present(window != nullptr ? SDL_GetWindowID(window) : 0);
    return true;
}

void Renderer::keep_next_presented() {
    if (impl_ != nullptr) {
        impl_->keep_next_present = true;
        // Drops an older picture, so that take_presented() cannot return it in place of the one
        // now asked for.
        impl_->kept_present.reset();
    }
}

std::optional<RgbaImage> Renderer::take_presented() {
    if (impl_ == nullptr || !impl_->kept_present) {
        internal::fail("No presented picture was kept");
        return std::nullopt;
    }
    // Hands the picture over and empties the slot; a second call fails until another picture has
    // been kept.
    return std::exchange(impl_->kept_present, std::nullopt);
}

// The rectangle is in output pixels, not render coordinates, and is cut to the output. One that
// lies wholly outside gives an empty image; nullopt is kept for real failures.
std::optional<RgbaImage> Renderer::read_pixels(const std::optional<Rect>& rect) {
    const std::optional<Size> output = output_size();
    if (!output) {
        return std::nullopt;
    }
    const Rect whole{0, 0, output->width, output->height};
    const std::optional<Rect> area = rect ? intersect(*rect, whole) : std::optional(whole);
    RgbaImage image;
    if (!area || area->w <= 0 || area->h <= 0) {
        return image;
    }
    image.width = area->w;
    image.height = area->h;
    image.pixels.resize(static_cast<std::size_t>(area->w) * static_cast<std::size_t>(area->h));
    impl_->use_sdl_scale({1.0f, 1.0f});
    const SDL_Rect sdl_area = to_sdl(*area);
    // The rows are packed without padding, so the pitch is exactly four bytes for each pixel of
    // the area's width.
    if (!internal::sdl_ok(SDL_RenderReadPixels(impl_->sdl, &sdl_area, SDL_PIXELFORMAT_RGBA8888,
                                               image.pixels.data(), area->w * 4))) {
        return std::nullopt;
    }
    return image;
}

} // namespace korvalen::platform
