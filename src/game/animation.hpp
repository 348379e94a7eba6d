#pragma once

// The clocks of the level's decoration: the wall panels' 100 ms tick, the objects' 18 Hz
// animation and their 10 Hz drops. They advance by the frame time in the frame step; the
// renderer only draws what they leave.

#include "render/object_sprites.hpp"
#include "render/wall_materials.hpp"

#include <cstdint>

namespace korvalen {

inline constexpr double wall_animation_period = 0.1;
inline constexpr double wall_clock_wrap = 6553.6; // where the 16-bit tick wraps too

// Seconds of wall animation, kept in 0 .. 6553.6; restarts from zero when a level is entered.
struct WallClock {
    double seconds = 0.0;
};

// Both restart from zero when a level is entered.
struct ObjectClocks {
    double fast_accumulator = 0.0; // seconds not yet turned into 18 Hz ticks
    std::uint16_t tick = 0;
    double drop_accumulator = 0.0; // seconds not yet turned into 10 Hz ticks
};

std::uint16_t wall_animation_tick(double clock);

// Moves the clock; re-pastes when the 100 ms tick changes. Nothing without overlays.
void advance_wall_animation(WallMaterialSet& set, WallClock& clock, double elapsed_seconds);

// The 18 Hz clock: composes and cycles instance images once per tick due.
void advance_object_animation(ObjectSet& set, ObjectClocks& clocks, double elapsed);

// The 10 Hz clock of the falling drops.
void advance_object_drops(ObjectSet& set, ObjectClocks& clocks, double elapsed);

} // namespace korvalen
