/*
 * Turns window events and polled device state into one movement intent and one fire reading a
 * frame, under a modern mouse scheme or a classic keyboard one. Events go through handle_event as
 * they arrive and latch presses; update then rebuilds the intent and adds the controller on top,
 * after which movement and read_fire hand out the results. Both schemes share the controller
 * state. Whenever input is reset or captured again, whatever is already held down is ignored or
 * suppressed until it is released, so a press meant for a menu does not act in play.
 */
#include "game/input_controller.hpp"

#include "platform/input.hpp"
#include "platform/time.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen {
namespace {

using platform::Scancode;

std::size_t index_of(Scancode scancode) {
    return static_cast<std::size_t>(scancode);
}

bool is_focus_event(const platform::Event& event) {
    return event.type == platform::EventType::WindowFocusGained ||
           event.type == platform::EventType::WindowFocusLost;
}

// The right trigger fires past half its travel.
constexpr float trigger_threshold = 0.5f;
// Full right stick turns like this much mouse motion a second (before the sensitivity).
constexpr double stick_turn_pixels_per_second = 800.0;
// A longer gap between frames (a stall, a menu) turns no further.
constexpr double longest_stick_step = 0.1;

// The stick's travel beyond the dead zone, stretched back to the full range.
double beyond_dead_zone(double value, double dead_zone) {
    // With a dead zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 and gets its sign back: -0.5.
    // The cap keeps the result within -1 to 1, and the early return keeps a dead zone of 1 from
    // dividing by zero.
    const double size = std::min(std::fabs(value), 1.0);
    if (size <= dead_zone) {
        return 0.0;
    }
    return std::copysign((size - dead_zone) / (1.0 - dead_zone), value);
}

struct Stick {
    double x = 0.0;
    double y = 0.0;
};

// Round, so that the dead zone does not pull a diagonal towards the axes.
Stick shape_stick(double x, double y, double dead_zone) {
    const double size = std::hypot(x, y);
    if (size <= dead_zone) {
        return {};
    }
    // Both axes share one scale, so the direction is kept: (0.3, 0.4) has size 0.5, which a dead
    // zone of 0.2 turns into 0.375, a scale of 0.75 and the result (0.225, 0.3).
    const double scale = beyond_dead_zone(size, dead_zone) / size;
    return {x * scale, y * scale};
}

// Asks the global mouse state as well, so a button that the window's own state does not show as
// down is still noticed.
bool fire_button_down_now(std::uint8_t button) {
    const std::uint32_t mask = platform::mouse_button_mask(button);
    return (platform::mouse_state().buttons & mask) != 0 ||
           (platform::global_mouse_state().buttons & mask) != 0;
}

} // namespace

// Applying the default controls here fills the tracked keys and requests a resync, so the first
// modern update goes through recapture.
InputController::InputController(platform::Window& window)
    : window_(window), clock_ns_(platform::ticks_ns) {
    set_controls(controls_);
}

// The last update is stamped anew from the new clock, since a time from the old one could not be
// subtracted from it.
void InputController::set_clock(std::function<std::uint64_t()> clock_ns) {
    clock_ns_ = std::move(clock_ns);
    pad_.last_update_ns = clock_ns_();
}

void InputController::set_controls(const ControlsConfig& controls) {
    controls_ = controls;
    modern_.tracked.clear();
    for (const std::vector<Scancode>& keys : controls_.keys) {
        modern_.tracked.insert(modern_.tracked.end(), keys.begin(), keys.end());
    }
    // The marks belong to the old bindings; the resync that follows makes recapture mark the newly
    // tracked keys that are down.
    modern_.suppressed.fill(false);
    reset_input();
}

// The classic scheme does not use the captured mouse, so it is let go here. If the window refuses,
// `relative` stays true and still matches the window.
void InputController::set_control_scheme(ControlScheme scheme) {
    if (scheme == ControlScheme::Classic && modern_.relative &&
        window_.set_relative_mouse_mode(false)) {
        modern_.relative = false;
    }
    classic_ = scheme == ControlScheme::Classic;
    reset_input();
}

ControlScheme InputController::control_scheme() const {
    return classic_ ? ControlScheme::Classic : ControlScheme::Modern;
}

void InputController::release_mouse() {
    if (modern_.relative && window_.set_relative_mouse_mode(false)) {
        modern_.relative = false;
    }
    // Set even if the release failed or nothing was captured, so the next modern update settles
    // the capture afresh.
    modern_.resync = true;
}

void InputController::reset_input() {
    reset_modern();
    reset_classic();
}

// `button_held` and `button_suppressed` are left alone: a button still down must stay known until
// its release arrives.
void InputController::reset_modern() {
    pad_.resync = true;
    pad_.fire_pressed = false;
    modern_.resync = true;
    modern_.active = false;
    modern_.button_pressed = false;
}

void InputController::reset_classic() {
    pad_.resync = true;
    pad_.fire_pressed = false;
    // Key repeats are ignored, so a key held through this reset counts again only after being let
    // go and pressed anew.
    classic_keys_.fill(false);
    classic_fire_pressed_ = false;
    classic_fire_suppressed_ = false;
}

// True only when a key event newly completes the classic fire keys; modern presses are reported
// through read_fire alone.
bool InputController::handle_event(const platform::Event& event, bool gameplay_keys) {
    if (classic_) {
        return handle_classic_event(event, gameplay_keys);
    }
    handle_modern_event(event, gameplay_keys);
    return false;
}

void InputController::handle_modern_event(const platform::Event& event, bool gameplay_keys) {
    using platform::EventType;
    const bool in_window = event.window_id == window_.id();
    switch (event.type) {
    case EventType::MouseButtonDown:
        if (event.button.button != modern_.fire_button || !in_window) {
            break;
        }
        // A click that (re)starts the capture, or lands on a menu or interface, never fires.
        if (!gameplay_keys || !modern_.relative || modern_.resync) {
            modern_.button_suppressed = true;
        } else if (!modern_.button_held && !modern_.button_suppressed) {
            // Latched until read_fire, so a click pressed and released between two frames still
            // fires.
            modern_.button_pressed = true;
        }
        modern_.button_held = true;
        break;
    case EventType::MouseButtonUp:
        // The window is not checked here, unlike for the press: a release elsewhere must not leave
        // the button held.
        if (event.button.button == modern_.fire_button) {
            modern_.button_held = false;
            modern_.button_suppressed = false;
        }
        break;
    case EventType::KeyUp:
        if (in_window && index_of(event.key.scancode) < platform::scancode_count) {
            modern_.suppressed[index_of(event.key.scancode)] = false;
        }
        break;
    case EventType::WindowFocusGained:
    case EventType::WindowFocusLost:
        if (in_window) {
            reset_modern();
        }
        break;
    default:
        break;
    }
}

bool InputController::handle_classic_event(const platform::Event& event, bool gameplay_keys) {
    using platform::EventType;
    if (event.window_id != window_.id()) {
        return false;
    }
    if (is_focus_event(event)) {
        reset_input();
        return false;
    }
    const bool key_event = event.type == EventType::KeyDown || event.type == EventType::KeyUp;
    const std::size_t index = index_of(event.key.scancode);
    if (!key_event || event.key.repeat || index < 1 || index >= platform::scancode_count) {
        return false;
    }
    // Comparing fire before and after the event finds the moment it starts. With Up held, LeftCtrl
    // completes it; with Return already held, adding LeftCtrl and Up is no second press. Releases
    // are taken even outside play, so no key stays stuck down.
    const bool fire_before = classic_fire_down();
    if (event.type == EventType::KeyUp) {
        classic_keys_[index] = false;
    } else if (gameplay_keys && classic_active_) {
        classic_keys_[index] = true;
    }
    const bool fire_now = classic_fire_down();
    if (!fire_now) {
        classic_fire_suppressed_ = false;
    }
    if (fire_now && !fire_before) {
        classic_fire_pressed_ = true;
        return true;
    }
    return false;
}

// Reading consumes the latched presses, so a second call in the same frame reports no press. A
// classic press made while inactive is discarded, not kept for later.
FireInput InputController::read_fire() {
    FireInput fire;
    if (classic_) {
        if (classic_active_) {
            fire.held = !classic_fire_suppressed_ && classic_fire_down();
            fire.pressed = classic_fire_pressed_;
        }
        classic_fire_pressed_ = false;
    } else {
        fire.held = modern_.active && modern_.button_held && !modern_.button_suppressed;
        fire.pressed = modern_.active && !modern_.button_suppressed && modern_.button_pressed;
        modern_.button_pressed = false;
    }
    fire.held = fire.held || (pad_.fire_held && !pad_.fire_suppressed);
    fire.pressed = fire.pressed || pad_.fire_pressed;
    pad_.fire_pressed = false;
    return fire;
}

// Drops a waiting classic press and mutes held fire until no fire combination is down any more.
void InputController::suppress_fire() {
    classic_fire_pressed_ = false;
    classic_fire_suppressed_ = true;
}

// The scheme goes first because it starts the intent from zero, and the controller then adds to
// it. False means the mouse capture could not be switched; movement then returns nothing.
bool InputController::update(bool has_camera, bool gameplay) {
    moves_ = false;
    if (classic_) {
        update_classic(has_camera, gameplay);
        moves_ = classic_active_;
        update_controller(classic_active_);
        return true;
    }
    if (!update_modern(has_camera, gameplay)) {
        return false;
    }
    // The modern scheme walks the camera every frame, standing still while nothing is captured.
    moves_ = has_camera;
    update_controller(modern_.active);
    return true;
}

// Adds the controller to this frame's intent. With none connected every axis rests, so the
// intent and fire stay exactly what the keyboard and mouse made.
void InputController::update_controller(bool active) {
    const std::uint64_t now = clock_ns_();
    // The inner min makes a clock that has stepped back count as no time instead of wrapping round
    // to a huge unsigned difference.
    const double seconds = std::min(
        static_cast<double>(now - std::min(now, pad_.last_update_ns)) / 1e9, longest_stick_step);
    pad_.last_update_ns = now;
    if (!active) {
        pad_.resync = true;
        pad_.fire_held = false;
        pad_.fire_pressed = false;
        return;
    }
    using platform::ControllerAxis;
    const platform::ControllerState state = platform::controller_state();
    const bool trigger = state.axis(ControllerAxis::RightTrigger) > trigger_threshold;
    // A trigger already down when play resumes is muted until it is let go.
    if (pad_.resync) {
        pad_.fire_suppressed = trigger;
        pad_.fire_held = trigger;
        pad_.resync = false;
    }
    if (!trigger) {
        pad_.fire_suppressed = false;
    }
    if (trigger && !pad_.fire_held && !pad_.fire_suppressed) {
        pad_.fire_pressed = true;
    }
    pad_.fire_held = trigger;

    const double dead_zone = controls_.controller_dead_zone;
    const Stick left = shape_stick(state.axis(ControllerAxis::LeftX),
                                   state.axis(ControllerAxis::LeftY), dead_zone);
    // Pushing the stick forward gives a negative y, hence the minus. The clamp keeps keys and
    // stick together from exceeding full speed: 1.0 plus 0.5 stays 1.0.
    intent_.forward = std::clamp(intent_.forward - left.y, -1.0, 1.0);
    intent_.strafe = std::clamp(intent_.strafe + left.x, -1.0, 1.0);
    // As mouse motion, so that a recording keeps the turn the player saw at any frame rate.
    const double turn = beyond_dead_zone(state.axis(ControllerAxis::RightX), dead_zone);
    // Full stick at sensitivity 1 over a 16 ms frame adds 800 * 0.016 = 12.8 pixels.
    intent_.mouse_dx +=
        turn * stick_turn_pixels_per_second * controls_.controller_sensitivity * seconds;
    intent_.run = intent_.run || state.button(platform::ControllerButton::LeftStick);
}

std::optional<MovementIntent> InputController::movement() const {
    return moves_ ? std::optional(intent_) : std::nullopt;
}

bool InputController::update_modern(bool has_camera, bool gameplay) {
    const bool wanted = has_camera && gameplay && window_.has_keyboard_focus();
    intent_ = {};
    if (wanted != modern_.relative || modern_.resync) {
        return recapture(wanted);
    }
    if (!wanted) {
        modern_.active = false;
        modern_.button_pressed = false;
        // Read and thrown away, so motion gathered while the mouse is free does not turn the view
        // once it is captured.
        platform::relative_mouse_state();
        return true;
    }
    modern_.active = true;
    read_modern_keys();
    return true;
}

// Switches the capture; the frame that does it reads no input.
bool InputController::recapture(bool wanted) {
    // On failure nothing has been changed yet, so the next update tries the switch again.
    if (!window_.set_relative_mouse_mode(wanted)) {
        return false;
    }
    modern_.relative = wanted;
    if (fire_button_down_now(modern_.fire_button)) {
        // The click that focused the window is still down: it must not fire.
        modern_.button_held = true;
        modern_.button_suppressed = true;
    }
    for (const Scancode scancode : modern_.tracked) {
        // Keys held at the moment of capture stay muted until released; giving up the capture
        // clears the marks.
        modern_.suppressed[index_of(scancode)] = wanted && platform::is_key_down(scancode);
    }
    modern_.resync = false;
    modern_.active = false;
    modern_.button_pressed = false;
    platform::relative_mouse_state();
    return true;
}

void InputController::read_modern_keys() {
    const platform::MouseState motion = platform::relative_mouse_state();
    platform::pump_events();
    // Polling lifts the mute too, in case the KeyUp event never came through handle_event.
    for (const Scancode scancode : modern_.tracked) {
        if (!platform::is_key_down(scancode)) {
            modern_.suppressed[index_of(scancode)] = false;
        }
    }
    // Opposite actions held together cancel out to 0.
    const auto axis = [this](GameAction plus, GameAction minus) {
        return (modern_action(plus) ? 1.0 : 0.0) - (modern_action(minus) ? 1.0 : 0.0);
    };
    intent_.forward = axis(GameAction::Forward, GameAction::Back);
    intent_.strafe = axis(GameAction::StrafeRight, GameAction::StrafeLeft);
    intent_.turn = axis(GameAction::TurnLeft, GameAction::TurnRight);
    // Scaled here, so a recording holds the turn the player saw.
    intent_.mouse_dx = motion.x * controls_.mouse_sensitivity_x;
    intent_.run = modern_action(GameAction::Run);
    intent_.crouch = modern_action(GameAction::Crouch);
}

bool InputController::modern_action(GameAction action) const {
    const std::vector<Scancode>& keys = controls_.keys_of(action);
    return std::any_of(keys.begin(), keys.end(), [this](Scancode key) { return modern_key(key); });
}

bool InputController::modern_key(Scancode scancode) const {
    return modern_.active && platform::is_key_down(scancode) &&
           !modern_.suppressed[index_of(scancode)];
}

void InputController::update_classic(bool has_camera, bool gameplay) {
    intent_ = {};
    // Runs on every inactive frame, so keys pressed for a menu or before focus returned are not
    // carried into play.
    if (!has_camera || !gameplay || !window_.has_keyboard_focus()) {
        reset_modern();
        reset_classic();
        classic_active_ = false;
        return;
    }
    classic_active_ = true;
    // Down wins over Up and Right over Left, as the original read its keys.
    intent_.forward = classic_key(Scancode::Down) ? -1.0 : (classic_key(Scancode::Up) ? 1.0 : 0.0);
    intent_.turn = classic_key(Scancode::Right) ? -1.0 : (classic_key(Scancode::Left) ? 1.0 : 0.0);
    intent_.run = classic_key(Scancode::LeftAlt);
    intent_.crouch = classic_key(Scancode::Space);
}

bool InputController::classic_key(Scancode scancode) const {
    return classic_keys_[index_of(scancode)];
}

bool InputController::classic_fire_down() const {
    // Up also walks forward, so firing with LeftCtrl and Up moves the player unless Down is held.
    return classic_key(Scancode::Return) ||
           (classic_key(Scancode::LeftCtrl) && classic_key(Scancode::Up));
}

} // namespace korvalen
