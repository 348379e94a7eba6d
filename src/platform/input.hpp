#pragma once

#include "platform/events.hpp"
#include "platform/keys.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace korvalen::platform {

// Keyboard, mouse and focus state as of the events pumped so far (poll_event, pump_events,
// push_event once pumped). Main thread only.
// Differs from SDL2: the state follows our event queue, so pushed events move it too.

using KeyboardState = std::array<bool, scancode_count>;

const KeyboardState& keyboard_state();
bool is_key_down(Scancode scancode);

// Releases every key: the keys that were down get key-up events, then the state is clear.
void reset_keyboard();

// Shift, Ctrl, Alt and Gui from the keys held; Num, Caps and Scroll lock as last reported.
Keymod mod_state();

// Virtual key of a scancode in the current layout (unshifted).
Keycode keycode_from_scancode(Scancode scancode);

// Controller buttons that stand for keys, in menus, interfaces and cinematics alike.
bool is_controller_button(const Event& event);
// The key event a button event becomes in `window_id`: down or up as the button went, never a
// repeat, no modifiers.
Event key_event_for_button(const Event& button, Scancode scancode, std::uint32_t window_id);

// Which key each button stands for in one place of the program.
struct ButtonKey {
    ControllerButton button;
    Scancode scancode;
};
// The key event a button event becomes under `keys`; none for other events and for buttons the
// table leaves out.
std::optional<Event> key_event_for_button(const Event& event, std::span<const ButtonKey> keys,
                                          std::uint32_t window_id);

struct MouseState {
    std::uint32_t buttons = 0; // see mouse_button_mask()
    float x = 0.0f;
    float y = 0.0f;
};

// Buttons and position (window coordinates) from the mouse events pumped so far.
MouseState mouse_state();
// Buttons and position on the desktop, straight from the system.
MouseState global_mouse_state();
// Buttons, and the motion accumulated since the previous call (which it clears).
MouseState relative_mouse_state();

// Id of the window with keyboard focus, 0 when none has it.
std::uint32_t keyboard_focus();

} // namespace korvalen::platform
