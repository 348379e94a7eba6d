#pragma once

// What the walking and the leaping enemies' ticks share. Internal to the enemy behaviour.

#include "actors/enemy_behaviour.hpp"
#include "world/point_location.hpp"
#include "world/reachability.hpp"

#include <cstddef>
#include <cstdint>

namespace korvalen {

// Where the player stands this tick.
struct PlayerFix {
    Vec2 position;
    PointLocation at; // found: the player could be located
};

struct TickContext {
    EnemySystem& system;
    const EnemyWorld& world;
    const EnemyTarget& target;
    PlayerFix player;
    SectorSet reachable;
};

inline std::uint16_t state_word(EnemyState state) {
    return static_cast<std::uint16_t>(state);
}

inline bool is(const EnemyRecord& e, EnemyState state) {
    return e.state == state_word(state);
}

inline bool at_least(const EnemyRecord& e, Activation activation) {
    return e.activation >= static_cast<std::uint16_t>(activation);
}

inline void flip_mirror(EnemyRecord& enemy) {
    enemy.sprite ^= enemy_sprite_mirrored_bit;
}

Vec2 enemy_world_position(const EnemySystem& system, std::size_t i);
double chebyshev(Vec2 d);

// The camera looks within 90 degrees of `direction` (half-degrees).
bool camera_looks_along(const Camera& camera, std::uint16_t direction);

// How a turn's half of the error is taken: walkers keep the fraction, leapers drop it.
enum class TurnStep { Exact, Whole };

// Turns the enemy towards `to` by half the error, at least 4 half-degrees. Returns how far off
// it was before turning.
double turn_towards(EnemyRecord& e, Vec2 from, Vec2 to, TurnStep step);

// Carries the enemy `speed` units along its direction (backwards when negative). It stays
// where it is when the result cannot be located, or lies in another sector and `may_cross` is
// false.
void step_enemy(TickContext& c, std::size_t i, Vec2 from, double speed, bool may_cross);

// An enemy's blow reaches the player: the hurt starts again and the two hit sounds alternate.
void enemy_hits_player(EnemySystem& system);

// The dying animation is over: the slot empties and, but for the final enemy, the death is
// heard and seen.
void finish_dying(TickContext& c, std::size_t i);

// One tick of a bank-5 enemy.
void run_leaper(TickContext& c, std::size_t i);

} // namespace korvalen
