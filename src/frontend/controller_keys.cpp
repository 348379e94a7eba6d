#include "frontend/controller_keys.hpp"

#include "platform/input.hpp"

namespace korvalen {

using platform::ControllerButton;
using platform::EventType;
using platform::Scancode;

std::optional<platform::Event> menu_key_for_button(const platform::Event& event,
                                                   std::uint32_t window_id) {
    if (!platform::is_controller_button(event)) {
        return std::nullopt;
    }
    Scancode scancode = Scancode::Unknown;
    switch (event.controller.button) {
    case ControllerButton::DpadUp:
        scancode = Scancode::Up;
        break;
    case ControllerButton::DpadDown:
        scancode = Scancode::Down;
        break;
    case ControllerButton::DpadLeft:
        scancode = Scancode::Left;
        break;
    case ControllerButton::DpadRight:
        scancode = Scancode::Right;
        break;
    case ControllerButton::A:
        scancode = Scancode::Return;
        break;
    case ControllerButton::B:
    case ControllerButton::Start:
        scancode = Scancode::Escape;
        break;
    default:
        return std::nullopt;
    }
    return platform::key_event_for_button(event, scancode, window_id);
}

} // namespace korvalen
