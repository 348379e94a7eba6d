#pragma once

// Private to the platform layer: the one header that brings in SDL.

#define SDL_MAIN_HANDLED
#include <cstdint>

#include <SDL.h>

namespace korvalen::platform::internal {

// The one check every SDL2 call goes through: SDL2 reports failure as a negative result and has
// already stored its text, which get_error() then returns unchanged.
inline bool sdl_ok(int result) {
    return result >= 0;
}

// A failure of our own (no SDL call failed): stores the text and returns false.
bool fail(const char* message);

// Changes whenever the audio subsystem really shuts down; an audio device id from an older
// generation may already belong to somebody else and must not be touched.
std::uint64_t audio_generation();

// The same for the video subsystem: shutting it down destroys every window with it.
std::uint64_t video_generation();

// Called after anything that may have shut subsystems down: forgets what died with them.
void note_subsystems_changed();

} // namespace korvalen::platform::internal
