#pragma once

// Private to the platform layer: conversion between SDL2 events and ours.

#include "platform/event_hub.hpp"
#include "platform/sdl_internal.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::platform::internal {

struct Clock {
    std::uint64_t now_ns = 0;
    Uint32 now_ms = 0; // SDL2's own millisecond tick at the same moment
};

Clock read_clock();

// Appends what one SDL2 event becomes: nothing (events the engine has no use for), one event,
// or two (a size change also reports a changed pixel size). Reads and updates the hub's window
// records; its mutex must be held.
void translate_event(const SDL_Event& in, const Clock& clock, EventHub& hub,
                     std::vector<Event>& out);

// Builds the SDL2 events for one of ours (text longer than SDL2 holds becomes several);
// returns false when SDL2 has no such event.
bool to_sdl_events(const Event& in, const Clock& clock, std::vector<SDL_Event>& out);

} // namespace korvalen::platform::internal
