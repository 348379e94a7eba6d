/*
 * Lets walking enemies open doors and lets cards unlock them, both by editing the level's
 * connection state words. For pushes, the player's sector is located first, then each eligible
 * enemy's step is tested against the door walls of its own sector in the wall's frame. Changes are
 * written at once, so a later push sees what an earlier one did.
 */
#include "world/connection_states.hpp"
#include "world/door_tracking.hpp"
#include "world/point_location.hpp"
#include "world/wall_frame.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

constexpr std::uint16_t enemy_dying_state = 5;
constexpr std::uint16_t enemy_alerted = 3;
// 0x140 is 320, above the 316 up to which a door blocks movement, so a door set to this is
// passable at once.
constexpr std::uint16_t door_pushed_open = 0x140; // opening, at position 64
constexpr std::uint16_t door_card_type = 0x1000;

// Enemies in the player's sector are left out, as are empty slots, dying enemies and those not yet
// alerted. The sector bound checked here is what allows push_doors_of to index the sector list
// directly.
bool pushes_doors(const DoorPush& push, const Level& level, std::uint32_t player_sector) {
    const EnemyRecord& e = push.enemy;
    return std::isfinite(push.step_length) && push.step_length > 0.0 &&
           e.hit_points != enemy_empty_slot && e.state != enemy_dying_state &&
           e.activation >= enemy_alerted && e.sector < level.sectors.size() &&
           e.sector != player_sector;
}

IntVec step_target(const DoorPush& push) {
    const EnemyRecord& e = push.enemy;
    const double angle = half_degrees_to_radians(e.direction);
    return {round_to_i16(e.x + push.step_length * std::cos(angle)),
            round_to_i16(e.y + push.step_length * std::sin(angle))};
}

bool pushable_door_wall(const Level& level, const Sector& sector, std::size_t j,
                        std::span<const Door> doors) {
    const Wall& wall = sector.walls[j];
    // Wall j and neighbor j belong together; a door wall whose neighbor is not a valid sector
    // cannot be pushed.
    return is_door_wall(wall) && (wall.type & door_wall_no_push_bit) == 0 &&
           wall.link < level.connection_states.size() &&
           sector.neighbors[j] < level.sectors.size() && find_door(doors, wall.link) != nullptr;
}

void push_door(std::uint16_t& state, const WallFrame& frame, IntVec from, IntVec to) {
    if (connection_locked(state) || !wall_within_reach(frame, to)) {
        return;
    }
    const IntVec old_pos = to_wall_frame(frame, from);
    const IntVec new_pos = to_wall_frame(frame, to);
    const unsigned position = connection_position(state);
    // The step must approach the wall from its front side, near the doorway, and the door must not
    // be fully open yet.
    if (new_pos.x < old_pos.x && old_pos.x >= 0 && movement_near_doorway(old_pos, new_pos) &&
        position < connection_open_position) {
        // Setting the bit also turns round a door that was sinking shut.
        state |= connection_opening_bit;
        // A door already past 60 is set to one fixed state when the enemy is close: at position 70
        // it goes back to 64, opening. The whole word is replaced, which cannot lose a lock
        // because locked doors returned above.
        if (position > 60 && old_pos.x >= -180 && old_pos.x <= 180 && new_pos.x >= -180) {
            state = door_pushed_open;
        }
    }
}

void push_doors_of(Level& level, std::span<const Door> doors, const DoorPush& push) {
    const Sector& sector = level.sectors[push.enemy.sector];
    const IntVec from{static_cast<std::int16_t>(push.enemy.x),
                      static_cast<std::int16_t>(push.enemy.y)};
    const IntVec to = step_target(push);
    // The shorter length bounds the loop because both lists are indexed by j.
    const std::size_t count = std::min(sector.neighbors.size(), sector.walls.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!pushable_door_wall(level, sector, j, doors)) {
            continue;
        }
        if (const auto frame = wall_frame(sector, sector.walls[j])) {
            push_door(level.connection_states[sector.walls[j].link], *frame, from, to);
        }
    }
}

} // namespace

void apply_door_pushes(PlayerMover& mover, std::span<const DoorPush> pushes, const Camera& camera) {
    Level* level = mover.level();
    if (level == nullptr) {
        return;
    }
    const PointLocation player = locate_point(*level, {camera.x, camera.y}, sector_hint(camera));
    // Without a known player sector the exclusion above cannot be applied, so no door is pushed.
    if (!player.found) {
        return;
    }
    for (const DoorPush& push : pushes) {
        if (pushes_doors(push, *level, player.sector)) {
            push_doors_of(*level, mover.doors(), push);
        }
    }
}

CardUnlock unlock_door_with_card(Level& level, std::uint16_t content,
                                 std::optional<std::uint16_t> card) {
    // The low byte names the connection and the high byte the card number. Content 0x0305 means
    // connection 5 and card 3, which the card word 0x1003 satisfies.
    const std::size_t connection = content & 0xFFu;
    if (connection >= level.connection_states.size()) {
        return CardUnlock::NoSuchConnection;
    }
    std::uint16_t& state = level.connection_states[connection];
    // Tested before the card, so an unlocked door reports that even to a player without one.
    if (!connection_locked(state)) {
        return CardUnlock::AlreadyUnlocked;
    }
    if (!card) {
        return CardUnlock::NoCard;
    }
    const auto wanted = static_cast<std::int8_t>(content >> 8);
    const auto number = static_cast<std::int8_t>(*card & 0xFFu);
    if ((*card & 0xF000u) != door_card_type || number != wanted) {
        return CardUnlock::WrongCard;
    }
    // Only the lock bit is cleared; the door keeps its position and still has to be opened.
    state = static_cast<std::uint16_t>(state & ~connection_locked_bit);
    return CardUnlock::Unlocked;
}

} // namespace korvalen
