/*
 * Divides frame time into fixed enemy ticks and handles what passes between enemies and player
 * outside them: shots, sounds, nearness and blocking. update_enemies alternates slices of player
 * movement with run_enemy_tick, then rebuilds the scene and the death sprites. block_player relies
 * on that scene for enemy positions, and damage_enemy rebuilds it after a hit. Sound events pile
 * up in the system until take_sound_events empties the list.
 */
#include "actors/enemy_behaviour.hpp"

#include "actors/monster_bank.hpp"
#include "world/movement.hpp"
#include "world/point_location.hpp"
#include "world/reachability.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvalen {
namespace {

// Ticks fall due this close to a whole tick, so that sums of frame times do not lose one.
constexpr double tick_epsilon = 1e-12;
constexpr std::array<int, 6> damage_by_weapon{1, 1, 1, 2, 5, 4};
constexpr unsigned leaping_bank = 5;

// Enemies fill a square this wide for the player.
constexpr double enemy_half_size = 100.0;
constexpr double block_margin = 1e-4;
constexpr SlideParams block_slide{30.0, 1e-4, 8};

long round_half_away(double v) {
    return std::lround(v);
}

} // namespace

int weapon_damage(int weapon) {
    return weapon >= 0 && weapon < static_cast<int>(damage_by_weapon.size())
               ? damage_by_weapon[static_cast<std::size_t>(weapon)]
               : 0;
}

void update_enemies(EnemySystem& system, const EnemyWorld& world, const EnemyTarget& target,
                    double seconds, bool active, const SubStepHook& sub_step,
                    const HurtHook& hurt) {
    system.door_pushes.clear();
    // Dropping the partial tick as well means that time from before a pause does not count after
    // it.
    if (!active || !target.alive() || !std::isfinite(seconds) || seconds < 0.0) {
        system.primed = false;
        system.tick_accumulator = 0.0;
        return;
    }
    if (!system.primed) {
        system.primed = true;
        return;
    }
    double left = std::min(seconds, enemy_frame_cap_seconds);
    while (left > tick_epsilon) {
        // Asked again before each slice, since the hook or the tick before may have killed the
        // player; the rest of the frame is then dropped.
        if (!target.alive() || system.final_enemy_dead) {
            break;
        }
        // A slice never crosses a tick boundary. A 0.1 s frame from an empty accumulator gives
        // slices of about 0.0556 and 0.0444: one tick runs and 0.0444 is carried over.
        const double slice = std::min(enemy_tick_seconds - system.tick_accumulator, left);
        if (sub_step) {
            sub_step(slice);
        }
        system.tick_accumulator += slice;
        if (system.tick_accumulator + tick_epsilon >= enemy_tick_seconds) {
            system.tick_accumulator = 0.0;
            run_enemy_tick(system, world, target, hurt);
        }
        left -= slice;
    }
    rebuild_enemy_scene(system);
    rebuild_death_sprites(system.death_effect, target.camera, system.sprites);
}

void damage_enemy(EnemySystem& system, std::size_t enemy, int weapon, double angle) {
    if (enemy >= system.enemies.size() || weapon < 0 || weapon > 5 || !std::isfinite(angle)) {
        return;
    }
    EnemyRecord& e = system.enemies[enemy];
    if (e.hit_points == enemy_empty_slot) {
        return;
    }
    // Raised before the test for dying, so shots at a dying enemy are still heard but change
    // nothing else.
    raise_enemy_sound(system, EnemySound::EnemyHit);
    if (e.state == static_cast<std::uint16_t>(EnemyState::Dying)) {
        return;
    }
    // The enemy turns to face where the shot came from.
    const long came_from =
        round_half_away(std::remainder(angle, 2.0 * std::numbers::pi) * 360.0 / std::numbers::pi);
    // Directions are half degrees, 720 to a turn. Of the 1080, 360 is the half turn back to the
    // shooter and 720 keeps the sum positive: an angle of pi / 2 gives 180, then 1260 % 720 = 540.
    e.direction = static_cast<std::uint16_t>((came_from + 1080) % 720);
    const int damage = weapon_damage(weapon);
    if (system.bank == leaping_bank && enemy < system.knockback.size()) {
        // Damage 5 gives 30 and damage 4 gives 20; weaker shots clear any knockback left over.
        system.knockback[enemy] = damage < 3 ? 0u : static_cast<std::uint32_t>(damage * 10 - 20);
    }
    // Clamped as int before narrowing: 1 hit point less 5 would otherwise wrap to 65532.
    e.hit_points = static_cast<std::uint16_t>(std::max(0, e.hit_points - damage));
    e.phase = 0;
    e.state = static_cast<std::uint16_t>(e.hit_points == 0 ? EnemyState::Dying : EnemyState::Hit);
    set_enemy_image(e, 5);
    if (e.activation == static_cast<std::uint16_t>(Activation::Waiting)) {
        e.activation = static_cast<std::uint16_t>(Activation::Alerted);
    }
    rebuild_enemy_scene(system);
}

std::vector<std::uint32_t> take_sound_events(EnemySystem& system) {
    std::vector<std::uint32_t> distinct;
    for (const std::uint32_t code : system.sound_events) {
        if (std::find(distinct.begin(), distinct.end(), code) == distinct.end()) {
            distinct.push_back(code);
        }
    }
    system.sound_events.clear();
    return distinct;
}

bool enemy_near(const EnemySystem& system, const Level& level, const Camera& camera) {
    const PointLocation at = locate_point(level, {camera.x, camera.y}, sector_hint(camera));
    if (!at.found) {
        return false;
    }
    const SectorSet reachable = reachable_sectors(level, at.sector);
    return std::any_of(system.enemies.begin(), system.enemies.end(), [&](const EnemyRecord& e) {
        // Dying enemies count too, as long as their slot is not marked empty.
        return e.hit_points != enemy_empty_slot && contains_sector(reachable, e.sector);
    });
}

void block_player(const EnemySystem& system, const Level& level, Vec2 old_position,
                  Vec2& new_position, std::span<const CollisionSegment> segments) {
    // The sector is that of the old position, so enemies in other sectors do not block the step.
    const PointLocation at = locate_point(level, old_position);
    if (!at.found) {
        return;
    }
    // Corrections build up: each enemy is tested against the point the previous ones left.
    Vec2 corrected = new_position;
    for (std::size_t k = 0; k < system.scene.size() && k < system.scene_enemy.size(); ++k) {
        // scene and scene_enemy run in parallel: entry k of the second is the index of the enemy
        // drawn by entry k of the first.
        const std::uint16_t index = system.scene_enemy[k];
        if (index >= system.enemies.size() || system.enemies[index].sector != at.sector) {
            continue;
        }
        const SceneSprite& s = system.scene[k];
        const bool inside =
            corrected.x >= s.x - enemy_half_size && corrected.x <= s.x + enemy_half_size &&
            corrected.y >= s.y - enemy_half_size && corrected.y <= s.y + enemy_half_size;
        if (!inside) {
            continue;
        }
        // Back to the side the step came from.
        if (old_position.y >= s.y + enemy_half_size) {
            // With the enemy at y 0, a step from y 120 to 90 ends at 100.0001; the margin matters
            // because the inside test includes the edge. The y sides go first, so they win for a
            // step from a corner. A player already inside the square matches no side and can walk
            // out.
            corrected.y = s.y + enemy_half_size + block_margin;
        } else if (old_position.y <= s.y - enemy_half_size) {
            corrected.y = s.y - enemy_half_size - block_margin;
        } else if (old_position.x >= s.x + enemy_half_size) {
            corrected.x = s.x + enemy_half_size + block_margin;
        } else if (old_position.x <= s.x - enemy_half_size) {
            corrected.x = s.x - enemy_half_size - block_margin;
        }
    }
    if (corrected != new_position) {
        // Slid again from the old position, so the correction cannot carry the player through a
        // wall.
        new_position = slide_move(segments, old_position, corrected - old_position, block_slide);
    }
}

} // namespace korvalen
