#pragma once

#include "game/frame_step.hpp"

#include <vector>

namespace korvalen {

struct Continuation; // a continuation code's row, defined with the codes

// The result of one pass of event handling or of the in-game menu.
struct EventOutcome {
    bool running = true;
    bool restart = false;              // a level must be (re)loaded
    bool key_pressed = false;          // some key went down this frame
    bool menu_requested = false;       // Escape, or P in classic play: the in-game menu is due
    bool mute_toggled = false;         // S in classic play: the sound goes off or back on
    bool screenshot_requested = false; // F12: the host saves the next presented picture
    const Continuation* continuation = nullptr;
    std::vector<GameEvent> events; // for this frame's step
};

} // namespace korvalen
