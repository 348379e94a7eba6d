/*
 * Translates a controller button event into the key event that menus understand, by handing a
 * fixed table to the platform layer's lookup.
 */
#include "frontend/controller_keys.hpp"

#include "platform/input.hpp"

namespace korvalen {

using platform::ControllerButton;
using platform::Scancode;

std::optional<platform::Event> menu_key_for_button(const platform::Event& event,
                                                   std::uint32_t window_id) {
    // B and Start share Escape, so a menu cannot tell them apart by the key.
    static constexpr platform::ButtonKey keys[] = {
        {ControllerButton::DpadUp, Scancode::Up},
        {ControllerButton::DpadDown, Scancode::Down},
        {ControllerButton::DpadLeft, Scancode::Left},
        {ControllerButton::DpadRight, Scancode::Right},
        {ControllerButton::A, Scancode::Return},
        {ControllerButton::B, Scancode::Escape},
        {ControllerButton::Start, Scancode::Escape},
    };
    return platform::key_event_for_button(event, keys, window_id);
}

} // namespace korvalen
