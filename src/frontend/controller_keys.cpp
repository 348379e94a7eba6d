#include "frontend/controller_keys.hpp"

#include "platform/input.hpp"

namespace korvalen {

using platform::ControllerButton;
using platform::EventType;
using platform::Scancode;

bool is_controller_button(const platform::Event& event) {
    return event.type == EventType::ControllerButtonDown ||
           event.type == EventType::ControllerButtonUp;
}

platform::Event key_event_for_button(const platform::Event& button, Scancode scancode,
                                     std::uint32_t window_id) {
    platform::Event key;
    const bool down = button.type == EventType::ControllerButtonDown;
    key.type = down ? EventType::KeyDown : EventType::KeyUp;
    key.timestamp_ns = button.timestamp_ns;
    key.window_id = window_id;
    key.key.scancode = scancode;
    key.key.key = platform::keycode_from_scancode(scancode);
    key.key.down = down;
    return key;
}

std::optional<platform::Event> menu_key_for_button(const platform::Event& event,
                                                   std::uint32_t window_id) {
    if (!is_controller_button(event)) {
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
    return key_event_for_button(event, scancode, window_id);
}

} // namespace korvalen
