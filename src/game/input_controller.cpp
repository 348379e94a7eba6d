#include "game/input_controller.hpp"

#include "platform/input.hpp"

#include <algorithm>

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

bool fire_button_down_now(std::uint8_t button) {
    const std::uint32_t mask = platform::mouse_button_mask(button);
    return (platform::mouse_state().buttons & mask) != 0 ||
           (platform::global_mouse_state().buttons & mask) != 0;
}

} // namespace

InputController::InputController(platform::Window& window) : window_(window) {
    set_controls(controls_);
}

void InputController::set_controls(const ControlsConfig& controls) {
    controls_ = controls;
    modern_.tracked.clear();
    for (const std::vector<Scancode>& keys : controls_.keys) {
        modern_.tracked.insert(modern_.tracked.end(), keys.begin(), keys.end());
    }
    modern_.suppressed.fill(false);
    reset_input();
}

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
    modern_.resync = true;
}

void InputController::reset_input() {
    reset_modern();
    reset_classic();
}

void InputController::reset_modern() {
    modern_.resync = true;
    modern_.active = false;
    modern_.button_pressed = false;
}

void InputController::reset_classic() {
    classic_keys_.fill(false);
    classic_fire_pressed_ = false;
    classic_fire_suppressed_ = false;
}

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
            modern_.button_pressed = true;
        }
        modern_.button_held = true;
        break;
    case EventType::MouseButtonUp:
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

FireInput InputController::read_fire() {
    FireInput fire;
    if (classic_) {
        if (classic_active_) {
            fire.held = !classic_fire_suppressed_ && classic_fire_down();
            fire.pressed = classic_fire_pressed_;
        }
        classic_fire_pressed_ = false;
        return fire;
    }
    fire.held = modern_.active && modern_.button_held && !modern_.button_suppressed;
    fire.pressed = modern_.active && !modern_.button_suppressed && modern_.button_pressed;
    modern_.button_pressed = false;
    return fire;
}

void InputController::suppress_fire() {
    classic_fire_pressed_ = false;
    classic_fire_suppressed_ = true;
}

bool InputController::update(bool has_camera, bool gameplay) {
    moves_ = false;
    if (classic_) {
        update_classic(has_camera, gameplay);
        moves_ = classic_active_;
        return true;
    }
    if (!update_modern(has_camera, gameplay)) {
        return false;
    }
    // The modern scheme walks the camera every frame, standing still while nothing is captured.
    moves_ = has_camera;
    return true;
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
        platform::relative_mouse_state();
        return true;
    }
    modern_.active = true;
    read_modern_keys();
    return true;
}

// Switches the capture; the frame that does it reads no input.
bool InputController::recapture(bool wanted) {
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
    for (const Scancode scancode : modern_.tracked) {
        if (!platform::is_key_down(scancode)) {
            modern_.suppressed[index_of(scancode)] = false;
        }
    }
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
    return classic_key(Scancode::Return) ||
           (classic_key(Scancode::LeftCtrl) && classic_key(Scancode::Up));
}

} // namespace korvalen
