/*
 * Translates platform events into what the cinematic loops act on. Controller buttons become key
 * events as they are polled, so the skip test has no controller case of its own.
 */
#include "cinematics/cinematic_input.hpp"

#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/keys.hpp"

namespace korvalen {

void reset_keyboard_input() {
    platform::reset_keyboard();
    // Flushed after the reset, so key releases the reset may queue are dropped too.
    platform::flush_events(platform::EventType::KeyDown, platform::EventType::KeyUp);
}

bool is_skip_key(const platform::Event& event, std::uint32_t window_id) {
    using platform::Scancode;
    // Ignoring repeats keeps a key held since before the cinematic from skipping it.
    return event.type == platform::EventType::KeyDown && event.window_id == window_id &&
           !event.key.repeat &&
           (event.key.scancode == Scancode::Space || event.key.scancode == Scancode::E);
}

std::optional<platform::Event> cinematic_key_for_button(const platform::Event& event,
                                                        std::uint32_t window_id) {
    using platform::ControllerButton;
    using platform::Scancode;
    // A becomes Space and so can skip; Escape is not a skip key, so B and Start reach a scene only
    // if it accepts Escape.
    static constexpr platform::ButtonKey keys[] = {
        {ControllerButton::A, Scancode::Space},
        {ControllerButton::B, Scancode::Escape},
        {ControllerButton::Start, Scancode::Escape},
        {ControllerButton::DpadUp, Scancode::Up},
        {ControllerButton::DpadDown, Scancode::Down},
        {ControllerButton::DpadLeft, Scancode::Left},
        {ControllerButton::DpadRight, Scancode::Right},
    };
    return platform::key_event_for_button(event, keys, window_id);
}

bool poll_cinematic_event(platform::Event& event, std::uint32_t window_id) {
    if (!platform::poll_event(event)) {
        return false;
    }
    if (const std::optional<platform::Event> key = cinematic_key_for_button(event, window_id)) {
        // Replaces the button event, so callers see the key alone.
        event = *key;
    }
    return true;
}

WindowEventEffect window_event_effect(const platform::Event& event, std::uint32_t window_id) {
    using platform::EventType;
    // Checked before the window test because a quit concerns the whole program, not one window.
    if (event.type == EventType::Quit) {
        return WindowEventEffect::Quit;
    }
    if (event.window_id != window_id) {
        return WindowEventEffect::None;
    }
    switch (event.type) {
    case EventType::WindowCloseRequested:
        return WindowEventEffect::Quit;
    case EventType::WindowFocusLost:
        return WindowEventEffect::FocusLost;
    case EventType::WindowFocusGained:
        return WindowEventEffect::FocusGained;
    default:
        return WindowEventEffect::None;
    }
}

} // namespace korvalen
