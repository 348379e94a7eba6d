#pragma once

#include "synth/content_cinematics.hpp"

#include <cstdint>
#include <vector>

namespace korvalen::synth {

// The opening titles: the studio's animation, the card announcing the game, the title animation
// and the four cards naming who made it. Each card's role is painted in white in the band the
// Spanish caption replaces.
std::vector<NamedFile> presentation_pictures(std::uint64_t seed);
// The studio emblem of CONCEPT.SPR: the size the zoom ends at, so the held logo takes over from
// it without a jump.
SprImage studio_logo();
// The introduction's shots in space: the approach to the station, the deep-space view, the
// station from afar and its explosion.
// The pilot's craft seen from behind, `count` images of its engine's flicker, drawn `w` by `h`
// for the introduction to scale.
std::vector<SprImage> craft_from_behind(int count, int w, int h);
void add_introduction_space(std::vector<NamedFile>& out, std::uint64_t seed);

} // namespace korvalen::synth
