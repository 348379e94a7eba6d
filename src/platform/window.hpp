#pragma once

#include "platform/display.hpp"
#include "platform/flags.hpp"
#include "platform/geometry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvalen::platform {

enum class WindowFlags : std::uint64_t {
    None = 0,
    Fullscreen = 0x1,
    Hidden = 0x8,
    Borderless = 0x10,
    Resizable = 0x20,
    Minimized = 0x40,
    Maximized = 0x80,
    InputFocus = 0x200,
    MouseFocus = 0x400,
    HighPixelDensity = 0x2000,
    MouseRelativeMode = 0x8000,
};

template <>
struct IsFlagEnum<WindowFlags> : std::true_type {};

// Differs from SDL2: Fullscreen is borderless desktop full screen unless an exclusive mode was
//   chosen with set_fullscreen_mode().
// Differs from SDL2: relative mouse mode belongs to a window (SDL2 has one global switch).
// Differs from SDL2: InputFocus and has_keyboard_focus() follow the focus events of our queue.
// Differs from SDL2: create() fails while video is not initialised (SDL2 would start it).
// Differs from SDL2: sync() only pumps events; SDL2 cannot wait for the window system.
// Differs from SDL2: text input is switched per window but SDL2 has one switch for all.
class Window {
public:
    // An empty handle on failure (see get_error()). Video must be initialised.
    static Window create(const std::string& title, int width, int height, WindowFlags flags);

    Window();
    ~Window();
    Window(Window&& other) noexcept;
    Window& operator=(Window&& other) noexcept;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }

    std::uint32_t id() const; // 0 for an empty handle
    std::string title() const;
    bool set_title(const std::string& title);
    WindowFlags flags() const;

    bool set_fullscreen(bool fullscreen);
    // An exclusive mode for full screen, or none for borderless desktop full screen. Applied at
    // once when the window is in full screen already.
    bool set_fullscreen_mode(const std::optional<DisplayMode>& mode);
    std::optional<DisplayMode> fullscreen_mode() const;
    bool sync();

    DisplayId display() const; // 0 on failure
    std::optional<Size> size() const;
    std::optional<Size> size_in_pixels() const;
    float pixel_density() const; // pixels per window unit, 0 on failure

    bool set_relative_mouse_mode(bool enabled);
    bool relative_mouse_mode() const;
    bool has_keyboard_focus() const;

    bool start_text_input();
    bool stop_text_input();
    bool text_input_active() const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace korvalen::platform
