#pragma once

namespace korvalen {

struct Continuation; // a continuation code's row, defined with the codes

// The result of one pass of event handling or of the in-game menu.
struct EventOutcome {
    bool running = true;
    bool restart = false;     // a level must be (re)loaded
    bool key_pressed = false; // some key went down this frame
    const Continuation* continuation = nullptr;
};

} // namespace korvalen
