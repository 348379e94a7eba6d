/*
 * Owns an SDL2 surface of 32-bit pixels through a movable handle and gives access to it row by
 * row. A failed create() and a moved-from handle both leave impl_ null, and the accessors then
 * answer with zero, an empty row or the default format.
 */
#include "platform/surface.hpp"

#include "platform/surface_impl.hpp"

#include <cstddef>
#include <utility>

namespace korvalen::platform {

Surface Surface::create(int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0) {
        internal::fail("Invalid surface size");
        return Surface();
    }
    SDL_Surface* sdl =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, internal::to_sdl(format));
    if (sdl == nullptr) {
        return Surface();
    }
    auto impl = std::make_unique<Impl>();
    impl->sdl = sdl;
    impl->format = format;
    return Surface(std::move(impl));
}

Surface::Surface() = default;

Surface::Surface(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Surface::~Surface() {
    if (impl_) {
        SDL_FreeSurface(impl_->sdl);
    }
}

Surface::Surface(Surface&& other) noexcept = default;

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        // The local takes the old surface and frees it at the end of this block, after the new one
        // has moved in.
        Surface dying(std::move(*this));
        impl_ = std::move(other.impl_);
    }
    return *this;
}

int Surface::width() const {
    return impl_ ? impl_->sdl->w : 0;
}

int Surface::height() const {
    return impl_ ? impl_->sdl->h : 0;
}

PixelFormat Surface::format() const {
    return impl_ ? impl_->format : PixelFormat::Rgba8888;
}

std::uint32_t Surface::map_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                std::uint8_t a) const {
    return impl_ ? SDL_MapRGBA(impl_->sdl->format, r, g, b, a) : 0;
}

std::span<std::uint32_t> Surface::row(int y) {
    if (!impl_ || y < 0 || y >= impl_->sdl->h) {
        return {};
    }
    // The pitch is in bytes and may exceed width * 4, so the row start is found in bytes before
    // the cast to pixels.
    auto* bytes = static_cast<std::byte*>(impl_->sdl->pixels);
    auto* first = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) *
                                                               impl_->sdl->pitch);
    return {first, static_cast<std::size_t>(impl_->sdl->w)};
}

std::span<const std::uint32_t> Surface::row(int y) const {
    // The cast only shares the lookup; the pixels go back to the caller as const.
    return const_cast<Surface*>(this)->row(y);
}

} // namespace korvalen::platform
