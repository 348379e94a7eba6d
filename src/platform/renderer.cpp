/*
 * Creates and owns an SDL renderer for a window, holds its drawing settings and converts window
 * positions to render coordinates. Colour, blend mode and VSync go straight to SDL, while the
 * logical presentation, scale and clip are only stored in Impl. Conversions compute the transform
 * afresh from those stored values and the current output size, so they follow a resize. Creation
 * and destruction also keep a count per window in the shared event hub, under its mutex.
 */
#include "platform/renderer.hpp"

#include "platform/event_hub.hpp"
#include "platform/renderer_impl.hpp"
#include "platform/window_impl.hpp"

#include <cmath>
#include <mutex>
#include <utility>

namespace korvalen::platform {
namespace {

// Adds `change` to the window's count, which starts at 0 on first use. The entry is erased once
// the count falls to 0, so the map lists only windows that have a renderer; `count` dangles after
// that.
void note_renderer_window(std::uint32_t window_id, int change) {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    int& count = events.renderer_windows[window_id];
    count += change;
    if (count <= 0) {
        events.renderer_windows.erase(window_id);
    }
}

} // namespace

Renderer Renderer::create(Window& window, const char* driver) {
    SDL_Window* sdl_window = internal::sdl_window(window);
    if (sdl_window == nullptr) {
        return Renderer();
    }
    // SDL takes -1 as leave to choose the driver itself; a named driver replaces it with the first
    // index whose name matches exactly.
    int index = -1;
    if (driver != nullptr) {
        const int count = SDL_GetNumRenderDrivers();
        for (int i = 0; i < count && index < 0; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, driver) == 0) {
                index = i;
            }
        }
        if (index < 0) {
            internal::fail("No renderer of that name");
            return Renderer();
        }
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(sdl_window, index, 0);
    if (sdl == nullptr) {
        return Renderer();
    }
    // Some SDL2 back ends start with VSync on; a new renderer waits for nothing until asked.
    SDL_RenderSetVSync(sdl, 0);
    auto impl = std::make_unique<Impl>();
    impl->sdl = sdl;
    impl->window = sdl_window;
    impl->window_id = window.id();
    // Counted only once creation has succeeded; the destructor takes it back, so the two calls
    // must stay paired.
    note_renderer_window(impl->window_id, 1);
    return Renderer(std::move(impl));
}

Renderer::Renderer() = default;

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A moved-from or empty handle has no impl_ and does nothing. Otherwise `alive` is reset while the
// SDL renderer still exists; SDL_DestroyRenderer also frees the textures created with it.
Renderer::~Renderer() {
    if (impl_) {
        note_renderer_window(impl_->window_id, -1);
        impl_->alive.reset();
        SDL_DestroyRenderer(impl_->sdl);
    }
}

Renderer::Renderer(Renderer&& other) noexcept = default;

Renderer& Renderer::operator=(Renderer&& other) noexcept {
    if (this != &other) {
        // `dying` takes the old renderer and destroys it on leaving this block, after impl_ has
        // its new value. Without the self check, assigning a renderer to itself would destroy it.
        Renderer dying(std::move(*this));
        impl_ = std::move(other.impl_);
    }
    return *this;
}

std::string Renderer::name() const {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    SDL_RendererInfo info;
    if (sdl == nullptr || !internal::sdl_ok(SDL_GetRendererInfo(sdl, &info))) {
        return {};
    }
    return info.name;
}

std::uint32_t Renderer::window_id() const {
    return impl_ ? impl_->window_id : 0;
}

bool Renderer::set_vsync(int vsync) {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    if (sdl == nullptr) {
        return false;
    }
    if (vsync != 0 && vsync != 1) {
        return internal::fail("Unsupported VSync value");
    }
    return internal::sdl_ok(SDL_RenderSetVSync(sdl, vsync));
}

// Reads SDL's current flag, not a remembered request, so it shows what actually took effect.
std::optional<int> Renderer::vsync() const {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    SDL_RendererInfo info;
    if (sdl == nullptr || !internal::sdl_ok(SDL_GetRendererInfo(sdl, &info))) {
        return std::nullopt;
    }
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? 1 : 0;
}

std::optional<Size> Renderer::output_size() const {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    Size size;
    if (sdl == nullptr ||
        !internal::sdl_ok(SDL_GetRendererOutputSize(sdl, &size.width, &size.height))) {
        return std::nullopt;
    }
    return size;
}

bool Renderer::set_logical_presentation(int width, int height, LogicalPresentationMode mode) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    // Any size is accepted: one that is not positive makes is_active false, and the fit falls back
    // to the whole output at scale 1.
    impl_->logical = {width, height, mode};
    return true;
}

std::optional<LogicalPresentation> Renderer::logical_presentation() const {
    if (internal::sdl_renderer(*this) == nullptr) {
        return std::nullopt;
    }
    return impl_->logical;
}

std::optional<FRect> Renderer::logical_presentation_rect() const {
    const std::optional<Size> output = output_size();
    if (!output) {
        return std::nullopt;
    }
    // A value from output_size means there is a renderer, so impl_ can be used without another
    // check.
    return fit_logical_presentation(*output, impl_->logical).area;
}

bool Renderer::set_scale(float x, float y) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    // Zero must be refused because from_pixels divides by the scale; a NaN or infinity would spoil
    // every converted coordinate.
    if (!(std::isfinite(x) && std::isfinite(y) && x > 0.0f && y > 0.0f)) {
        return internal::fail("Invalid render scale");
    }
    impl_->user_scale = {x, y};
    return true;
}

std::optional<FPoint> Renderer::scale() const {
    if (internal::sdl_renderer(*this) == nullptr) {
        return std::nullopt;
    }
    return impl_->user_scale;
}

bool Renderer::set_clip_rect(const std::optional<Rect>& rect) {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    impl_->clip = rect;
    return true;
}

std::optional<Rect> Renderer::clip_rect() const {
    // None means either no clipping or an empty handle; the two cannot be told apart here.
    return impl_ ? impl_->clip : std::nullopt;
}

bool Renderer::set_draw_color(Color color) {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    return sdl != nullptr &&
           internal::sdl_ok(SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a));
}

bool Renderer::set_draw_color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return set_draw_color(Color{r, g, b, a});
}

std::optional<Color> Renderer::draw_color() const {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    Color color;
    if (sdl == nullptr ||
        !internal::sdl_ok(SDL_GetRenderDrawColor(sdl, &color.r, &color.g, &color.b, &color.a))) {
        return std::nullopt;
    }
    return color;
}

bool Renderer::set_draw_blend_mode(BlendMode mode) {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    return sdl != nullptr &&
           internal::sdl_ok(SDL_SetRenderDrawBlendMode(sdl, internal::to_sdl(mode)));
}

std::optional<BlendMode> Renderer::draw_blend_mode() const {
    SDL_Renderer* sdl = internal::sdl_renderer(*this);
    SDL_BlendMode mode;
    if (sdl == nullptr || !internal::sdl_ok(SDL_GetRenderDrawBlendMode(sdl, &mode))) {
        return std::nullopt;
    }
    return internal::from_sdl(mode);
}

// Goes from window units to output pixels, then back through the drawing transform. With an
// 800x600 window, a 1600x1200 output and a 640x480 letterbox, (400, 300) becomes pixel (800, 600)
// and, at scale 2.5, (320, 240). Points over the bars give coordinates outside the logical area.
std::optional<FPoint> Renderer::render_coordinates_from_window(float x, float y) const {
    const std::optional<Size> output = output_size();
    if (!output) {
        return std::nullopt;
    }
    int window_w = 0;
    int window_h = 0;
    // The sizes start at 0, so a failed query is caught by the check below, which also prevents
    // dividing by zero.
    SDL_GetWindowSize(impl_->window, &window_w, &window_h);
    if (window_w <= 0 || window_h <= 0) {
        internal::fail("Window has no size");
        return std::nullopt;
    }
    const FPoint pixel{x * static_cast<float>(output->width) / static_cast<float>(window_w),
                       y * static_cast<float>(output->height) / static_cast<float>(window_h)};
    const RenderTransform transform =
        make_render_transform(fit_logical_presentation(*output, impl_->logical), impl_->user_scale);
    return transform.from_pixels(pixel);
}

// Overwrites the event in place, so convert each event once: a second call would scale it again.
// Events of another window count as success and stay untouched.
bool Renderer::convert_event_to_render_coordinates(Event& event) const {
    if (internal::sdl_renderer(*this) == nullptr) {
        return false;
    }
    if (event.window_id != impl_->window_id) {
        return true;
    }
    // Changes x and y together, or leaves both alone when the conversion fails.
    const auto convert = [this](float& x, float& y) {
        const std::optional<FPoint> converted = render_coordinates_from_window(x, y);
        if (converted) {
            x = converted->x;
            y = converted->y;
        }
        return converted.has_value();
    };
    switch (event.type) {
    case EventType::MouseMotion: {
        // Motion is a difference: convert both ends and keep the difference.
        float origin_x = 0.0f;
        float origin_y = 0.0f;
        if (!convert(origin_x, origin_y) || !convert(event.motion.xrel, event.motion.yrel)) {
            return false;
        }
        // Subtracting the converted origin cancels the offset and leaves pure scaling. With a
        // 960x600 window, a 1920x1200 output and a 640x480 letterbox, an xrel of 8 is 16 pixels:
        // (16 - 160) / 2.5 = -57.6, less the origin's -64, gives 6.4.
        event.motion.xrel -= origin_x;
        event.motion.yrel -= origin_y;
        return convert(event.motion.x, event.motion.y);
    }
    case EventType::MouseButtonDown:
    case EventType::MouseButtonUp:
        return convert(event.button.x, event.button.y);
    case EventType::MouseWheel:
        // Only the pointer position is converted; the scroll amount is not a position and stays as
        // it is.
        return convert(event.wheel.mouse_x, event.wheel.mouse_y);
    default:
        return true;
    }
}

} // namespace korvalen::platform
