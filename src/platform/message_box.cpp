/*
 * Shows an SDL message box, mapping the kind to SDL's flag and the optional parent to its SDL
 * window, and reports SDL's result as a bool.
 */
#include "platform/message_box.hpp"

#include "platform/sdl_internal.hpp"
#include "platform/window.hpp"
#include "platform/window_impl.hpp"

namespace korvalen::platform {
namespace {

Uint32 to_sdl(MessageBoxKind kind) {
    switch (kind) {
    case MessageBoxKind::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxKind::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxKind::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    }
    // Reached by a value outside the enumerators, which is shown as an error.
    return SDL_MESSAGEBOX_ERROR;
}

} // namespace

bool show_simple_message_box(MessageBoxKind kind, const std::string& title,
                             const std::string& message, const Window* parent) {
    // With a null window SDL shows the box without a parent.
    SDL_Window* window = parent != nullptr ? internal::sdl_window(*parent) : nullptr;
    return internal::sdl_ok(
        SDL_ShowSimpleMessageBox(to_sdl(kind), title.c_str(), message.c_str(), window));
}

} // namespace korvalen::platform
