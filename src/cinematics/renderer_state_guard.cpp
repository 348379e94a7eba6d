/*
 * Reads the renderer's settings through calls that return optionals, turns an empty one into an
 * exception, and writes the values back in the destructor, where a failed call stops none of the
 * others.
 */
#include "cinematics/renderer_state_guard.hpp"

#include "platform/core.hpp"
#include "platform/input.hpp"

#include <optional>
#include <stdexcept>

namespace korvalen {
namespace {

template <typename T>
T read_or_throw(std::optional<T> value) {
    if (!value) {
        throw std::runtime_error(platform::get_error());
    }
    return *value;
}

} // namespace

// The reads run before anything has been changed, so if one throws, the destructor does not run
// and nothing is left to restore.
RendererStateGuard::RendererStateGuard(platform::Renderer& renderer, Keyboard keyboard)
    : renderer_(renderer), presentation_(read_or_throw(renderer.logical_presentation())),
      scale_(read_or_throw(renderer.scale())), draw_color_(read_or_throw(renderer.draw_color())),
      keyboard_(keyboard) {}

// Nothing here may throw; a restore that fails leaves the rest to be restored all the same.
RendererStateGuard::~RendererStateGuard() {
    renderer_.set_logical_presentation(presentation_.width, presentation_.height,
                                       presentation_.mode);
    renderer_.set_scale(scale_.x, scale_.y);
    renderer_.set_draw_color(draw_color_);
    if (keyboard_ == Keyboard::Reset) {
        platform::reset_keyboard();
    }
}

} // namespace korvalen
