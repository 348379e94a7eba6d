#pragma once

#include "platform/events.hpp"

#include <cstdint>
#include <optional>

namespace korvalen {

// Releases every key and drops the key events still queued, so the key that ended a cinematic
// does not reach whatever comes next.
void reset_keyboard_input();

// A fresh press (not a repeat) of Space or E in the cinematic's window.
bool is_skip_key(const platform::Event& event, std::uint32_t window_id);

// A controller button as the key a cinematic listens for: A skips or confirms (Space), B and
// Start stand for Escape, the D-pad for the arrows. None for other buttons and other events.
std::optional<platform::Event> cinematic_key_for_button(const platform::Event& event,
                                                        std::uint32_t window_id);

// The next event, with a controller's buttons already turned into their keys; false when none.
bool poll_cinematic_event(platform::Event& event, std::uint32_t window_id);

// What a window event means to every cinematic loop.
enum class WindowEventEffect { None, Quit, FocusLost, FocusGained };

// Quit ends a cinematic whatever its window; close and focus count only for `window_id`.
WindowEventEffect window_event_effect(const platform::Event& event, std::uint32_t window_id);

} // namespace korvalen
