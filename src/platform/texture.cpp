/*
 * Creates SDL2 textures for a renderer, updates their pixels and sets how they are drawn. create()
 * may choose the opposite byte order when only that one is native to the renderer; update() then
 * swaps each pixel, while update_stored() passes them on as they are. Each texture keeps a weak
 * reference to its renderer's life, and live_texture() checks it before an existing handle is
 * used, because SDL2 destroys textures together with their renderer.
 */
#include "platform/texture.hpp"

#include "platform/renderer.hpp"
#include "platform/renderer_impl.hpp"
#include "platform/surface_impl.hpp"
#include "platform/texture_impl.hpp"

#include <cstddef>
#include <utility>

namespace korvalen::platform {
namespace {

// The SDL2 texture, or null with the error text set when the handle is empty or its renderer is
// gone. In the second case impl->sdl still holds the old pointer, which must not be passed to
// SDL2.
SDL_Texture* live_texture(const Texture& texture) {
    const Texture::Impl* impl = texture.impl();
    if (impl == nullptr || impl->renderer_alive.expired()) {
        internal::fail("Invalid texture");
        return nullptr;
    }
    return impl->sdl;
}

// Textures start with linear scaling, whatever SDL2's hint says.
std::unique_ptr<Texture::Impl> adopt(SDL_Texture* sdl, Renderer& renderer, PixelFormat format) {
    // The Impl made here takes over the SDL2 texture, and the destructor of the Texture that
    // receives it destroys it.
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
    auto impl = std::make_unique<Texture::Impl>();
    impl->sdl = sdl;
    // The raw pointer lets draw_texture() recognise its own renderer; the weak reference beside it
    // tells whether that renderer still exists.
    impl->renderer = renderer.impl()->sdl;
    impl->renderer_alive = renderer.impl()->alive;
    impl->format = format;
    // The size is stored once, so width() and height() need no SDL2 call and still answer after
    // the renderer is gone.
    SDL_QueryTexture(sdl, nullptr, nullptr, &impl->width, &impl->height);
    return impl;
}

bool renderer_stores(SDL_Renderer* renderer, Uint32 format) {
    SDL_RendererInfo info;
    // If the renderer cannot be queried, both formats count as not native and format_to_create()
    // keeps the one asked for.
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return false;
    }
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) {
            return true;
        }
    }
    return false;
}

// The pixel format to create for `format`, and whether updates must swap bytes to reach it.
std::pair<Uint32, bool> format_to_create(SDL_Renderer* renderer, PixelFormat format) {
    const Uint32 wanted = internal::to_sdl(format);
    const PixelFormat other =
        format == PixelFormat::Rgba8888 ? PixelFormat::Abgr8888 : PixelFormat::Rgba8888;
    const Uint32 swapped = internal::to_sdl(other);
    // Swapping pays only if it reaches a native format. When both formats are native, or neither
    // is, the wanted one is created and any conversion is left to SDL2.
    if (!renderer_stores(renderer, wanted) && renderer_stores(renderer, swapped)) {
        return {swapped, true};
    }
    return {wanted, false};
}

void copy_swapped(const std::uint32_t* from, std::uint32_t* to, int count) {
    for (int i = 0; i < count; ++i) {
        // Reversing the bytes turns one layout into the other, in either direction: 0x11223344
        // becomes 0x44332211.
        to[i] = __builtin_bswap32(from[i]);
    }
}

// Swaps each pixel into the texture: straight into the locked pixels of a streaming texture.
bool update_swapped(Texture::Impl& impl, const std::uint32_t* pixels, int stride,
                    const SDL_Rect& area) {
    if (impl.streaming) {
        void* locked = nullptr;
        int locked_pitch = 0;
        // Locked pixels are for writing only and need not hold the old picture, so the loop below
        // must fill the whole area.
        if (!internal::sdl_ok(SDL_LockTexture(impl.sdl, &area, &locked, &locked_pitch))) {
            return false;
        }
        for (int y = 0; y < area.h; ++y) {
            // Source rows are stepped in pixels (stride), locked rows in bytes (locked_pitch).
            // Both may be longer than the area is wide.
            copy_swapped(
                pixels + static_cast<std::ptrdiff_t>(y) * stride,
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                 static_cast<std::ptrdiff_t>(y) * locked_pitch),
                area.w);
        }
        SDL_UnlockTexture(impl.sdl);
        return true;
    }
    // A static texture cannot be locked, so the swapped pixels go through a buffer. It stays with
    // the texture, and later updates of the same size or smaller need no new allocation.
    std::vector<std::uint32_t>& staging = impl.staging;
    staging.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    for (int y = 0; y < area.h; ++y) {
        copy_swapped(pixels + static_cast<std::ptrdiff_t>(y) * stride,
                     staging.data() + static_cast<std::ptrdiff_t>(y) * area.w, area.w);
    }
    // The staging rows are packed, so their pitch follows from the area and not from the caller's
    // stride.
    return internal::sdl_ok(SDL_UpdateTexture(impl.sdl, &area, staging.data(), area.w * 4));
}

// The area an update replaces, checked against the texture and the pixels given.
std::optional<SDL_Rect> update_area(const Texture::Impl& impl,
                                    std::span<const std::uint32_t> pixels, int pitch,
                                    const std::optional<Rect>& rect) {
    // Without a rectangle the update replaces the whole texture.
    const Rect area = rect.value_or(Rect{0, 0, impl.width, impl.height});
    // The pitch is in bytes. It must hold a full row and be a multiple of four, because update()
    // turns it into a count of pixels.
    if (area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0 || area.x + area.w > impl.width ||
        area.y + area.h > impl.height || pitch < area.w * 4 || pitch % 4 != 0) {
        internal::fail("Invalid texture update area or pitch");
        return std::nullopt;
    }
    // The last row is read only as far as its own width.
    const std::size_t needed =
        static_cast<std::size_t>(pitch / 4) * static_cast<std::size_t>(area.h - 1) +
        static_cast<std::size_t>(area.w);
    // For a pitch of 40 bytes and an area of 8 by 3, ten pixels are needed for each of the first
    // two rows and eight for the last: 28, not 30.
    if (pixels.size() < needed) {
        internal::fail("Texture update holds too few pixels");
        return std::nullopt;
    }
    return SDL_Rect{area.x, area.y, area.w, area.h};
}

} // namespace

Texture Texture::create(Renderer& renderer, PixelFormat format, TextureAccess access, int width,
                        int height) {
    SDL_Renderer* sdl_renderer = internal::sdl_renderer(renderer);
    if (sdl_renderer == nullptr) {
        return Texture();
    }
    // Static and streaming textures take different paths in update_swapped(), so the choice is
    // also remembered in impl->streaming below.
    const int sdl_access =
        access == TextureAccess::Streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    const auto [stored, swap] = format_to_create(sdl_renderer, format);
    SDL_Texture* sdl = SDL_CreateTexture(sdl_renderer, stored, sdl_access, width, height);
    if (sdl == nullptr) {
        return Texture();
    }
    // The format kept is the one the caller asked for, even if the other was created; swap_bytes
    // records the difference, and stored_format() works it out from both.
    std::unique_ptr<Impl> impl = adopt(sdl, renderer, format);
    impl->swap_bytes = swap;
    impl->streaming = access == TextureAccess::Streaming;
    return Texture(std::move(impl));
}

Texture Texture::from_surface(Renderer& renderer, const Surface& surface) {
    SDL_Renderer* sdl_renderer = internal::sdl_renderer(renderer);
    if (sdl_renderer == nullptr) {
        return Texture();
    }
    if (!surface) {
        internal::fail("Invalid surface");
        return Texture();
    }
    // SDL2 copies the pixels, so the surface remains the caller's and may be destroyed afterwards.
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(sdl_renderer, surface.impl()->sdl);
    if (sdl == nullptr) {
        return Texture();
    }
    return Texture(adopt(sdl, renderer, surface.format()));
}

Texture::Texture() = default;

Texture::Texture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Texture::~Texture() {
    // Once the renderer is gone SDL2 has already freed the texture, and destroying it again would
    // touch freed memory.
    if (impl_ && !impl_->renderer_alive.expired()) {
        SDL_DestroyTexture(impl_->sdl);
    }
}

Texture::Texture(Texture&& other) noexcept = default;

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The old texture moves into a local whose destructor applies the same renderer check
        // before destroying it.
        Texture dying(std::move(*this));
        impl_ = std::move(other.impl_);
    }
    return *this;
}

int Texture::width() const {
    return impl_ ? impl_->width : 0;
}

int Texture::height() const {
    return impl_ ? impl_->height : 0;
}

PixelFormat Texture::format() const {
    return impl_ ? impl_->format : PixelFormat::Rgba8888;
}

// The layout to prepare pixels in for update_stored(). If Rgba8888 was asked for and swap_bytes is
// set, this is Abgr8888.
PixelFormat Texture::stored_format() const {
    if (!impl_) {
        return PixelFormat::Rgba8888;
    }
    if (!impl_->swap_bytes) {
        return impl_->format;
    }
    return impl_->format == PixelFormat::Rgba8888 ? PixelFormat::Abgr8888 : PixelFormat::Rgba8888;
}

bool Texture::update(std::span<const std::uint32_t> pixels, int pitch,
                     const std::optional<Rect>& rect) {
    // An empty handle also goes to update_stored(), where live_texture() reports the error.
    if (!impl_ || !impl_->swap_bytes) {
        return update_stored(pixels, pitch, rect);
    }
    if (live_texture(*this) == nullptr) {
        return false;
    }
    const std::optional<SDL_Rect> area = update_area(*impl_, pixels, pitch, rect);
    // The division is exact, since update_area() has refused a pitch that is not a multiple of
    // four.
    return area && update_swapped(*impl_, pixels.data(), pitch / 4, *area);
}

// Copies without swapping, so the pixels must already be in stored_format(). That saves the work
// per pixel that update() does for a swapped texture.
bool Texture::update_stored(std::span<const std::uint32_t> pixels, int pitch,
                            const std::optional<Rect>& rect) {
    // This check must come first: it also rules out an empty handle, and impl_ is dereferenced
    // right after it.
    SDL_Texture* sdl = live_texture(*this);
    if (sdl == nullptr) {
        return false;
    }
    const std::optional<SDL_Rect> area = update_area(*impl_, pixels, pitch, rect);
    return area && internal::sdl_ok(SDL_UpdateTexture(sdl, &*area, pixels.data(), pitch));
}

bool Texture::set_color_mod(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Texture* sdl = live_texture(*this);
    return sdl != nullptr && internal::sdl_ok(SDL_SetTextureColorMod(sdl, r, g, b));
}

bool Texture::set_alpha_mod(std::uint8_t alpha) {
    SDL_Texture* sdl = live_texture(*this);
    return sdl != nullptr && internal::sdl_ok(SDL_SetTextureAlphaMod(sdl, alpha));
}

bool Texture::set_blend_mode(BlendMode mode) {
    SDL_Texture* sdl = live_texture(*this);
    return sdl != nullptr && internal::sdl_ok(SDL_SetTextureBlendMode(sdl, internal::to_sdl(mode)));
}

bool Texture::set_scale_mode(ScaleMode mode) {
    SDL_Texture* sdl = live_texture(*this);
    const SDL_ScaleMode sdl_mode =
        mode == ScaleMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    return sdl != nullptr && internal::sdl_ok(SDL_SetTextureScaleMode(sdl, sdl_mode));
}

// SDL2 keeps colour and alpha apart, so two queries are joined here. If either fails there is no
// result, rather than a half-filled colour.
std::optional<Color> Texture::color_mod() const {
    SDL_Texture* sdl = live_texture(*this);
    Color color;
    if (sdl == nullptr ||
        !internal::sdl_ok(SDL_GetTextureColorMod(sdl, &color.r, &color.g, &color.b)) ||
        !internal::sdl_ok(SDL_GetTextureAlphaMod(sdl, &color.a))) {
        return std::nullopt;
    }
    return color;
}

std::optional<BlendMode> Texture::blend_mode() const {
    SDL_Texture* sdl = live_texture(*this);
    SDL_BlendMode mode;
    if (sdl == nullptr || !internal::sdl_ok(SDL_GetTextureBlendMode(sdl, &mode))) {
        return std::nullopt;
    }
    // An empty result can also mean that SDL2 holds a blend mode with no BlendMode counterpart, so
    // it is not proof of a failed call.
    return internal::from_sdl(mode);
}

std::optional<ScaleMode> Texture::scale_mode() const {
    SDL_Texture* sdl = live_texture(*this);
    SDL_ScaleMode mode;
    if (sdl == nullptr || !internal::sdl_ok(SDL_GetTextureScaleMode(sdl, &mode))) {
        return std::nullopt;
    }
    // Any SDL2 mode other than nearest is reported as linear.
    return mode == SDL_ScaleModeNearest ? ScaleMode::Nearest : ScaleMode::Linear;
}

} // namespace korvalen::platform
