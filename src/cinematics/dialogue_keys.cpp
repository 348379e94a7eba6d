/*
 * Turns window and keyboard events into answers for a two-choice screen. A fresh press comes back
 * at once from dialogue_key_event, while the held table it fills lets held_direction and
 * confirm_held be asked between events. They share one DialogueKeys, whose guard decides whether a
 * confirm key counts.
 */
#include "cinematics/dialogue_keys.hpp"

namespace korvalen {
namespace {

using platform::Scancode;

bool is_confirm_key(Scancode scancode) {
    return scancode == Scancode::Space || scancode == Scancode::E;
}

int direction_of(Scancode scancode) {
    if (scancode == Scancode::Up || scancode == Scancode::W) {
        return 1;
    }
    if (scancode == Scancode::Down || scancode == Scancode::S) {
        return -1;
    }
    return 0;
}

bool is_held(const DialogueKeys& keys, Scancode scancode) {
    const auto index = static_cast<std::size_t>(scancode);
    return index < keys.held.size() && keys.held[index];
}

} // namespace

DialogueKeys dialogue_keys_start(bool focused, bool confirm_key_held) {
    DialogueKeys keys;
    keys.focused = focused;
    // The held table starts empty, so the guard alone remembers a confirm key that was already
    // down.
    keys.guard = confirm_key_held;
    return keys;
}

DialogueKeyEvent dialogue_key_event(DialogueKeys& keys, const platform::Event& event,
                                    std::uint32_t window_id) {
    using platform::EventType;
    DialogueKeyEvent effect;
    if (event.window_id != window_id) {
        return effect;
    }
    const auto index = static_cast<std::size_t>(event.key.scancode);
    switch (event.type) {
    case EventType::WindowFocusLost:
        // The keys released while away never reach us: forget them all.
        keys.focused = false;
        // Set without looking at the table: after the focus returns, a first press of Space does
        // not confirm, its release lifts the guard, and the second press answers.
        keys.guard = true;
        keys.held.fill(false);
        break;
    case EventType::WindowFocusGained:
        keys.focused = true;
        break;
    case EventType::KeyUp:
        if (index < keys.held.size()) {
            keys.held[index] = false;
        }
        if (is_confirm_key(event.key.scancode)) {
            keys.guard = false;
        }
        break;
    case EventType::KeyDown:
        if (index < keys.held.size()) {
            keys.held[index] = true;
        }
        // The table is updated before this test, so a repeat or an unfocused press still marks its
        // key as held.
        if (event.key.repeat || !keys.focused) {
            break;
        }
        effect.direction = direction_of(event.key.scancode);
        effect.confirm = is_confirm_key(event.key.scancode) && !keys.guard;
        break;
    default:
        break;
    }
    return effect;
}

int held_direction(const DialogueKeys& keys) {
    if (is_held(keys, Scancode::Up) || is_held(keys, Scancode::W)) {
        return 1;
    }
    if (is_held(keys, Scancode::Down) || is_held(keys, Scancode::S)) {
        return -1;
    }
    return 0;
}

// The guard outranks the table: a repeat can mark a guarded key as held, and it still does not
// count here.
bool confirm_held(const DialogueKeys& keys) {
    return !keys.guard && (is_held(keys, Scancode::Space) || is_held(keys, Scancode::E));
}

} // namespace korvalen
