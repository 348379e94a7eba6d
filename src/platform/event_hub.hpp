#pragma once

// Private to the platform layer: our event queue and the input state that follows it. State
// changes when an event enters the queue (pump or push), not when it is polled, as a system
// keeps its keyboard state current while events wait.

#include "platform/events.hpp"
#include "platform/geometry.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace korvalen::platform::internal {

struct InputState {
    std::array<bool, scancode_count> keys{};
    Keymod lock_mods = Keymod::None; // Num, Caps, Mode, Scroll as the last key event saw them
    std::uint32_t focus_window = 0;
    std::uint32_t mouse_buttons = 0;
    FPoint mouse;
    FPoint relative; // motion since relative_mouse_state() last read it
    std::map<std::uint32_t, ControllerState> controllers; // by controller id
};

struct SdlControllerDeleter {
    void operator()(void* controller) const;
};

struct EventHub {
    std::recursive_mutex mutex; // guards every member
    std::deque<Event> queue;
    InputState input;
    std::map<std::uint32_t, Size> pixel_sizes;     // last known pixel size per window
    std::map<std::uint32_t, int> renderer_windows; // windows with a renderer, and how many
    std::uint64_t last_system_timestamp = 0;
    bool controllers_enabled = false; // a Controllers object lives
    // Opened controllers by id; SDL_GameController behind the void so this header stays SDL-free.
    std::map<std::uint32_t, std::unique_ptr<void, SdlControllerDeleter>> open_controllers;

    // Forgets queue and state, as when the event subsystem shuts down.
    void reset();
    // Appends and applies the event to the input state; the mutex must be held.
    void enqueue(Event event);
    // The window a device reset belongs to: the only window with a renderer, else 0.
    std::uint32_t sole_renderer_window() const;
};

EventHub& hub();

// Moves what is already in the system queue into ours without asking the system for more.
void drain_system_queue();

} // namespace korvalen::platform::internal
