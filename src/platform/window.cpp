/*
 * Wraps an SDL window in a movable handle and keeps the shared event hub in step with it. Creating
 * a window records its pixel size and focus in the hub under the hub's mutex; destroying it
 * removes them. Focus queries read the hub, while sizes, title and most flags are asked of SDL
 * each time. Relative mouse and text input are single switches in SDL, so each window remembers
 * whether it turned them on. Video must be initialised before a window is created.
 */
#include "platform/window.hpp"

#include "platform/display_internal.hpp"
#include "platform/event_hub.hpp"
#include "platform/events.hpp"
#include "platform/window_impl.hpp"

#include <mutex>
#include <utility>

namespace korvalen::platform {
namespace {

// One table serves both directions of the translation, so a flag added here is converted both
// ways.
struct FlagPair {
    WindowFlags ours;
    Uint32 sdl;
};

// Fullscreen is missing on purpose: its two SDL2 forms are handled on their own.
constexpr FlagPair flag_pairs[] = {
    {WindowFlags::Hidden, SDL_WINDOW_HIDDEN},
    {WindowFlags::Borderless, SDL_WINDOW_BORDERLESS},
    {WindowFlags::Resizable, SDL_WINDOW_RESIZABLE},
    {WindowFlags::Minimized, SDL_WINDOW_MINIMIZED},
    {WindowFlags::Maximized, SDL_WINDOW_MAXIMIZED},
    {WindowFlags::MouseFocus, SDL_WINDOW_MOUSE_FOCUS},
    {WindowFlags::HighPixelDensity, SDL_WINDOW_ALLOW_HIGHDPI},
};

Uint32 to_sdl(WindowFlags flags) {
    Uint32 result = 0;
    for (const FlagPair& pair : flag_pairs) {
        if (has_any(flags, pair.ours)) {
            result |= pair.sdl;
        }
    }
    // A new window has no exclusive mode yet, so full screen at creation is the desktop form.
    if (has_any(flags, WindowFlags::Fullscreen)) {
        result |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    return result;
}

WindowFlags from_sdl(Uint32 flags) {
    WindowFlags result = WindowFlags::None;
    for (const FlagPair& pair : flag_pairs) {
        if ((flags & pair.sdl) != 0) {
            result |= pair.ours;
        }
    }
    // SDL's desktop form contains the plain fullscreen bit, so this test catches both forms.
    if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
        result |= WindowFlags::Fullscreen;
    }
    return result;
}

// Records the window's pixel size and focus so that events and queries start from the truth.
void register_window(const Window::Impl& impl) {
    // Pending events are handled before the lock is taken and before size and focus are read.
    pump_events();
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    Size pixels;
    SDL_GetWindowSizeInPixels(impl.sdl, &pixels.width, &pixels.height);
    events.pixel_sizes[impl.id] = pixels;
    if (SDL_GetKeyboardFocus() == impl.sdl) {
        events.input.focus_window = impl.id;
    }
}

void unregister_window(std::uint32_t id) {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    events.pixel_sizes.erase(id);
    // Focus is cleared only if this window held it; another window may have gained it already. 0
    // stands for no window.
    if (events.input.focus_window == id) {
        events.input.focus_window = 0;
    }
}

} // namespace

Window Window::create(const std::string& title, int width, int height, WindowFlags flags) {
    // SDL2 would quietly start video here; a caller that forgot init() should hear about it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        internal::fail("Video subsystem has not been initialized");
        return Window();
    }
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                       SDL_WINDOWPOS_UNDEFINED, width, height, to_sdl(flags));
    if (sdl == nullptr) {
        return Window();
    }
    auto impl = std::make_unique<Impl>();
    impl->sdl = sdl;
    impl->id = SDL_GetWindowID(sdl);
    // Remembered so that the destructor can tell whether video was shut down since, in which case
    // the SDL pointer is stale.
    impl->video_generation = internal::video_generation();
    register_window(*impl);
    return Window(std::move(impl));
}

Window::Window() = default;

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    if (!impl_) {
        return;
    }
    // The hub entry goes in either case, even when SDL has destroyed the window already.
    unregister_window(impl_->id);
    // Shutting video down destroyed the window already.
    if (impl_->video_generation != internal::video_generation()) {
        return;
    }
    // SDL's switches would outlive the window, so the ones this window turned on are turned off
    // before it goes.
    if (impl_->relative_mouse) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    if (impl_->text_input) {
        SDL_StopTextInput();
    }
    SDL_DestroyWindow(impl_->sdl);
}

Window::Window(Window&& other) noexcept = default;

Window& Window::operator=(Window&& other) noexcept {
    if (this != &other) {
        // The old window moves into a local whose destructor runs the full clean-up at the end of
        // this block, after the new one is in place.
        Window dying(std::move(*this));
        impl_ = std::move(other.impl_);
    }
    return *this;
}

std::uint32_t Window::id() const {
    return impl_ ? impl_->id : 0;
}

std::string Window::title() const {
    SDL_Window* sdl = internal::sdl_window(*this);
    return sdl != nullptr ? SDL_GetWindowTitle(sdl) : "";
}

bool Window::set_title(const std::string& title) {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return false;
    }
    SDL_SetWindowTitle(sdl, title.c_str());
    return true;
}

WindowFlags Window::flags() const {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return WindowFlags::None;
    }
    WindowFlags flags = from_sdl(SDL_GetWindowFlags(sdl));
    // Focus comes from the hub rather than from SDL's own flag, which the table leaves out, so
    // this agrees with has_keyboard_focus().
    if (has_keyboard_focus()) {
        flags |= WindowFlags::InputFocus;
    }
    if (impl_->relative_mouse) {
        flags |= WindowFlags::MouseRelativeMode;
    }
    return flags;
}

bool Window::set_fullscreen(bool fullscreen) {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return false;
    }
    // Leaving full screen keeps the chosen exclusive mode for the next time it is entered.
    if (!fullscreen) {
        return internal::sdl_ok(SDL_SetWindowFullscreen(sdl, 0));
    }
    if (!impl_->exclusive_mode) {
        return internal::sdl_ok(SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP));
    }
    const SDL_DisplayMode mode = internal::to_sdl(*impl_->exclusive_mode);
    // The display mode is set first because SDL's exclusive full screen uses the mode stored on
    // the window; if that fails, the switch is not tried.
    return internal::sdl_ok(SDL_SetWindowDisplayMode(sdl, &mode)) &&
           internal::sdl_ok(SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN));
}

bool Window::set_fullscreen_mode(const std::optional<DisplayMode>& mode) {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return false;
    }
    const std::optional<DisplayMode> previous = impl_->exclusive_mode;
    // Stored before the switch because set_fullscreen() reads it. A windowed window only remembers
    // it; one in full screen applies it now, and a failure brings the previous choice back.
    impl_->exclusive_mode = mode;
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) == 0 || set_fullscreen(true)) {
        return true;
    }
    impl_->exclusive_mode = previous;
    return false;
}

std::optional<DisplayMode> Window::fullscreen_mode() const {
    return impl_ ? impl_->exclusive_mode : std::nullopt;
}

bool Window::sync() {
    if (internal::sdl_window(*this) == nullptr) {
        return false;
    }
    pump_events();
    return true;
}

DisplayId Window::display() const {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return 0;
    }
    const int index = SDL_GetWindowDisplayIndex(sdl);
    // SDL counts displays from 0, so ids are shifted by one to leave 0 for failure: index 0
    // becomes display 1.
    return index < 0 ? 0 : static_cast<DisplayId>(index + 1);
}

std::optional<Size> Window::size() const {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return std::nullopt;
    }
    Size size;
    SDL_GetWindowSize(sdl, &size.width, &size.height);
    return size;
}

std::optional<Size> Window::size_in_pixels() const {
    SDL_Window* sdl = internal::sdl_window(*this);
    if (sdl == nullptr) {
        return std::nullopt;
    }
    Size size;
    SDL_GetWindowSizeInPixels(sdl, &size.width, &size.height);
    return size;
}

float Window::pixel_density() const {
    const std::optional<Size> units = size();
    const std::optional<Size> pixels = size_in_pixels();
    // A zero width would divide by zero, so it counts as failure. 1600 pixels over 800 units give
    // 2.0.
    if (!units || !pixels || units->width <= 0) {
        return 0.0f;
    }
    return static_cast<float>(pixels->width) / static_cast<float>(units->width);
}

bool Window::set_relative_mouse_mode(bool enabled) {
    if (internal::sdl_window(*this) == nullptr) {
        return false;
    }
    if (!internal::sdl_ok(SDL_SetRelativeMouseMode(enabled ? SDL_TRUE : SDL_FALSE))) {
        return false;
    }
    // Recorded only after SDL accepted the change, so flags() and the destructor go by what really
    // happened.
    impl_->relative_mouse = enabled;
    return true;
}

bool Window::relative_mouse_mode() const {
    return impl_ && impl_->relative_mouse;
}

bool Window::has_keyboard_focus() const {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    // An empty handle is never focused, even while the hub's focus is 0.
    return impl_ && events.input.focus_window == impl_->id;
}

bool Window::start_text_input() {
    if (internal::sdl_window(*this) == nullptr) {
        return false;
    }
    SDL_StartTextInput();
    // Tells the destructor to stop text input if the window goes while it is on.
    impl_->text_input = true;
    return true;
}

bool Window::stop_text_input() {
    if (internal::sdl_window(*this) == nullptr) {
        return false;
    }
    SDL_StopTextInput();
    impl_->text_input = false;
    return true;
}

bool Window::text_input_active() const {
    return impl_ && impl_->text_input;
}

} // namespace korvalen::platform
