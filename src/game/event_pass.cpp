/*
 * Drains the platform's pending events into one EventOutcome, while what the next step reads is
 * latched in the input controller and the interaction keys. Each event passes through
 * handle_game_event in a fixed order: controller buttons become keys and start again, then come
 * the picture and window keys, the death presentation, quitting, the in-game menu, the map and the
 * screen that is up, the terminals and inventory, and last the input controller and global keys. A
 * stage that takes an event mostly hides it from later ones, but the input controller still sees
 * what a screen or interface consumed. A false result ends the pass.
 */
#include "game/event_pass.hpp"

#include "frontend/controller_keys.hpp"
#include "frontend/controls_config.hpp"
#include "game/map_flow.hpp"
#include "platform/core.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/shot_trace.hpp"
#include "platform/time.hpp"

#include <span>
#include <string_view>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

bool in_window(const EventPass& pass, const platform::Event& event) {
    return event.window_id == pass.window.id();
}

bool is_focus_change(const EventPass& pass, const platform::Event& event) {
    return (event.type == EventType::WindowFocusGained ||
            event.type == EventType::WindowFocusLost) &&
           in_window(pass, event);
}

// Quit concerns the whole program, so it counts without a window check; a close request counts
// only for the game's own window.
bool stops_game(const EventPass& pass, const platform::Event& event) {
    return event.type == EventType::Quit ||
           (event.type == EventType::WindowCloseRequested && in_window(pass, event));
}

// A fresh key press in the game window.
bool is_key_press(const EventPass& pass, const platform::Event& event) {
    return event.type == EventType::KeyDown && !event.key.repeat && in_window(pass, event);
}

void trace_mouse_button(const EventPass& pass, const platform::Event& event) {
    const bool button =
        event.type == EventType::MouseButtonDown || event.type == EventType::MouseButtonUp;
    if (!button || event.button.button != platform::mouse_button_left || !in_window(pass, event)) {
        return;
    }
    const std::uint64_t now = platform::ticks_ns();
    // A missing time stamp, or one later than now, is written as -1: the subtraction is unsigned
    // and would wrap to a huge delay. A stamp of 5,000,000 ns read at 7,500,000 ns gives 2.500.
    const double queued_ms = event.timestamp_ns == 0 || event.timestamp_ns > now
                                 ? -1.0
                                 : static_cast<double>(now - event.timestamp_ns) / 1e6;
    platform::shot_line("input", "down=%d queue_ms=%.3f", event.button.down ? 1 : 0, queued_ms);
}

// The screen that is up sees the event before anything else; true when it consumed it.
bool offer_to_screen(const EventPass& pass, const platform::Event& event) {
    const std::optional<ModalScreen>& screen = pass.session.modal;
    return screen && screen->take_input && screen->take_input(event);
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
        // The result is ignored on purpose here: whether or not the presentation takes the key,
        // the input controller below still gets the event.
        offer_to_screen(pass, event);
    }
    pass.input.handle_event(event, false);
    return true;
}

bool opens_in_game_menu(const EventPass& pass, const platform::Event& event) {
    if (!is_key_press(pass, event)) {
        return false;
    }
    const GameSession& session = pass.session;
    const Scancode key = event.key.scancode;
    // When a screen or interface claims Escape, the press is not a menu request and travels on to
    // the handlers that can act on it.
    const bool escape_taken = (session.modal && session.modal->takes_escape) ||
                              interaction_takes_escape(session.interaction);
    return (key == Scancode::Escape && !escape_taken) ||
           (key == Scancode::P && pass.input.control_scheme() == ControlScheme::Classic &&
            gameplay_active(session));
}

// The terminals' and inventory's keys; the inventory opens only where its pictures loaded.
bool offer_to_interfaces(const EventPass& pass, const platform::Event& event) {
    const GameSession& session = pass.session;
    if (!session.level_file) {
        return false;
    }
    // The inventory also needs the 3D view and a living player. When this is false the key is
    // still offered, so terminals keep working.
    const bool inventory_allowed =
        session.interaction_assets.has_value() && session.view3d && alive(session.player);
    return handle_interaction_key(pass.interaction_keys, session.interaction, inventory_allowed,
                                  event, pass.window.id());
}

// Return in the classic scheme uses a terminal in front rather than firing.
void use_terminal_instead_of_firing(const EventPass& pass) {
    // Checks neither key nor scheme itself, but relies on handle_event having reported a fire
    // press.
    const GameSession& session = pass.session;
    if (!alive(session.player) || !session.camera_valid || session.interaction.open ||
        !session.level_file) {
        return;
    }
    if (find_interactive_wall(session.interactive_walls, session.camera,
                              session.mover.solid_segments())) {
        // The two belong together: the latched use waits for the frame's step, and the shot
        // already registered for the same press is withdrawn. Without the second line one press
        // would do both.
        pass.interaction_keys.latched.use = true;
        pass.input.suppress_fire();
    }
}

// The key a controller button stands for in play; none for buttons without a use there. A uses
// (and confirms in terminals and the inventory); B closes what is open, while in plain play the
// menu stays on Start.
std::optional<platform::Event> game_key_for_button(const EventPass& pass,
                                                   const platform::Event& event) {
    using platform::ControllerButton;
    // B must stay at index 0, because the subspan below drops it by position and not by name.
    static constexpr platform::ButtonKey keys[] = {
        {ControllerButton::B, Scancode::Escape},
        {ControllerButton::A, Scancode::E},
        {ControllerButton::Start, Scancode::Escape},
        {ControllerButton::Y, Scancode::I},
        {ControllerButton::DpadUp, Scancode::Up},
        {ControllerButton::DpadDown, Scancode::Down},
        {ControllerButton::DpadLeft, Scancode::Left},
        {ControllerButton::DpadRight, Scancode::Right},
    };
    const GameSession& session = pass.session;
    // This must match the test in opens_in_game_menu. Were B turned into Escape with nobody to
    // take it, it would open the menu.
    const bool escape_taken = (session.modal && session.modal->takes_escape) ||
                              interaction_takes_escape(session.interaction);
    // Without a screen that takes Escape, B (the table's first entry) stands for nothing.
    const std::span<const platform::ButtonKey> table =
        escape_taken ? std::span(keys) : std::span(keys).subspan(1);
    return platform::key_event_for_button(event, table, pass.window.id());
}

// Alt+Enter, except where the classic scheme runs and fires with those keys.
bool switches_window_mode(const EventPass& pass, const platform::Event& event) {
    return is_key_press(pass, event) &&
           (event.key.scancode == Scancode::Return || event.key.scancode == Scancode::KpEnter) &&
           platform::has_any(event.key.mod, platform::Keymod::Alt) &&
           !(pass.input.control_scheme() == ControlScheme::Classic &&
             gameplay_active(pass.session));
}

void handle_global_keys(const EventPass& pass, const platform::Event& event,
                        EventOutcome& outcome) {
    if (event.key.scancode == Scancode::F) {
        toggle_floor_and_ceiling(pass.settings, pass.settings_path);
        outcome.events.push_back(GameEvent::FloorAndCeilingToggled);
    }
    if (event.key.scancode == Scancode::S &&
        pass.input.control_scheme() == ControlScheme::Classic && gameplay_active(pass.session)) {
        // Flipped rather than set, so two presses within one pass cancel out.
        outcome.mute_toggled = !outcome.mute_toggled;
    }
}

} // namespace

void toggle_window_mode(platform::Window& window, const std::filesystem::path& settings_path) {
    const bool fullscreen = !platform::has_any(window.flags(), platform::WindowFlags::Fullscreen);
    // On failure nothing is saved, so the stored choice still matches the window.
    if (!window.set_fullscreen(fullscreen)) {
        platform::log_warn("Window mode not changed: %s", platform::get_error().c_str());
        return;
    }
    const auto warn = [](std::string_view line) { platform::log_warn(line); };
    const std::filesystem::path file = controls_path(settings_path);
    // The file is read again before saving so that only the full-screen choice changes and the
    // other controls are written back as loaded.
    ControlsConfig controls = load_controls(file, warn);
    controls.fullscreen = fullscreen;
    save_controls(controls, file, warn);
    platform::log("Window mode: %s", fullscreen ? "full screen" : "window");
}

void toggle_floor_and_ceiling(UserSettings& settings, const std::filesystem::path& settings_path) {
    settings.floor_and_ceiling = !settings.floor_and_ceiling;
    save_settings(settings, settings_path, [](std::string_view line) { platform::log_warn(line); });
    platform::log("Floor/ceiling: %s", settings.floor_and_ceiling ? "textured" : "flat colors");
}

bool handle_game_event(const EventPass& pass, const platform::Event& event, EventOutcome& outcome) {
    if (platform::shot_trace().enabled) {
        // Traced before any stage can consume the event, so clicks taken by a screen are logged
        // too.
        trace_mouse_button(pass, event);
    }
    if (platform::is_controller_button(event)) {
        const std::optional<platform::Event> key = game_key_for_button(pass, event);
        // A button with no key is dropped here and the pass goes on; a translated one takes the
        // whole path again as a key.
        return !key || handle_game_event(pass, *key, outcome);
    }
    // Neither reaches the game: no screen, interface or recording hears them.
    if (is_key_press(pass, event) && event.key.scancode == Scancode::F12) {
        outcome.screenshot_requested = true;
        return true;
    }
    if (switches_window_mode(pass, event)) {
        toggle_window_mode(pass.window, pass.settings_path);
        return true;
    }
    const std::optional<ModalScreen>& screen = pass.session.modal;
    // Placed before the menu check, so Escape cannot open the in-game menu while the presentation
    // runs.
    if (screen && screen->kind == ModalKind::DeathPresentation) {
        return handle_during_death(pass, event, outcome);
    }
    // Checked first so that no screen can keep the window from closing.
    if (stops_game(pass, event)) {
        outcome.running = false;
        return false;
    }
    const bool key_press = is_key_press(pass, event);
    // Set before the menu check and before anything consumes the key, and kept once true, so later
    // events cannot clear it.
    outcome.key_pressed = outcome.key_pressed || key_press;
    if (opens_in_game_menu(pass, event)) {
        outcome.menu_requested = true;
        return false;
    }
    bool consumed =
        take_map_event(pass.session, event, pass.window.id()) || offer_to_screen(pass, event);
    const GameSession& session = pass.session;
    if (!consumed) {
        consumed = offer_to_interfaces(pass, event);
    }
    // The screen is asked about again after the handlers ran. If this key just closed it, consumed
    // is still true, so the same press cannot also fire.
    const bool fire_press =
        pass.input.handle_event(event, !consumed && !modal_up(session) && alive(session.player));
    if (fire_press) {
        use_terminal_instead_of_firing(pass);
    }
    if (!consumed && is_focus_change(pass, event)) {
        outcome.events.push_back(GameEvent::FocusChanged);
    }
    // Letters that a screen or terminal took do not act as shortcuts.
    if (!consumed && key_press) {
        handle_global_keys(pass, event, outcome);
    }
    return true;
}

EventOutcome handle_game_events(const EventPass& pass) {
    EventOutcome outcome;
    platform::Event event;
    while (platform::poll_event(event)) {
        if (!handle_game_event(pass, event, outcome)) {
            // Events behind the one that ended the pass stay in the queue for whoever polls next.
            break;
        }
    }
    return outcome;
}

} // namespace korvalen
