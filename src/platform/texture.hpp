#pragma once

#include "platform/geometry.hpp"
#include "platform/surface.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace korvalen::platform {

class Renderer;

enum class BlendMode { None, Blend, Add, Mod, Mul };
enum class TextureAccess { Static, Streaming };
enum class ScaleMode { Nearest, Linear };

// A picture held by a renderer. Destroying the renderer first is safe: the texture went with it.
// Differs from SDL2: a new texture scales linearly until told otherwise.
class Texture {
public:
    // An empty handle on failure (see get_error()).
    static Texture create(Renderer& renderer, PixelFormat format, TextureAccess access, int width,
                          int height);
    // A static texture with the surface's pixels; blended when the surface has alpha.
    static Texture from_surface(Renderer& renderer, const Surface& surface);

    Texture();
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }

    int width() const;
    int height() const;
    PixelFormat format() const;

    // The byte order the renderer keeps the pixels in: format(), or the other order when the
    // renderer holds no textures of format() and update() swaps each pixel's bytes.
    PixelFormat stored_format() const;

    // Replaces the pixels of `rect` (the whole texture when none) from rows `pitch` bytes apart.
    // The span must hold every pixel that the rows reach.
    bool update(std::span<const std::uint32_t> pixels, int pitch,
                const std::optional<Rect>& rect = std::nullopt);
    // The same with pixels already in stored_format(): a plain copy.
    bool update_stored(std::span<const std::uint32_t> pixels, int pitch,
                       const std::optional<Rect>& rect = std::nullopt);

    bool set_color_mod(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    bool set_alpha_mod(std::uint8_t alpha);
    bool set_blend_mode(BlendMode mode);
    bool set_scale_mode(ScaleMode mode);
    std::optional<Color> color_mod() const; // alpha holds the alpha modulation
    std::optional<BlendMode> blend_mode() const;
    std::optional<ScaleMode> scale_mode() const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    explicit Texture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace korvalen::platform
