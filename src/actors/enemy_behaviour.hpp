#pragma once

#include "actors/enemy_system.hpp"
#include "formats/level.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/geometry.hpp"
#include "world/push_out.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korvalen {

// What the enemies walk in: the level, its doors, the frame's solid walls (closed doors
// included) and the solid objects in their current pictures (none: objects take no part).
struct EnemyWorld {
    const Level& level;
    std::span<const Door> doors;
    std::span<const CollisionSegment> segments;
    const ObjectImages* objects = nullptr;
};

// All the enemies need of the player: its position is the camera's.
struct EnemyTarget {
    const Camera& camera;
    std::function<bool()> alive;
    std::function<void(int points)> damage;
};

// Advances the player's own movement by a duration in seconds, in step with the enemy ticks.
using SubStepHook = std::function<void(double seconds)>;
// Called on every tick while the player is being hurt.
using HurtHook = std::function<void()>;

inline constexpr double enemy_tick_seconds = 1.0 / 18.0;
// A longer frame runs only this much of enemy time: a stall never lets them leap ahead.
inline constexpr double enemy_frame_cap_seconds = 0.25;
inline constexpr int enemy_hurt_ticks = 8;
inline constexpr int enemy_hurt_points = 2;

enum class EnemyState : std::uint16_t {
    Walk = 0,
    Attack = 2,
    Hit = 4,
    Dying = 5,
    Idle = 6,
};

enum class Activation : std::uint16_t {
    Dormant = 0,
    Awake = 1,   // chases while the player is in its sector
    Waiting = 2, // wakes (becomes Alerted) once its sector is reachable or it is shot
    Alerted = 3, // chases the player anywhere
    Generator = 4,
};

// Runs the ticks that fall into this frame's `seconds`, calling `sub_step` for every slice of
// time in between, then rebuilds the scene. Inactive frames (paused, screen up, player dead)
// reset the accumulator; the first active frame after them only primes.
void update_enemies(EnemySystem& system, const EnemyWorld& world, const EnemyTarget& target,
                    double seconds, bool active, const SubStepHook& sub_step = {},
                    const HurtHook& hurt = {});

// One 18 Hz tick of every live enemy, then the player's hurt.
void run_enemy_tick(EnemySystem& system, const EnemyWorld& world, const EnemyTarget& target,
                    const HurtHook& hurt = {});

// A shot of `weapon` (0..5) that came along `angle` (radians) hit enemy `enemy`. Anything out of
// range is ignored.
void damage_enemy(EnemySystem& system, std::size_t enemy, int weapon, double angle);
int weapon_damage(int weapon);

// The distinct sound events raised since the last call, in the order they were first raised.
std::vector<std::uint32_t> take_sound_events(EnemySystem& system);

inline bool hurt_active(const EnemySystem& system) {
    return system.hurt_timer != 0;
}
inline void clear_hurt(EnemySystem& system) {
    system.hurt_timer = 0;
}

// Some live enemy stands in a sector reachable from the camera's.
bool enemy_near(const EnemySystem& system, const Level& level, const Camera& camera);

// Enemies are solid for the player: a step from `old_position` that ends inside an enemy's
// 200-unit square of the player's sector is put back to the side it came from and slid again.
void block_player(const EnemySystem& system, const Level& level, Vec2 old_position,
                  Vec2& new_position, std::span<const CollisionSegment> segments);

} // namespace korvalen
