/*
 * Answers questions about keyboard, mouse and focus from the state that the event hub updates as
 * events are queued, and turns controller buttons into key events. The plain getters read that
 * state without pumping or locking, so their answers are as fresh as the last drain. Two functions
 * change it: reset_keyboard sends key-ups through the hub, and relative_mouse_state clears the
 * motion it returns. Only global_mouse_state bypasses the hub and asks SDL2 for the mouse
 * directly.
 */
#include "platform/input.hpp"

#include "platform/event_hub.hpp"
#include "platform/sdl_internal.hpp"
#include "platform/time.hpp"

#include <mutex>

namespace korvalen::platform {
namespace {

struct ModifierKey {
    Scancode scancode;
    Keymod mod;
};

constexpr ModifierKey modifier_keys[] = {
    {Scancode::LeftShift, Keymod::LeftShift}, {Scancode::RightShift, Keymod::RightShift},
    {Scancode::LeftCtrl, Keymod::LeftCtrl},   {Scancode::RightCtrl, Keymod::RightCtrl},
    {Scancode::LeftAlt, Keymod::LeftAlt},     {Scancode::RightAlt, Keymod::RightAlt},
    {Scancode::LeftGui, Keymod::LeftGui},     {Scancode::RightGui, Keymod::RightGui},
};

// Derives modifiers from the key table, so left and right keys count separately: with both Shift
// keys down, releasing one leaves the other's bit set.
Keymod held_modifiers(const internal::InputState& input) {
    Keymod mods = Keymod::None;
    for (const ModifierKey& key : modifier_keys) {
        if (input.keys[static_cast<std::size_t>(key.scancode)]) {
            mods |= key.mod;
        }
    }
    return mods;
}

} // namespace

// Returns the live table, not a snapshot: its entries change as later events are queued.
const KeyboardState& keyboard_state() {
    return internal::hub().input.keys;
}

bool is_key_down(Scancode scancode) {
    const auto index = static_cast<std::size_t>(scancode);
    // The range check comes first, so a scancode past the table reads as not down.
    return index < scancode_count && internal::hub().input.keys[index];
}

void reset_keyboard() {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        // SDL2 queues key-ups for the keys it saw go down; they clear those keys on the way in.
        SDL_ResetKeyboard();
        internal::drain_system_queue();
    }
    // The key-ups below carry the current lock bits because enqueue() stores each key event's lock
    // bits back into the state; an empty mod would switch Caps and Num off there.
    const Keymod mods = events.input.lock_mods;
    // Handles keys still down after SDL2's own key-ups, or all held keys when SDL2's events are
    // not running. Each enqueue() clears its key as it queues the event.
    for (std::size_t index = 0; index < events.input.keys.size(); ++index) {
        if (!events.input.keys[index]) {
            continue;
        }
        Event event;
        event.type = EventType::KeyUp;
        event.timestamp_ns = ticks_ns();
        event.window_id = events.input.focus_window;
        event.key.scancode = static_cast<Scancode>(index);
        event.key.key = keycode_from_scancode(event.key.scancode);
        event.key.mod = mods;
        events.enqueue(std::move(event));
    }
}

Keymod mod_state() {
    const internal::InputState& input = internal::hub().input;
    return held_modifiers(input) | input.lock_mods;
}

Keycode keycode_from_scancode(Scancode scancode) {
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    return static_cast<Keycode>(static_cast<std::uint32_t>(key));
}

bool is_controller_button(const Event& event) {
    return event.type == EventType::ControllerButtonDown ||
           event.type == EventType::ControllerButtonUp;
}

Event key_event_for_button(const Event& button, Scancode scancode, std::uint32_t window_id) {
    Event key;
    const bool down = button.type == EventType::ControllerButtonDown;
    key.type = down ? EventType::KeyDown : EventType::KeyUp;
    key.timestamp_ns = button.timestamp_ns;
    key.window_id = window_id;
    key.key.scancode = scancode;
    key.key.key = keycode_from_scancode(scancode);
    key.key.down = down;
    return key;
}

std::optional<Event> key_event_for_button(const Event& event, std::span<const ButtonKey> keys,
                                          std::uint32_t window_id) {
    // The button field defaults to A, so without this check an unrelated event would match a table
    // entry for A.
    if (!is_controller_button(event)) {
        return std::nullopt;
    }
    // The first matching entry wins if a button is listed twice.
    for (const ButtonKey& entry : keys) {
        if (entry.button == event.controller.button) {
            return key_event_for_button(event, entry.scancode, window_id);
        }
    }
    return std::nullopt;
}

MouseState mouse_state() {
    const internal::InputState& input = internal::hub().input;
    return {input.mouse_buttons, input.mouse.x, input.mouse.y};
}

MouseState global_mouse_state() {
    int x = 0;
    int y = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&x, &y);
    return {buttons, static_cast<float>(x), static_cast<float>(y)};
}

MouseState relative_mouse_state() {
    internal::EventHub& events = internal::hub();
    const std::lock_guard lock(events.mutex);
    // x and y carry the summed motion here, not a position: moves of +3 and -1 since the last call
    // give 2. Reading and clearing under one lock keeps motion from being lost between the two.
    const MouseState state{events.input.mouse_buttons, events.input.relative.x,
                           events.input.relative.y};
    events.input.relative = {};
    return state;
}

std::uint32_t keyboard_focus() {
    return internal::hub().input.focus_window;
}

} // namespace korvalen::platform
