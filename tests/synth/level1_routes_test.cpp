/*
 * Walks simulated enemies through the first generated level to prove that its route links lead
 * where they should. walk_route repeats one cycle: ask for the next route point, take a step
 * towards it, check the step against walls and objects, and locate the new position. The first
 * test walks between the polygon centres, the second from chosen enemy records to their targets or
 * the start. Both use the same level, generated once, and report the reason a walk gives for
 * stopping.
 */
#include "actors/routes.hpp"
#include "synth/levels.hpp"
#include "synth/levels_places.hpp"
#include "world/collision_segments.hpp"
#include "world/point_location.hpp"
#include "world/push_out.hpp"
#include "world/rays.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen::synth {
namespace {

// Generated on the first call and then kept. The level is copied out of the temporary list, which
// is gone once the statement ends.
const Level& level1() {
    static const Level level = make_levels(7).front();
    return level;
}

// An enemy that asks for the next route point and walks straight at it, 30 units a call, with
// every door open. It must neither walk through a wall nor into a solid object on the way.
struct Walk {
    bool arrived = false;
    // It begins with the starting sector and grows only on a change, so a room left and entered
    // again appears twice.
    std::vector<std::uint32_t> sectors; // every sector it stood in, in order
    // Stays empty when the walk arrives.
    std::string failure;
};

// Returns at the first thing that goes wrong, with the reason in failure and the sectors passed so
// far. The walls are built once, from the level of the first call, so calls within one process
// must all pass the same level.
Walk walk_route(const Level& level, Vec2 from, std::uint32_t from_sector, Vec2 to) {
    static const std::vector<CollisionSegment> walls = build_collision_segments(level);
    constexpr double step_length = 30.0;
    // At 30 units a step this allows a path of at most 18000 units, and it ends a walk that
    // circles between route points.
    constexpr int max_steps = 600;
    Walk walk;
    const PointLocation goal = locate_point(level, to);
    PointLocation at = locate_point(level, from, from_sector);
    if (!goal.found || !at.found) {
        walk.failure = "start or target not located";
        return walk;
    }
    walk.sectors.push_back(at.sector);
    Vec2 position = from;
    for (int n = 0; n < max_steps; ++n) {
        const double left = std::hypot(to.x - position.x, to.y - position.y);
        // The distance alone is not enough: the walker must also be located in the goal's sector.
        // The small tolerance absorbs the rounding left by the last step.
        if (left < 1e-9 && at.sector == goal.sector) {
            walk.arrived = true;
            return walk;
        }
        // Built before the step, so a failure names the position the walker set out from.
        std::ostringstream where;
        where << " at " << position.x << "," << position.y << " in sector " << at.sector
              << " polygon " << at.polygon;
        const RouteStep next = next_route_point(level, {at.sector, at.polygon}, position,
                                                {goal.sector, goal.polygon}, to);
        if (!next.found) {
            walk.failure = "no route" + where.str();
            return walk;
        }
        const Vec2 d{next.x - position.x, next.y - position.y};
        const double length = std::hypot(d.x, d.y);
        // Such a point would bring no progress, and the length is a divisor just below.
        if (length < 1e-9) {
            walk.failure = "the route point is where it stands" + where.str();
            return walk;
        }
        // Shortens the last step so that it ends on the route point instead of beyond it: a point
        // 75 units away is reached in steps of 30, 30 and 15.
        const double k = std::min(1.0, step_length / length);
        const Vec2 moved{position.x + d.x * k, position.y + d.y * k};
        // The whole segment is tested, not just its end, because a step could otherwise jump
        // across a wall and land in valid space behind it.
        if (ray_hit(walls, position, {moved.x - position.x, moved.y - position.y}, 1.0).hit) {
            walk.failure = "walks through a wall" + where.str();
            return walk;
        }
        if (push_out_of_objects(level, at.sector, position, moved).pushed) {
            walk.failure = "runs into an object" + where.str();
            return walk;
        }
        const PointLocation now = locate_point(level, moved, at.sector);
        if (!now.found) {
            walk.failure = "left the level" + where.str();
            return walk;
        }
        if (now.sector != at.sector) {
            walk.sectors.push_back(now.sector);
        }
        // Position and location change together, after the checks have passed; the next route
        // query relies on both describing the same place.
        position = moved;
        at = now;
    }
    walk.failure = "still walking after many steps";
    return walk;
}

// The mean of the corners, moved from sector to level coordinates. Corners (0,0), (100,0),
// (100,50) and (0,50) sum to (200,100), which gives (50,25) plus the sector's origin.
Vec2 polygon_centre(const Sector& s, const Polygon& polygon) {
    Vec2 sum{0, 0};
    for (const std::uint16_t v : polygon.vertex_indices) {
        sum.x += s.vertices.at(v).x;
        sum.y += s.vertices.at(v).y;
    }
    const auto n = static_cast<double>(polygon.vertex_indices.size());
    return {s.origin_x + sum.x / n, s.origin_y + sum.y / n};
}

// From the middle of every polygon of level 1 to the middle of every other one, doors open: the
// route links alone must lead there, room by room and across the polygons of each room.
TEST(SynthLevel1Routes, EveryPolygonLeadsToEveryOther) {
    const Level& level = level1();
    struct Node {
        std::uint32_t sector;
        std::size_t polygon;
        Vec2 centre;
    };
    std::vector<Node> nodes;
    for (std::uint32_t s = 0; s < level.sectors.size(); ++s) {
        const Sector& sector = level.sectors[s];
        for (std::size_t p = 0; p < sector.polygons.size(); ++p) {
            nodes.push_back({s, p, polygon_centre(sector, sector.polygons[p])});
        }
    }
    // The level must have twice as many polygons as sectors. Being fatal, this also keeps an empty
    // list from passing without a single walk.
    ASSERT_EQ(nodes.size(), 2 * level1::sector_count);
    for (const Node& from : nodes) {
        // Pairs are walked in both directions, since a link that leads one way does not prove the
        // way back.
        for (const Node& to : nodes) {
            if (&from == &to) {
                continue;
            }
            const Walk walk = walk_route(level, from.centre, from.sector, to.centre);
            EXPECT_TRUE(walk.arrived)
                << "sector " << from.sector << " polygon " << from.polygon << " to sector "
                << to.sector << " polygon " << to.polygon << ": " << walk.failure;
        }
    }
}

// Turns coordinates relative to a sector into level coordinates; a sector number out of range
// throws.
Vec2 local_point(const Level& level, std::uint32_t sector, int x, int y) {
    const Sector& s = level.sectors.at(sector);
    return {static_cast<double>(s.origin_x) + x, static_cast<double>(s.origin_y) + y};
}

// The enemies a new player meets on level 1 find their way: patrols to their targets inside
// their room, the others to the start through the doors between.
TEST(SynthLevel1Routes, EnemiesReachTheirTargetsAndTheStart) {
    using namespace level1;
    const Level& level = level1();
    const Vec2 start = local_point(level, arrival_hall, new_game_start.x, new_game_start.y);
    struct Case {
        const char* name;
        std::uint32_t sector;
        std::uint16_t activation;
        bool to_start; // else to its patrol target
        // The rooms expected on the way, in order, beginning with the enemy's own.
        std::vector<std::uint32_t> sectors;
    };
    const Case cases[] = {
        {"the alerted one comes to the start",
         generator_room,
         3,
         true,
         {generator_room, control_room, hub, arrival_hall}},
        {"the hub guard, once the player is in the hub", hub, 1, true, {hub, arrival_hall}},
        {"the one behind the second door, once woken",
         supply_room,
         2,
         true,
         {supply_room, arrival_hall}},
        {"the supply room patrol", supply_room, 2, false, {supply_room}},
        {"the control room patrol", control_room, 1, false, {control_room}},
        {"the patrol hall patrol", patrol_hall, 1, false, {patrol_hall}},
        {"the patrol hall's waiting one", patrol_hall, 2, false, {patrol_hall}},
        {"the security patrol", security, 2, false, {security}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e =
            std::find_if(level.enemies.begin(), level.enemies.end(), [&](const EnemyRecord& r) {
                // Unused records carry enemy_empty_slot as their hit points and are passed over.
                // Sector and activation together pick the enemy, and the first match is taken, so
                // a second enemy with the same pair would not be walked.
                return r.hit_points != enemy_empty_slot && r.sector == c.sector &&
                       r.activation == c.activation;
            });
        // Fatal, because the iterator is dereferenced next.
        ASSERT_NE(e, level.enemies.end());
        const Vec2 from = local_point(level, e->sector, e->x, e->y);
        const Vec2 target =
            c.to_start ? start : local_point(level, e->sector, e->target_x, e->target_y);
        if (!c.to_start) {
            // Measured along the longer axis: an offset of (310, 40) passes, while (200, 250)
            // fails although it is about 320 long.
            EXPECT_GE(std::max(std::abs(target.x - from.x), std::abs(target.y - from.y)), 300)
                << "a patrol walks far enough to be seen walking";
        }
        const Walk walk = walk_route(level, from, e->sector, target);
        EXPECT_TRUE(walk.arrived) << walk.failure;
        // Arriving is not enough: a detour through another room fails here, and a patrol must stay
        // in its single sector.
        EXPECT_EQ(walk.sectors, c.sectors);
    }
    // An activation of 0 counts as dormant here, and the arrival hall must hold exactly one such
    // enemy.
    const auto dormant =
        std::count_if(level.enemies.begin(), level.enemies.end(), [](const EnemyRecord& r) {
            return r.hit_points != enemy_empty_slot && r.activation == 0 &&
                   r.sector == arrival_hall;
        });
    EXPECT_EQ(dormant, 1) << "one dormant enemy stands in sight of the start";
}

} // namespace
} // namespace korvalen::synth
