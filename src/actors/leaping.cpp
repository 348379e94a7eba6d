// Bank 5 moves in leaps: the phase word runs a 560-unit cycle (rise, land, crawl) and the
// attack is a lunge that hurts on every tick of its second half.

#include "actors/enemy_tick.hpp"
#include "actors/routes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace korvalen {
namespace {

constexpr int cycle_length = 560;
constexpr int cycle_end = 440;   // phases run -120..439
constexpr int cycle_low = -160;  // a backwards step below this wraps
constexpr int leap_advance = 40; // per tick
constexpr int facing_away = 80;  // taken off while the enemy faces like the camera
constexpr int lunge_end = 360;
constexpr int lunge_restart = -60; // the leap phase after a lunge
constexpr int lunge_hurts_after = 60;
constexpr int crawling_from = 360; // unsigned phases from here move at half speed
constexpr int arc_top = 180;       // the phase of the highest point
constexpr int arc_end = 360;
constexpr double arc_height = 90.0;
constexpr double lunge_reach = 100.0;             // on each axis, to the next route point
constexpr std::uint16_t lunge_over_state = 65476; // no state of its own: the leap path takes it
constexpr std::uint16_t dying_phases = 8;
constexpr unsigned lost_ticks = 100; // outside every sector this long, it is gone
constexpr std::uint16_t height_mask = 0x00FF;
constexpr std::uint16_t one_lost_tick = 0x0100; // the count lives in the high byte
constexpr unsigned hurt_image = 5;
constexpr unsigned hurt_image_other = 9;

constexpr int idle_steps = 32;
constexpr std::array<unsigned, idle_steps> idle_images{
    0, 0, 0, 0, 5, 5, 5, 5, 0, 0, 0, 0, 5, 5, 5, 5, 0, 0, 0, 0, 5, 5, 5, 5, 6, 6, 6, 6, 5, 5, 5, 5};

int signed_phase(const EnemyRecord& e) {
    return static_cast<std::int16_t>(e.phase);
}

void set_phase(EnemyRecord& e, int b) {
    e.phase = static_cast<std::uint16_t>(b);
}

unsigned moving_image(int b) {
    if (b < -80) {
        return 0;
    }
    if (b < -40) {
        return 1;
    }
    if (b < 0) {
        return 2;
    }
    if (b < 120) {
        return 3;
    }
    if (b <= 239) {
        return 4;
    }
    if (b <= 359) {
        return 3;
    }
    return b < 400 ? 2 : 1;
}

unsigned lunge_image(int b) {
    if (b < 0) {
        return moving_image(b);
    }
    if (b <= 59) {
        return 6;
    }
    return b < 120 ? 7 : 8;
}

// The arc: the greatest integer not above 90 sin(d / 2 degrees). The nudge makes the exact
// points exact (sin 30 degrees comes out just under 1/2); no other point of the arc lies within
// 0.003 of a whole number, so it changes nothing else.
std::uint16_t leap_height(int b) {
    const int d = std::clamp(b, 0, arc_end);
    const int from_ground = d <= arc_top ? d : arc_end - d;
    return static_cast<std::uint16_t>(
        std::floor(arc_height * std::sin(from_ground * std::numbers::pi / 360.0) + 1e-9));
}

void set_height(EnemyRecord& e, std::uint16_t height) {
    e.lift = static_cast<std::uint16_t>((e.lift & ~height_mask) | height);
}

// Returns false when the enemy was lost outside every sector and is gone.
bool locate_leaper(TickContext& c, std::size_t i, PointLocation& here) {
    EnemyRecord& e = c.system.enemies[i];
    here = locate_point(c.world.level, enemy_world_position(c.system, i), e.sector);
    e.polygon = here.found ? static_cast<std::uint16_t>(here.polygon) : enemy_polygon_unknown;
    if (here.found) {
        e.lift &= height_mask;
        return true;
    }
    e.lift = static_cast<std::uint16_t>(e.lift + one_lost_tick);
    if ((e.lift >> 8) == lost_ticks) {
        e.hit_points = enemy_empty_slot; // fell: no death to see
        return false;
    }
    return true;
}

// Hurt or dying: thrown back by a heavy shot and sinking to the floor.
void recoil(TickContext& c, std::size_t i) {
    EnemySystem& system = c.system;
    EnemyRecord& e = system.enemies[i];
    set_enemy_image(e, e.phase % 2 == 1 ? hurt_image_other : hurt_image);
    e.lift = static_cast<std::uint16_t>((e.lift & height_mask) / 2);
    if (e.activation != static_cast<std::uint16_t>(Activation::Dormant)) {
        const double knockback = i < system.knockback.size() ? system.knockback[i] : 0.0;
        step_enemy(c, i, enemy_world_position(system, i), -knockback, true);
    }
    if (is(e, EnemyState::Dying)) {
        e.phase = static_cast<std::uint16_t>(e.phase + 1);
        if (e.phase >= dying_phases) {
            finish_dying(c, i);
        }
    }
}

// One tick of the lunge; false when it has just ended and the enemy moves on this tick.
bool lunge(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    const int b = signed_phase(e) + leap_advance;
    if (b >= lunge_end) {
        set_phase(e, lunge_restart);
        e.state = lunge_over_state;
        set_height(e, 0);
        return false;
    }
    set_phase(e, b);
    set_enemy_image(e, lunge_image(b));
    set_height(e, leap_height(b));
    if (b > lunge_hurts_after && c.player.at.found && c.player.at.sector == e.sector) {
        enemy_hits_player(c.system);
    }
    return true;
}

void start_lunge(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    e.state = state_word(EnemyState::Attack);
    flip_mirror(e);
    if (!lunge(c, i)) {
        flip_mirror(e);
        e.state = state_word(EnemyState::Attack);
        lunge(c, i);
    }
}

// Facing the way the camera looks, the cycle runs backwards; each wrap lands on the other side.
void advance_leap(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    const int away = camera_looks_along(c.target.camera, e.direction) ? facing_away : 0;
    const int p = signed_phase(e) - away;
    int b = p + leap_advance;
    if (p < cycle_low) {
        b += cycle_length;
        flip_mirror(e);
    } else if (b >= cycle_end) {
        b -= cycle_length;
        flip_mirror(e);
    }
    set_phase(e, b);
    set_enemy_image(e, moving_image(b));
    set_height(e, leap_height(b));
    e.state = state_word(EnemyState::Walk);
}

// On the floor it idles; in the air it finishes the leap first.
void idle_or_land(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    if ((e.lift & height_mask) != 0) {
        advance_leap(c, i);
        return;
    }
    const unsigned old = e.phase % idle_steps;
    e.state = state_word(EnemyState::Idle);
    e.phase = static_cast<std::uint16_t>((old + 1) % idle_steps);
    if (old == idle_steps - 1) {
        flip_mirror(e);
    }
    set_enemy_image(e, idle_images[e.phase]);
}

// Leaps towards the route point; it crosses into another sector only on an alerted chase of a
// player who is elsewhere (or nowhere).
void leap_towards(TickContext& c, std::size_t i, Vec2 from, Vec2 to) {
    EnemySystem& system = c.system;
    EnemyRecord& e = system.enemies[i];
    turn_towards(e, from, to, TurnStep::Whole);
    const double speed = e.phase >= crawling_from ? system.step_length / 2 : system.step_length;
    const bool alerted = at_least(e, Activation::Alerted);
    const bool player_elsewhere = c.player.at.found && c.player.at.sector != e.sector;
    if (alerted && player_elsewhere) {
        system.door_pushes.push_back({e, speed});
    }
    step_enemy(c, i, from, speed, alerted && (player_elsewhere || !c.player.at.found));
    advance_leap(c, i);
}

struct LeapGoal {
    RouteStep next;
    std::optional<PointLocation> patrol; // located patrol point, when that is the goal
};

LeapGoal choose_leap_goal(const TickContext& c, const EnemyRecord& e, PointLocation here,
                          Vec2 position, bool chasing) {
    const Level& level = c.world.level;
    if (!here.found) {
        return {};
    }
    const RouteLocation from{here.sector, here.polygon};
    if (chasing) {
        return {next_route_point(level, from, position, {c.player.at.sector, c.player.at.polygon},
                                 c.player.position),
                std::nullopt};
    }
    if (e.activation == static_cast<std::uint16_t>(Activation::Dormant)) {
        return {};
    }
    const Sector& sector = level.sectors[e.sector];
    const Vec2 patrol{static_cast<double>(e.target_x) + sector.origin_x,
                      static_cast<double>(e.target_y) + sector.origin_y};
    const PointLocation at = locate_point(level, patrol, e.sector);
    if (!at.found) {
        return {};
    }
    return {next_route_point(level, from, position, {at.sector, at.polygon}, patrol), at};
}

void decide_leap(TickContext& c, std::size_t i, PointLocation here) {
    EnemyRecord& e = c.system.enemies[i];
    const PlayerFix& player = c.player;
    const Vec2 position = enemy_world_position(c.system, i);
    const bool chasing =
        player.at.found && (at_least(e, Activation::Alerted) || player.at.sector == e.sector);
    const LeapGoal goal = choose_leap_goal(c, e, here, position, chasing);
    if (goal.next.found) {
        const Vec2 waypoint{goal.next.x, goal.next.y};
        if (chebyshev(waypoint - position) < lunge_reach) {
            if (!chasing && goal.patrol && goal.patrol->sector == e.sector &&
                goal.patrol->polygon == e.polygon) {
                idle_or_land(c, i);
                return;
            }
            if (chasing && player.at.sector == e.sector && player.at.polygon == e.polygon) {
                start_lunge(c, i);
                return;
            }
        }
        if (e.activation != static_cast<std::uint16_t>(Activation::Dormant)) {
            leap_towards(c, i, position, waypoint);
            return;
        }
    }
    idle_or_land(c, i);
}

} // namespace

void run_leaper(TickContext& c, std::size_t i) {
    EnemyRecord& e = c.system.enemies[i];
    PointLocation here;
    if (!locate_leaper(c, i, here)) {
        return;
    }
    if (is(e, EnemyState::Hit)) {
        if (signed_phase(e) < 1) {
            e.phase = 1;
            recoil(c, i);
            return;
        }
        e.state = state_word(EnemyState::Walk);
        e.phase = 0;
        e.lift = 0; // lands
    } else if (is(e, EnemyState::Dying)) {
        recoil(c, i);
        return;
    } else if (is(e, EnemyState::Attack) && lunge(c, i)) {
        return;
    }
    decide_leap(c, i, here);
}

} // namespace korvalen
