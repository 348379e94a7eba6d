#pragma once

// The QUICK CODE box: a level's continuation code shown over the game view until the player
// presses a key. The game holds one while it waits, feeds it the frame's events and draws it
// after the game picture, before presenting; the wait between frames is the game's.

#include "frontend/continuation.hpp"
#include "platform/events.hpp"
#include "platform/renderer.hpp"

namespace korvalen {

inline constexpr float code_box_width = 192.0f;
inline constexpr float code_box_height = 54.0f;

// Draws the box centred in the renderer's drawing area (the logical size when one is set,
// else the output), enlarged by width / 320 but never shrunk, in the given language. The
// renderer's scale and draw colour are put back. False on a renderer failure.
bool draw_code_screen(platform::Renderer& renderer, const Continuation& continuation, int language);
// The same in the current language.
bool draw_code_screen(platform::Renderer& renderer, const Continuation& continuation);

// Any key that is not a repeat puts the box away; the caller handles closing and focus as for
// any other screen.
bool dismisses_code_screen(const platform::Event& event);

// What the game keeps while a code is up.
class CodeScreen {
public:
    explicit CodeScreen(const Continuation& continuation) : continuation_(&continuation) {}

    // True when the event was the box's (it then reaches nothing else).
    bool take_input(const platform::Event& event) {
        if (!dismisses_code_screen(event)) {
            return false;
        }
        open_ = false;
        return true;
    }
    bool open() const { return open_; }
    const Continuation& continuation() const { return *continuation_; }
    bool draw(platform::Renderer& renderer) const {
        return draw_code_screen(renderer, *continuation_);
    }

private:
    const Continuation* continuation_;
    bool open_ = true;
};

} // namespace korvalen
