#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace korvalen::platform {

// 32-bit pixel layouts, named from the most significant byte down: Rgba8888 holds 0xRRGGBBAA,
// the engine's framebuffer layout; Abgr8888 stores R, G, B, A bytes in memory order.
enum class PixelFormat { Rgba8888, Abgr8888 };

// A picture in memory, used to build textures (menu and credits fonts).
class Surface {
public:
    // An empty handle on failure (see get_error()).
    static Surface create(int width, int height, PixelFormat format = PixelFormat::Rgba8888);

    Surface();
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }

    int width() const;
    int height() const;
    PixelFormat format() const;

    // The pixel value of a colour in this surface's format.
    std::uint32_t map_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const;

    // One row of pixels; y must lie in [0, height).
    std::span<std::uint32_t> row(int y);
    std::span<const std::uint32_t> row(int y) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    explicit Surface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace korvalen::platform
