#pragma once

// Scripted input for whole-program tests: platform events injected after given presented
// frames. Every loop of the program (menu, cinematics, game) presents through the renderer, so
// one frame counter serves them all and a test can walk a run from the first menu to the game.
//
// The script is plain text, one event a line; blank lines and lines starting with '#' are
// skipped. A line is "<frame> <event> [arguments]": the event is pushed right after the
// <frame>-th present of the run (1 is the first), and is handled by whichever loop runs next.
//   key <name> [down|up]      a key of the US layout by scancode name (A, Return, Escape,
//                             Space, Up, Kp_Enter, F1, or #<number>); a press without down/up
//   text <characters>         typed text, the rest of the line
//   mouse <x> <y>             the pointer moves to window coordinates
//   click <x> <y> [right]     a left (or right) button click there
//   focus lost|gained         the window loses or gains the keyboard focus
//   close                     the window's close button
//   quit                      the system asks the program to quit

#include "platform/events.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvalen::platform {

struct ScriptedEvent {
    std::uint64_t frame = 0; // pushed after this many presented frames
    Event event;             // window events carry no window id yet: the presenting window's
};

// The events of a script in the order they are pushed; throws std::runtime_error
// "Input script line <n>: <what>" for a line it cannot read.
std::vector<ScriptedEvent> parse_input_script(std::string_view text);

// Arms the script named by KORVALEN_INPUT_SCRIPT, if set. False with the error set when the file
// cannot be read or a line is malformed.
bool arm_input_script_from_environment();

// Arms `events` for this run (tests); replaces any script armed before.
void arm_input_script(std::vector<ScriptedEvent> events);

} // namespace korvalen::platform
