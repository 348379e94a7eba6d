/*
 * Returns one fixed block of control help. The view points at a string literal, so it stays valid
 * for the whole run and nobody frees it.
 */
#include "game/key_help.hpp"

namespace korvalen {

std::string_view key_help_text() {
    return "M / physical semicolon: toggle original map after plan transfer; Space: close map.\n"
           "Left/Right: rotate in 3D.\n"
           "WASD: move/navigate; Shift: run; mouse: look; left button: fire equipped weapon.\n"
           "E: interact/confirm; I: toggle inventory; Z: heal; X: oxygen; Escape: port menu; "
           "Backspace: close interface.\n"
           "F: toggle floor and ceiling textures together.\n";
}

} // namespace korvalen
