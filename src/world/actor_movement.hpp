#pragma once

#include "formats/level.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/geometry.hpp"

#include <cstdint>
#include <span>

namespace korvalen {

// An enemy's step: slides like the player (radius 30) and is then held in front of the first
// closed door of its sector that it would walk through. With `player_door_rules` the door keeps
// it at the player's distance (180) and only when it comes within the doorway from the front;
// otherwise at 80 from any closed door.
Vec2 move_actor(const Level& level, std::span<const Door> doors,
                std::span<const CollisionSegment> segments, std::uint32_t sector, Vec2 position,
                Vec2 displacement, bool player_door_rules);

} // namespace korvalen
