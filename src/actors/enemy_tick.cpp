/*
 * Runs one behaviour tick for all enemies of a level. The player is located once, then each live
 * enemy finishes or continues its current animation in advance_state and, if that leaves it free,
 * decide picks between idling, walking a route and attacking. Enemies of the leaping bank go to
 * run_leaper instead but share the turning, stepping, hit and death helpers. Hits only set a timer
 * in the shared EnemySystem; the health is taken after the loop, once per tick. Directions are in
 * half-degrees, 0 to 719, and positions are stored relative to the sector origin kept in
 * enemy_origin.
 */
#include "actors/enemy_tick.hpp"

#include "actors/monster_bank.hpp"
#include "actors/routes.hpp"
#include "world/actor_movement.hpp"
#include "world/rays.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace korvalen {
namespace {

constexpr int idle_steps = 32;
constexpr int walk_frames = 5;
// Counted from phase 0, the death shows eight pictures, and the tick that shows the last one also
// empties the slot.
constexpr std::uint16_t dying_phases = 8;
constexpr std::uint16_t attack_phases = 7; // phases 1..6 show the attack, 7 ends it
constexpr std::uint16_t attack_hit_phase = 2;
constexpr unsigned attack_start_image = 6;
constexpr unsigned hurt_image = 5;
constexpr unsigned hurt_image_other = 9;

// Bank 6 stands still, and its attack hits only while the player is not already hurt.
constexpr unsigned stationary_bank = 6;
// A bank-9 enemy is the level's last: its death ends the enemy ticks.
constexpr unsigned final_bank = 9;
// Bank 5 leaps instead of walking.
constexpr unsigned leaping_bank = 5;

constexpr double stationary_reach = 105.0;
constexpr double attack_reach = 100.0;        // on each axis
constexpr double patrol_arrival = 50.0;       // on each axis
// Halving the error alone would shrink to turns that round to nothing, so a turn has this lower
// bound.
constexpr double minimum_turn = 4.0;          // half-degrees
constexpr double largest_walking_off = 180.0; // half-degrees off the route point still walked
// Distances and angle errors below this count as zero: there is no direction left to trace a ray
// along or to turn to.
constexpr double touching = 1e-6;

// Indexed by phase minus one. The first entry matches attack_start_image, which start_attack shows
// itself, so an attack begun there reads from the second entry on.
constexpr std::array<unsigned, 6> attack_images{6, 8, 8, 7, 6, 5};
constexpr std::array<unsigned, 6> stationary_attack_images{6, 7, 8, 7, 6, 5};

constexpr std::array<unsigned, idle_steps> idle_images{
    4, 4, 4, 4, 5, 5, 5, 5, 4, 4, 4, 4, 5, 5, 5, 5, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 8, 8, 7, 6, 5, 4};
constexpr std::array<unsigned, idle_steps> stationary_idle_images{
    4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

// The position is filled in even when the lookup fails, so code that needs the player's sector or
// polygon must test at.found first.
PlayerFix fix_player(const Camera& camera, const Level& level) {
    const Vec2 position{camera.x, camera.y};
    return {position, locate_point(level, position, sector_hint(camera))};
}

// The camera's own sector wins when it has one; the located sector is only the fallback.
SectorSet reachable_from_player(const Camera& camera, const PlayerFix& player, const Level& level) {
    if (camera.has_sector) {
        return reachable_sectors(level, camera.sector);
    }
    if (player.at.found) {
        return reachable_sectors(level, player.at.sector);
    }
    return {};
}

// A wall stands between the enemy and the player.
bool sight_blocked(const TickContext& c, Vec2 from) {
    // This is the offset to the player, not an end point; the ray starts at the enemy.
    const Vec2 to = c.player.position - from;
    return ray_hit(c.world.segments, from, to, 1.0).hit;
}

// Phase 1 is used up here. The next advance_state raises it to 2, the phase that hits, so the
// player has one tick between the start of an attack and its blow.
void start_attack(EnemyRecord& e, bool flip) {
    e.state = state_word(EnemyState::Attack);
    e.phase = 1;
    if (flip) {
        flip_mirror(e);
    }
    set_enemy_image(e, attack_start_image);
}

// The phase is carried on from whatever state came before, and the modulo keeps it inside the
// 32-entry tables. An enemy that stops walking at phase 3 starts idling at step 4.
void idle(EnemyRecord& e, unsigned bank, bool flip_on_wrap) {
    e.state = state_word(EnemyState::Idle);
    e.phase = static_cast<std::uint16_t>((e.phase + 1) % idle_steps);
    if (flip_on_wrap && e.phase == 0) {
        flip_mirror(e);
    }
    const auto& images = bank == stationary_bank ? stationary_idle_images : idle_images;
    set_enemy_image(e, images[e.phase]);
}

void animate_walk(EnemyRecord& e, const EnemySystem& system, const Camera& camera) {
    // Walking away from the viewer plays the cycle backwards.
    const bool backwards = system.reverse_walk_allowed && camera_looks_along(camera, e.direction);
    // Phases of other states run past the walk cycle, and the phase is also the image number, so
    // it must be brought into 0 to 4 first.
    if (!is(e, EnemyState::Walk) || e.phase >= walk_frames) {
        e.phase = 0;
    }
    if (backwards) {
        e.phase = static_cast<std::uint16_t>(e.phase == 0 ? walk_frames - 1 : e.phase - 1);
    } else {
        // Forwards the cycle runs 0, 1, 2, 3, 4 and flips the mirror bit on returning to 0, so
        // five images serve both halves of the stride. The backward cycle goes from 0 to 4 without
        // a flip.
        e.phase = static_cast<std::uint16_t>((e.phase + 1) % walk_frames);
        if (e.phase == 0) {
            flip_mirror(e);
        }
    }
    e.state = state_word(EnemyState::Walk);
    set_enemy_image(e, e.phase);
}

// Turns first, then steps along the new direction. The test uses the error from before the turn:
// at 200 half-degrees off the enemy turns by 100 and stays put, and a tick later, 100 off, it
// walks.
void walk(TickContext& c, std::size_t i, Vec2 from, Vec2 to) {
    EnemyRecord& e = c.system.enemies[i];
    const double speed = c.system.step_length;
    const double off = turn_towards(e, from, to, TurnStep::Exact);
    if (std::abs(off) >= largest_walking_off) {
        return; // turns in place first
    }
    // Only alerted enemies push doors, and only while the player is in another sector. The push is
    // queued before the step, while the record still holds the place the enemy starts from.
    if (at_least(e, Activation::Alerted) && c.player.at.found && c.player.at.sector != e.sector) {
        c.system.door_pushes.push_back({e, speed});
    }
    step_enemy(c, i, from, speed, true);
    // The legs move even if step_enemy refused the step, so a blocked enemy walks on the spot.
    animate_walk(e, c.system, c.target.camera);
}

// What a walking enemy goes after this tick.
struct Goal {
    Vec2 position;
    PointLocation at;
    // Tells decide what arriving means: an attack on the player, or idling and turning round at a
    // patrol point.
    bool chasing = false;
};

// Alerted enemies chase a located player anywhere, awake ones only within their own sector. When
// the player cannot be located even alerted enemies fall back to their patrol point. An empty
// result makes the caller idle.
std::optional<Goal> choose_goal(const TickContext& c, const EnemyRecord& e, PointLocation here) {
    const PlayerFix& player = c.player;
    const bool chases =
        player.at.found && (e.activation >= static_cast<std::uint16_t>(Activation::Alerted) ||
                            (e.activation == static_cast<std::uint16_t>(Activation::Awake) &&
                             player.at.sector == here.sector));
    if (chases) {
        return Goal{player.position, player.at, true};
    }
    if (e.activation == static_cast<std::uint16_t>(Activation::Dormant)) {
        return std::nullopt;
    }
    const Sector& sector = c.world.level.sectors[e.sector];
    const Vec2 patrol{static_cast<double>(e.target_x) + sector.origin_x,
                      static_cast<double>(e.target_y) + sector.origin_y};
    // The route search needs a sector and polygon at both ends, so a patrol point outside the
    // level gives no goal.
    const PointLocation at = locate_point(c.world.level, patrol, e.sector);
    if (!at.found) {
        return std::nullopt;
    }
    return Goal{patrol, at, false};
}

// Needs no route, turning or sight test, and activation plays no part. The reach is strict and per
// axis: offsets of 104 and 104 start an attack, 105 and 0 do not.
void decide_stationary(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    const Vec2 to_player = c.player.position - enemy_world_position(c.system, i);
    if (c.player.at.found && c.player.at.sector == e.sector &&
        chebyshev(to_player) < stationary_reach) {
        start_attack(e, false);
    } else {
        idle(e, c.system.bank, false);
    }
}

void decide(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    if (c.system.bank == stationary_bank) {
        decide_stationary(c, i);
        return;
    }
    const Vec2 position = enemy_world_position(c.system, i);
    const PointLocation here = locate_point(c.world.level, position, e.sector);
    // An enemy that cannot be located keeps its state, phase and picture for this tick.
    if (!here.found) {
        return;
    }
    // Refreshed here because the stored polygon may be unknown, as it is for a freshly generated
    // enemy.
    e.polygon = static_cast<std::uint16_t>(here.polygon);
    const std::optional<Goal> goal = choose_goal(c, e, here);
    if (!goal) {
        idle(e, c.system.bank, false);
        return;
    }
    const RouteStep next = next_route_point(c.world.level, {here.sector, here.polygon}, position,
                                            {goal->at.sector, goal->at.polygon}, goal->position);
    if (!next.found) {
        idle(e, c.system.bank, false);
        return;
    }
    const Vec2 waypoint{next.x, next.y};
    // Polygon numbers count within a sector, so both must match.
    const bool same_polygon = c.player.at.found && c.player.at.sector == here.sector &&
                              c.player.at.polygon == here.polygon;
    if (goal->chasing) {
        const Vec2 to_player = c.player.position - position;
        const bool in_reach =
            std::abs(to_player.x) < attack_reach && std::abs(to_player.y) < attack_reach;
        if (same_polygon && in_reach) {
            // With the two on the same spot there is no line to test, and the attack starts at
            // once. Otherwise a wall between them keeps the enemy walking along its route even
            // within reach.
            const bool apart = std::hypot(to_player.x, to_player.y) >= touching;
            if (apart && sight_blocked(c, position)) {
                walk(c, i, position, waypoint);
            } else {
                start_attack(e, true);
            }
            return;
        }
        walk(c, i, position, waypoint);
        return;
    }
    if (chebyshev(waypoint - position) < patrol_arrival) {
        idle(e, c.system.bank, true); // turns round at the end of its beat
    } else {
        walk(c, i, position, waypoint);
    }
}

// The attack lands on its second phase.
void attack_lands(TickContext& c, std::size_t i) {
    const EnemyRecord& e = c.system.enemies[i];
    EnemySystem& system = c.system;
    const bool stationary = system.bank == stationary_bank;
    // For other banks a new hit restarts a timer that is still running.
    if (stationary && system.hurt_timer != 0) {
        return;
    }
    // The player may have moved since the attack began, so sector and sight are tested again.
    // Distance is not: backing away within the sector does not avoid the blow.
    if (!c.player.at.found || c.player.at.sector != e.sector) {
        return;
    }
    if (!stationary) {
        const Vec2 position = enemy_world_position(system, i);
        const Vec2 to_player = c.player.position - position;
        if (std::hypot(to_player.x, to_player.y) >= touching && sight_blocked(c, position)) {
            return;
        }
    }
    enemy_hits_player(system);
}

// Returns whether the enemy goes on to decide what to do next in this tick.
bool advance_state(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    const unsigned bank = c.system.bank;
    if (is(e, EnemyState::Dying)) {
        const std::uint16_t p = e.phase;
        // Even phases show image 5 and odd ones image 9; the Hit state below uses the opposite
        // order.
        set_enemy_image(e, p % 2 == 1 ? hurt_image_other : hurt_image);
        e.phase = static_cast<std::uint16_t>(p + 1);
        if (e.phase >= dying_phases) {
            finish_dying(c, i);
        }
        return false;
    }
    if (is(e, EnemyState::Hit)) {
        const std::uint16_t p = e.phase;
        // Bank 6 flinches for three ticks with images 9, 5, 9, other banks for one tick with image
        // 9. The tick after that falls through to a fresh decision.
        if (p < (bank == stationary_bank ? 3 : 1)) {
            e.phase = static_cast<std::uint16_t>(p + 1);
            set_enemy_image(e, p % 2 == 1 ? hurt_image : hurt_image_other);
            return false;
        }
        e.state = state_word(EnemyState::Walk);
        e.phase = 0;
        return true;
    }
    if (is(e, EnemyState::Attack)) {
        // From phase 1 the following ticks show phases 2 to 6. The tick that reaches 7 shows no
        // attack picture but resets to Walk, so the enemy decides again without losing a tick.
        e.phase = static_cast<std::uint16_t>(e.phase + 1);
        if (e.phase < attack_phases) {
            const auto& images = bank == stationary_bank ? stationary_attack_images : attack_images;
            set_enemy_image(e, images[e.phase - 1u]);
            if (e.phase == attack_hit_phase) {
                attack_lands(c, i);
            }
            return false;
        }
        e.state = state_word(EnemyState::Walk);
        e.phase = 0;
        return true;
    }
    return true;
}

// Runs once per tick however many enemies have hit, so simultaneous hits do not add up.
void hurt_player(EnemySystem& system, const EnemyTarget& target, const HurtHook& hurt) {
    if (system.hurt_timer == 0) {
        return;
    }
    if (hurt) {
        // Enemies have already moved in this tick, so the scene is brought up to date before the
        // hook runs.
        rebuild_enemy_scene(system);
        hurt();
    }
    target.damage(enemy_hurt_points);
    --system.hurt_timer;
}

} // namespace

// Valid only while enemy_origin[i] belongs to the enemy's current sector; whoever changes the
// sector must change both.
Vec2 enemy_world_position(const EnemySystem& system, std::size_t i) {
    const EnemyRecord& e = system.enemies[i];
    return {e.x + system.enemy_origin[i].x, e.y + system.enemy_origin[i].y};
}

double chebyshev(Vec2 d) {
    return std::max(std::abs(d.x), std::abs(d.y));
}

// The remainder folds the difference into -360 to 360, so the wrap at 720 does no harm: camera 10
// and direction 710 are 20 apart, not 700.
bool camera_looks_along(const Camera& camera, std::uint16_t direction) {
    const double camera_half_degrees = camera.angle * 360.0 / std::numbers::pi;
    return std::abs(std::remainder(camera_half_degrees - direction, 720.0)) < largest_walking_off;
}

double turn_towards(EnemyRecord& e, Vec2 from, Vec2 to, TurnStep step) {
    const double wanted = std::atan2(to.y - from.y, to.x - from.x) * 360.0 / std::numbers::pi;
    const double off = std::remainder(wanted - e.direction, 720.0);
    // An enemy already on its heading must skip this, or the minimum turn would push it off again.
    if (std::abs(off) > touching) {
        const double half =
            step == TurnStep::Whole ? std::floor(std::abs(off) / 2.0) : std::abs(off) / 2.0;
        const double turn = std::copysign(std::max(half, minimum_turn), off);
        // Adding 720 keeps the sum positive for the modulo. Direction 700 with a wanted 20 is 40
        // off, turns by 20 and is stored as 0.
        e.direction = static_cast<std::uint16_t>((std::lround(e.direction + turn) + 720) % 720);
    }
    return off;
}

// Slides along walls, then pushes out of objects, and writes to the enemy only once the final
// position has passed the checks, so a refused step leaves position, sector and direction as they
// were.
void step_enemy(TickContext& c, std::size_t i, Vec2 from, double speed, bool may_cross) {
    EnemyRecord& e = c.system.enemies[i];
    const Level& level = c.world.level;
    const double heading = half_degrees_to_radians(e.direction);
    const Vec2 step{speed * std::cos(heading), speed * std::sin(heading)};
    const Vec2 slid =
        move_actor(level, c.world.doors, c.world.segments, e.sector, from, step, false);
    const PointLocation first = locate_point(level, slid, e.sector);
    if (!first.found) {
        return;
    }
    const PushOut out =
        push_out_of_objects(level, first.sector, from, slid, c.world.objects, e.direction);
    const PointLocation at = locate_point(level, out.position, first.sector);
    if (!at.found || (!may_cross && at.sector != e.sector)) {
        return;
    }
    // The push may supply a new heading, which replaces the one the enemy stepped along.
    if (out.angle) {
        e.direction = static_cast<std::uint16_t>(*out.angle);
    }
    const Sector& sector = level.sectors[at.sector];
    // Origin, sector and coordinates change together. World x 1300.6 in a sector with origin 1000
    // is stored as 301, so the fraction is lost with each step.
    c.system.enemy_origin[i] = {static_cast<double>(sector.origin_x),
                                static_cast<double>(sector.origin_y)};
    e.sector = static_cast<std::uint16_t>(at.sector);
    e.polygon = static_cast<std::uint16_t>(at.polygon);
    e.x = static_cast<std::uint16_t>(std::lround(out.position.x - sector.origin_x));
    e.y = static_cast<std::uint16_t>(std::lround(out.position.y - sector.origin_y));
}

void enemy_hits_player(EnemySystem& system) {
    // Set, not added to: a new hit restarts the countdown instead of prolonging it.
    system.hurt_timer = enemy_hurt_ticks;
    raise_enemy_sound(system, (system.shot_sound_toggle & 1) == 0 ? EnemySound::PlayerHit
                                                                  : EnemySound::PlayerHitOther);
    ++system.shot_sound_toggle;
}

void finish_dying(TickContext& c, std::size_t i) {
    EnemySystem& system = c.system;
    EnemyRecord& e = system.enemies[i];
    // Only the hit points mark the slot as empty. Position and origin stay, and the death effect
    // below still reads them.
    e.hit_points = enemy_empty_slot;
    if (system.bank == final_bank) {
        system.final_enemy_dead = true;
        return;
    }
    raise_enemy_sound(system, EnemySound::EnemyDied);
    start_death_effect(system.death_effect, enemy_world_position(system, i),
                       enemy_lift_height(e) + system.height_offset, c.player.position,
                       system.scale_reference, true, system.bank);
}

// The death effect advances before the enemies act, so one started in this tick first moves in the
// next. The player loses health after the loop, so a hit already costs health in the tick it
// lands.
void run_enemy_tick(EnemySystem& system, const EnemyWorld& world, const EnemyTarget& target,
                    const HurtHook& hurt) {
    ++system.tick_count;
    advance_death_effect(system.death_effect, {target.camera.x, target.camera.y}, world.segments);
    const PlayerFix player = fix_player(target.camera, world.level);
    TickContext c{system, world, target, player,
                  reachable_from_player(target.camera, player, world.level)};
    for (std::size_t i = 0; i < system.enemies.size(); ++i) {
        EnemyRecord& e = system.enemies[i];
        if (e.hit_points == enemy_empty_slot) {
            continue;
        }
        // Done before the enemy acts, so a waiting enemy whose sector has become reachable can
        // already give chase in this tick.
        if (e.activation == static_cast<std::uint16_t>(Activation::Waiting) &&
            contains_sector(c.reachable, e.sector)) {
            e.activation = static_cast<std::uint16_t>(Activation::Alerted);
        }
        if (system.bank == leaping_bank) {
            run_leaper(c, i);
            continue;
        }
        if (advance_state(c, i)) {
            decide(c, i);
        }
    }
    hurt_player(system, target, hurt);
}

} // namespace korvalen
