#pragma once

#include "platform/controller.hpp"
#include "platform/keys.hpp"

#include <cstdint>
#include <string>

namespace korvalen::platform {

// Event kinds; the numbers keep the usual ordering so that ranges such as KeyDown..KeyUp or
// MouseMotion..MouseWheel can be flushed together.
enum class EventType : std::uint32_t {
    None = 0,
    Quit = 0x100,
    WindowShown = 0x202,
    WindowHidden = 0x203,
    WindowExposed = 0x204,
    WindowMoved = 0x205,
    WindowResized = 0x206,
    WindowPixelSizeChanged = 0x207,
    WindowMinimized = 0x209,
    WindowMaximized = 0x20A,
    WindowRestored = 0x20B,
    WindowMouseEnter = 0x20C,
    WindowMouseLeave = 0x20D,
    WindowFocusGained = 0x20E,
    WindowFocusLost = 0x20F,
    WindowCloseRequested = 0x210,
    WindowDisplayChanged = 0x213,
    KeyDown = 0x300,
    KeyUp = 0x301,
    TextInput = 0x303,
    MouseMotion = 0x400,
    MouseButtonDown = 0x401,
    MouseButtonUp = 0x402,
    MouseWheel = 0x403,
    ControllerAxisMotion = 0x650,
    ControllerButtonDown = 0x651,
    ControllerButtonUp = 0x652,
    ControllerAdded = 0x653,
    ControllerRemoved = 0x654,
    RenderDeviceReset = 0x2001,
};

struct KeyboardEventData {
    Scancode scancode = Scancode::Unknown;
    Keycode key = Keycode::Unknown;
    Keymod mod = Keymod::None;
    bool down = false;
    bool repeat = false;
};

// Positions are in window coordinates until converted with the renderer.
struct MouseButtonEventData {
    std::uint8_t button = 0;
    bool down = false;
    std::uint8_t clicks = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct MouseMotionEventData {
    std::uint32_t state = 0; // buttons held, see mouse_button_mask()
    float x = 0.0f;
    float y = 0.0f;
    float xrel = 0.0f;
    float yrel = 0.0f;
};

struct MouseWheelEventData {
    float x = 0.0f;
    float y = 0.0f;
    bool flipped = false;
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
};

// Resized and PixelSizeChanged: width and height; Moved: x and y; DisplayChanged: display id.
struct WindowEventData {
    std::int32_t data1 = 0;
    std::int32_t data2 = 0;
};

// Controller events name the controller by an id that stays its own until it is unplugged.
// Axis values: sticks -1..1 (right and down positive), triggers 0..1.
struct ControllerEventData {
    std::uint32_t controller = 0;
    ControllerButton button = ControllerButton::A;
    bool down = false;
    ControllerAxis axis = ControllerAxis::LeftX;
    float value = 0.0f;
};

// One event: the common header, then the record that belongs to its type (others stay default).
struct Event {
    EventType type = EventType::None;
    std::uint64_t timestamp_ns = 0; // ticks_ns() base
    std::uint32_t window_id = 0;    // 0 when the event belongs to no window
    KeyboardEventData key;
    MouseButtonEventData button;
    MouseMotionEventData motion;
    MouseWheelEventData wheel;
    WindowEventData window;
    ControllerEventData controller;
    std::string text; // TextInput: UTF-8
};

// Fills `event` with the next event and returns true, or returns false when none is pending.
// Pumps the system first. Main thread only.
bool poll_event(Event& event);

// Moves pending system events into the queue and updates the keyboard, mouse and focus state.
void pump_events();

// Appends an event; a timestamp of 0 means now. Pushed input events act like device input: the
// keyboard, mouse and focus state follow them once they are pumped, which is what lets tests and
// replays drive the input code.
// Differs from SDL2: keyboard state follows pushed key events as well.
// Differs from SDL2: timestamps are nanoseconds; those that pass through SDL2 keep ms precision.
bool push_event(const Event& event);

// Drops queued events whose type lies in [first, last]; the input state is not changed.
void flush_events(EventType first, EventType last);
void flush_event(EventType type);

} // namespace korvalen::platform
