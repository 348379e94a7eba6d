#include "game/event_pass.hpp"

#include "platform/log.hpp"
#include "platform/time.hpp"
#include "render/shot_trace.hpp"

#include <string_view>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

EventPassStatus status_of(const EventPass& pass) {
    return pass.hooks.status ? pass.hooks.status() : EventPassStatus{};
}

bool in_window(const EventPass& pass, const platform::Event& event) {
    return event.window_id == pass.window.id();
}

bool stops_game(const EventPass& pass, const platform::Event& event) {
    return event.type == EventType::Quit ||
           (event.type == EventType::WindowCloseRequested && in_window(pass, event));
}

// A fresh key press in the game window.
bool is_key_press(const EventPass& pass, const platform::Event& event) {
    return event.type == EventType::KeyDown && !event.key.repeat && in_window(pass, event);
}

bool is_focus_change(const EventPass& pass, const platform::Event& event) {
    return (event.type == EventType::WindowFocusGained ||
            event.type == EventType::WindowFocusLost) &&
           in_window(pass, event);
}

void trace_mouse_button(const EventPass& pass, const platform::Event& event) {
    const bool button =
        event.type == EventType::MouseButtonDown || event.type == EventType::MouseButtonUp;
    if (!button || event.button.button != platform::mouse_button_left || !in_window(pass, event)) {
        return;
    }
    const std::uint64_t now = platform::ticks_ns();
    const double queued_ms = event.timestamp_ns == 0 || event.timestamp_ns > now
                                 ? -1.0
                                 : static_cast<double>(now - event.timestamp_ns) / 1e6;
    shot_line("input", "down=%d queue_ms=%.3f", event.button.down ? 1 : 0, queued_ms);
}

// While the death presentation runs, only quitting and key presses matter.
bool handle_during_death(const EventPass& pass, const platform::Event& event,
                         EventOutcome& outcome) {
    if (stops_game(pass, event)) {
        outcome.running = false;
        return false;
    }
    if (is_key_press(pass, event)) {
        outcome.key_pressed = true;
        if (pass.hooks.death_key) {
            pass.hooks.death_key(event);
        }
    }
    pass.input.handle_event(event, false);
    return true;
}

bool opens_in_game_menu(const EventPass& pass, const platform::Event& event) {
    if (!is_key_press(pass, event) || !pass.hooks.in_game_menu) {
        return false;
    }
    const EventPassStatus status = status_of(pass);
    const Scancode key = event.key.scancode;
    return (key == Scancode::Escape && !status.escape_taken) ||
           (key == Scancode::P && pass.input.control_scheme() == ControlScheme::Classic &&
            status.playing);
}

// The interfaces' turn; true when one of them consumed the event.
bool offer_to_interfaces(const EventPass& pass, const platform::Event& event,
                         bool& consumed_by_map) {
    const MapEventResult map = pass.hooks.map ? pass.hooks.map(event) : MapEventResult{};
    consumed_by_map = map.consumed;
    if (map.consumed) {
        return true;
    }
    const bool consumed = pass.hooks.interfaces && pass.hooks.interfaces(event);
    if (map.changed) {
        if (pass.hooks.reset_interfaces) {
            pass.hooks.reset_interfaces();
        }
        pass.input.reset_input();
    }
    return consumed;
}

void offer_to_input(const EventPass& pass, const platform::Event& event, bool consumed) {
    const EventPassStatus status = status_of(pass);
    const bool fired = pass.input.handle_event(event, !consumed && status.gameplay_keys);
    // Return in front of a terminal uses it instead of firing.
    if (fired && status.can_use && pass.hooks.use_terminal && pass.hooks.use_terminal()) {
        pass.input.suppress_fire();
    }
}

void handle_global_keys(const EventPass& pass, const platform::Event& event) {
    if (event.key.scancode == Scancode::F) {
        toggle_floor_and_ceiling(pass.settings, pass.settings_path);
    } else if (event.key.scancode == Scancode::S &&
               pass.input.control_scheme() == ControlScheme::Classic && status_of(pass).playing &&
               pass.hooks.toggle_sound) {
        pass.hooks.toggle_sound();
    }
}

} // namespace

void toggle_floor_and_ceiling(UserSettings& settings, const std::filesystem::path& settings_path) {
    settings.floor_and_ceiling = !settings.floor_and_ceiling;
    save_settings(settings, settings_path, [](std::string_view line) { platform::log_warn(line); });
    platform::log("Floor/ceiling: %s", settings.floor_and_ceiling ? "textured" : "flat colors");
}

bool handle_game_event(const EventPass& pass, const platform::Event& event, EventOutcome& outcome) {
    if (event.type == EventType::RenderDeviceReset && in_window(pass, event) &&
        pass.hooks.render_device_reset) {
        pass.hooks.render_device_reset();
    }
    if (shot_trace().enabled) {
        trace_mouse_button(pass, event);
    }
    if (status_of(pass).death_presentation) {
        return handle_during_death(pass, event, outcome);
    }
    // Checked first so that no interface can keep the window from closing.
    if (stops_game(pass, event)) {
        outcome.running = false;
        return false;
    }
    const bool key_press = is_key_press(pass, event);
    outcome.key_pressed = outcome.key_pressed || key_press;
    if (opens_in_game_menu(pass, event)) {
        pass.hooks.in_game_menu(outcome);
        return false;
    }
    bool consumed_by_map = false;
    const bool consumed = offer_to_interfaces(pass, event, consumed_by_map);
    if (consumed_by_map) {
        return true;
    }
    offer_to_input(pass, event, consumed);
    if (consumed) {
        return true;
    }
    if (is_focus_change(pass, event) && pass.hooks.focus_changed) {
        pass.hooks.focus_changed();
    }
    if (key_press) {
        handle_global_keys(pass, event);
    }
    return true;
}

EventOutcome handle_game_events(const EventPass& pass) {
    EventOutcome outcome;
    platform::Event event;
    while (platform::poll_event(event)) {
        if (!handle_game_event(pass, event, outcome)) {
            break;
        }
    }
    return outcome;
}

} // namespace korvalen
