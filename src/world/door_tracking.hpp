#pragma once

#include "formats/level.hpp"
#include "world/camera.hpp"
#include "world/doors.hpp"
#include "world/geometry.hpp"
#include "world/player_mover.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace korvalen {

// An enemy that tried to step this tick while the player was elsewhere: its record as it was
// and the length of the attempted step.
struct DoorPush {
    EnemyRecord enemy;
    double step_length = 0.0;
};

// After the frame's movement from `before`: follows the camera into the sector it walked into,
// opens the unlocked doors it walks into while facing them, holds it in front of doors that
// still block and keeps doorways it stands in open. Returns whether a locked door was walked
// into.
bool track_sector_and_doors(PlayerMover& mover, Vec2 before, Camera& camera);

// Whether the movement origin..end, continuing from ray parameter `from` inside `sector`, runs
// into a door that still blocks before it ends.
bool movement_meets_closed_door(const Level& level, std::span<const Door> doors,
                                std::uint32_t sector, Vec2 origin, Vec2 end, double from);

// Opens the doors that enemies in other sectors walk into (they cannot open locked doors or
// doors marked against pushing).
void apply_door_pushes(PlayerMover& mover, std::span<const DoorPush> pushes, const Camera& camera);

enum class CardUnlock {
    Unlocked = 0,
    AlreadyUnlocked = 1,
    WrongCard = 2,
    NoCard = 3,
    NoSuchConnection = 4,
};

// A door reader's content word holds the connection (low byte) and the card number it wants
// (high byte, signed); a card is a 16-bit item value, type 0x1000 for door cards. Only the lock
// is lifted: the door opens when walked into.
CardUnlock unlock_door_with_card(Level& level, std::uint16_t content,
                                 std::optional<std::uint16_t> card);

} // namespace korvalen
