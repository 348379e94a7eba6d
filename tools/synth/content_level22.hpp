#pragma once

#include "synth/content_cinematics.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// Level 22's call and the shuttle's cockpit: the console with its question screen, the video
// screen a face talks from, the cockpit interior. These replace the generic pictures of the
// same names, so they are written after them.
std::vector<NamedFile> level22_pictures(std::uint64_t seed);
// The call's page font, face and level bar (CON_VISA.SPR), and the cockpit's instruments, log
// screen and cabin frame (NAV_INS2.SPR).
std::vector<NamedBank> level22_banks(std::uint64_t seed);

} // namespace korvalen::synth
