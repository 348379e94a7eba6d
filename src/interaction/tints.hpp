#pragma once

// layer: pure

#include "formats/level.hpp"
#include "render/tint.hpp"
#include "world/geometry.hpp"

#include <cstdint>
#include <span>

namespace korvalen {

// The red or green cast of a lamp near the player: only levels of object bank 1 have such
// lamps, and only the sector's first lamp counts.
Tint light_tint(const Level& level, std::uint32_t sector, Vec2 position, bool enabled);

// The tint of one frame: a surge's darkness covers everything, then the optics, then a lamp.
// The optics flag always carries over, so a surge seen through the optics stays green.
Tint choose_tint(const Tint& light, const Tint& surge, bool optics);

// Writes `in` tinted into `out`; both may be the same buffer. Pixels are 0xRRGGBBAA and their
// alpha byte is kept. Only the pixels both spans hold are written.
void apply_tint(std::span<const std::uint32_t> in, std::span<std::uint32_t> out, const Tint& tint);

} // namespace korvalen
