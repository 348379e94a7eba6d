#pragma once

// The screens that take the game over while they are up (terminals, interaction screens, the
// map, the continuation-code screen, the death presentation) share this shape. The session
// holds at most one; while it is up the clock is paused, movement gets no time and the screen
// draws into the 320x200 frame, over the view or in place of it.

#include "platform/events.hpp"
#include "render/frame_composer.hpp"

#include <functional>

namespace korvalen {

enum class ModalKind { Terminal, Interaction, Map, CodeScreen, DeathPresentation };

struct ModalScreen {
    ModalKind kind = ModalKind::Terminal;
    // The interaction state number the composer reads (full-screen pictures are 16..18).
    int interaction_state = 0;
    bool takes_escape = false; // Escape closes the screen instead of opening the menu
    // True when the event was consumed: nothing else sees it.
    std::function<bool(const platform::Event& event)> take_input;
    // Frame time in seconds; false when the screen has closed itself.
    std::function<bool(double dt)> advance;
    DosDrawFunction draw;
};

} // namespace korvalen
