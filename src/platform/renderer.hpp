#pragma once

#include "platform/events.hpp"
#include "platform/geometry.hpp"
#include "platform/presentation.hpp"
#include "platform/texture.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::platform {

class Window;

// Pixels read back from the output: rows top to bottom, each pixel 0xRRGGBBAA.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Draws into a window. Coordinates are render coordinates: output pixels, or logical units when
// a logical presentation is set, times the render scale.
// Differs from SDL2: a logical presentation (size and mode) replaces the logical size; drawing
//   outside the logical area is not clipped to it.
// Differs from SDL2: clear() always clears the whole output, whatever clip and presentation.
// Differs from SDL2: a new renderer starts with VSync off; vsync() reads the setting back.
// Differs from SDL2: draw_debug_text() exists, with our own 8x8 font.
// Differs from SDL2: rectangles take float coordinates; a pixel is covered when its centre is.
class Renderer {
public:
    // An empty handle on failure (see get_error()). `driver` names one ("software", "opengl");
    // none lets the system choose.
    static Renderer create(Window& window, const char* driver = nullptr);

    Renderer();
    ~Renderer();
    Renderer(Renderer&& other) noexcept;
    Renderer& operator=(Renderer&& other) noexcept;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }

    std::string name() const;
    std::uint32_t window_id() const;

    // 1 waits for the display's refresh, 0 does not; other values are refused.
    bool set_vsync(int vsync);
    std::optional<int> vsync() const;

    std::optional<Size> output_size() const;

    bool set_logical_presentation(int width, int height, LogicalPresentationMode mode);
    std::optional<LogicalPresentation> logical_presentation() const;
    // Where the logical area lands on the output, in pixels (the whole output when disabled).
    std::optional<FRect> logical_presentation_rect() const;

    bool set_scale(float x, float y);
    std::optional<FPoint> scale() const;

    // In render coordinates; none switches clipping off. An empty rectangle clips everything.
    bool set_clip_rect(const std::optional<Rect>& rect);
    std::optional<Rect> clip_rect() const;

    bool set_draw_color(Color color);
    bool set_draw_color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    std::optional<Color> draw_color() const;
    bool set_draw_blend_mode(BlendMode mode);
    std::optional<BlendMode> draw_blend_mode() const;

    bool clear();
    bool draw_point(float x, float y);
    bool draw_points(std::span<const FPoint> points);
    bool draw_line(float x1, float y1, float x2, float y2);
    bool draw_lines(std::span<const FPoint> points); // a strip through all points
    bool draw_rect(const FRect& rect);               // outline
    bool draw_rects(std::span<const FRect> rects);
    bool fill_rect(const FRect& rect);
    bool fill_rects(std::span<const FRect> rects);
    // Source in texture pixels, destination in render coordinates; none means all of it.
    bool draw_texture(const Texture& texture, const std::optional<FRect>& source,
                      const std::optional<FRect>& destination);
    // 8x8 characters in the draw colour, the first one's top-left at (x, y); UTF-8 text,
    // characters outside printable ASCII show as '?'.
    bool draw_debug_text(float x, float y, std::string_view text);
    bool present();

    // Output pixels of `rect` (the whole output when none), clipped to the output.
    std::optional<RgbaImage> read_pixels(const std::optional<Rect>& rect = std::nullopt);

    // The next present() keeps a copy of the whole output as it goes to the screen, which
    // take_presented() then hands over once (none when nothing was kept, or reading failed).
    // Differs from SDL2: the picture after presenting can be read back.
    void keep_next_presented();
    std::optional<RgbaImage> take_presented();

    std::optional<FPoint> render_coordinates_from_window(float x, float y) const;
    // Converts the positions and motion of this window's mouse events; others are left alone.
    bool convert_event_to_render_coordinates(Event& event) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace korvalen::platform
