#include "cinematics/cinematic_input.hpp"

#include "platform/input.hpp"
#include "platform/keys.hpp"

namespace korvalen {

void reset_keyboard_input() {
    platform::reset_keyboard();
    platform::flush_events(platform::EventType::KeyDown, platform::EventType::KeyUp);
}

bool is_skip_key(const platform::Event& event, std::uint32_t window_id) {
    using platform::Scancode;
    return event.type == platform::EventType::KeyDown && event.window_id == window_id &&
           !event.key.repeat &&
           (event.key.scancode == Scancode::Space || event.key.scancode == Scancode::E);
}

WindowEventEffect window_event_effect(const platform::Event& event, std::uint32_t window_id) {
    using platform::EventType;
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
