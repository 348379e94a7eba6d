#pragma once

#include "platform/events.hpp"

#include <cstdint>

namespace korvalen {

// Releases every key and drops the key events still queued, so the key that ended a cinematic
// does not reach whatever comes next.
void reset_keyboard_input();

// A fresh press (not a repeat) of Space or E in the cinematic's window.
bool is_skip_key(const platform::Event& event, std::uint32_t window_id);

// What a window event means to every cinematic loop.
enum class WindowEventEffect { None, Quit, FocusLost, FocusGained };

// Quit ends a cinematic whatever its window; close and focus count only for `window_id`.
WindowEventEffect window_event_effect(const platform::Event& event, std::uint32_t window_id);

} // namespace korvalen
