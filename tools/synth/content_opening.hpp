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
// The cockpit's console (calm and in alarm) and the door's key pad.
void add_introduction_controls(std::vector<NamedFile>& out, std::uint64_t seed);
// What the introduction draws over the console: 16 range screens, 15 states of the gauge panel
// they sit in, a lamp off and on, and 4 levels of the side meter.
std::vector<SprImage> console_overlays();
// The key pad's display with 1 to 5 digits keyed, then the door lamp lit and dark.
std::vector<SprImage> key_pad_displays();
// The station growing out of the stars, 7 images from a speck to a wheel about 150 pixels
// across.
std::vector<SprImage> station_coming_closer();
// A ventilation grille with eyes behind its slats: 4 images, the eyes opening, looking and
// closing.
std::vector<SprImage> eyes_behind_grille();
// A gloved hand reaching up, its fingertip on the hot spot: moving, then pressing.
std::vector<SprImage> pressing_hand();

} // namespace korvalen::synth
