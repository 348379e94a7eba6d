#pragma once

#include "platform/events.hpp"
#include "platform/keys.hpp"

#include <array>
#include <cstdint>

namespace korvalen {

// The keys of the yes/no screens (the level-22 communication and the shuttle boarding): what is
// held, and a guard so that a confirm key already down when the screen came up, or when the
// window got its focus back, does not answer. Releasing Space or E lifts the guard.
struct DialogueKeys {
    std::array<bool, platform::scancode_count> held{};
    bool guard = false;
    bool focused = false;
};

// What one event asks of the screen.
struct DialogueKeyEvent {
    int direction = 0;    // +1 Up or W, -1 Down or S: fresh presses while focused
    bool confirm = false; // a fresh press of Space or E while focused, the guard lifted
};

DialogueKeys dialogue_keys_start(bool focused, bool confirm_key_held);

// Keeps the table and the guard up to date; only events of `window_id` count.
DialogueKeyEvent dialogue_key_event(DialogueKeys& keys, const platform::Event& event,
                                    std::uint32_t window_id);

// The direction the held keys give when no press gave one: Up or W +1, else Down or S -1.
int held_direction(const DialogueKeys& keys);
// Space or E held with the guard lifted.
bool confirm_held(const DialogueKeys& keys);

} // namespace korvalen
