/*
 * Checks the station that make_levels builds from a seed: its binary round trip, its geometry, the
 * spots objects must leave free, and the places fixed tables elsewhere point at. Most tests walk
 * one shared, read-only set of levels, turn sector-relative positions into world coordinates and
 * ask whether a point lies in a sector's polygons. Doors are examined from both sides, since two
 * sectors each hold their own wall for the same opening. The ledge test builds its own levels from
 * another seed, so ledges are not tied to one lucky layout.
 */
#include "formats/level_file.hpp"
#include "frontend/continuation.hpp"
#include "synth/content_catalog.hpp"
#include "synth/level_writer.hpp"
#include "synth/levels.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace korvalen::synth {
namespace {

// Fixed so that a failure repeats with the same levels on every run.
constexpr std::uint64_t seed = 7;

// Built on the first call and kept for the whole test program, so the tests share one set and a
// reference into it stays valid. It is const because a change made by one test would leak into the
// next.
const std::vector<Level>& levels() {
    static const std::vector<Level> made = make_levels(seed);
    return made;
}

// A point in world units unless a helper says otherwise. Doubles keep the projections and cross
// products below free of integer overflow and truncation.
struct P {
    double x = 0;
    double y = 0;
};

// Vertices are stored relative to their sector's origin, so corners of two sectors compare only
// after this conversion. A vertex index out of range throws from at() and fails the test.
P world(const Sector& s, std::uint16_t vertex) {
    return {double(s.origin_x) + s.vertices.at(vertex).x,
            double(s.origin_y) + s.vertices.at(vertex).y};
}

// Even-odd rule with points on an edge counting as inside, as the engine locates points.
bool in_polygon(const Sector& s, const Polygon& poly, P p) {
    const auto& idx = poly.vertex_indices;
    if (idx.size() < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = idx.size() - 1; i < idx.size(); j = i++) {
        const P a = world(s, idx[j]);
        const P b = world(s, idx[i]);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // Parameter of the point on edge a-b nearest to p, clamped so that the nearest point never
        // leaves the segment. For a = (0,0), b = (200,0) and p = (250,0), the raw value 1.25
        // becomes 1, and p is measured from b, 50 units away, instead of counting as on the edge.
        const double t =
            std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        if (std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= 1e-7) {
            return true;
        }
        // Counts edges crossed by a ray going from p towards larger x. One end must be strictly
        // above p.y and the other not, so a corner shared by two edges is not counted twice, and a
        // horizontal edge is skipped before the division by dy.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * dx / dy) {
            inside = !inside;
        }
    }
    return inside;
}

// Polygons of a sector may share edges, and a point on such an edge is in both, so there is no gap
// between neighbours.
bool in_sector(const Sector& s, P p) {
    return std::any_of(s.polygons.begin(), s.polygons.end(),
                       [&](const Polygon& poly) { return in_polygon(s, poly, p); });
}

// For positions stored relative to the sector's origin, such as polygon routes, enemies and
// arrivals. Sector routes are already in world units and must not pass through here.
P local(const Sector& s, int x, int y) {
    return {double(s.origin_x) + x, double(s.origin_y) + y};
}

// Walks the corners and demands that every turn goes the same way. Corners in a straight line give
// a zero cross product and are ignored, but a polygon with no turn at all, an empty one included,
// is not convex.
bool convex(const Sector& s, const Polygon& poly) {
    int sign = 0;
    const auto& idx = poly.vertex_indices;
    for (std::size_t i = 0; i < idx.size(); ++i) {
        const P a = world(s, idx[i]);
        const P b = world(s, idx[(i + 1) % idx.size()]);
        const P c = world(s, idx[(i + 2) % idx.size()]);
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross != 0) {
            const int k = cross > 0 ? 1 : -1;
            if (sign != 0 && k != sign) {
                return false;
            }
            sign = k;
        }
    }
    return sign != 0;
}

// Finds the sector on the other side of a door, or nothing if no matching wall exists there. The
// wall must be an element of this sector's own wall vector, not a copy, because its index comes
// from its address.
std::optional<std::size_t> door_partner(const Level& level, std::size_t sector, const Wall& w) {
    const Sector& s = level.sectors[sector];
    const auto j = static_cast<std::size_t>(&w - s.walls.data());
    // Neighbours run parallel to the walls: entry j is the sector behind wall j. Walls past the
    // end of that list have no neighbour.
    if (j >= s.neighbors.size()) {
        return std::nullopt;
    }
    const Sector& n = level.sectors.at(s.neighbors[j]);
    for (const Wall& other : n.walls) {
        const P a = world(s, w.start_vertex);
        const P b = world(s, w.end_vertex);
        const P c = world(n, other.start_vertex);
        const P d = world(n, other.end_vertex);
        // The two walls of one door share a link and run in opposite directions, so this wall's
        // start must be the other's end. A wall from (0,0) to (200,0) pairs with one from (200,0)
        // to (0,0).
        if (is_door_wall(other) && other.link == w.link && a.x == d.x && a.y == d.y && b.x == c.x &&
            b.y == c.y) {
            return s.neighbors[j];
        }
    }
    return std::nullopt;
}

TEST(SynthLevels, GameLabRoundTrip) {
    ASSERT_EQ(levels().size(), 30u);
    // All levels go into one buffer and each is read back by its index, so a wrong offset for one
    // level shows up as well as a wrong field.
    const std::vector<std::uint8_t> bytes = write_game_lab(levels());
    for (std::size_t i = 0; i < levels().size(); ++i) {
        EXPECT_EQ(parse_level(bytes, i, false).level, levels()[i]) << "level " << i + 1;
    }
}

TEST(SynthLevels, GeometryIsConsistent) {
    for (const Level& level : levels()) {
        SCOPED_TRACE("level " + std::to_string(level.index + 1));
        for (std::size_t si = 0; si < level.sectors.size(); ++si) {
            const Sector& s = level.sectors[si];
            SCOPED_TRACE("sector " + std::to_string(si));
            for (const Polygon& poly : s.polygons) {
                EXPECT_TRUE(convex(s, poly));
                for (const PolygonRoute& r : poly.routes) {
                    // Asserted rather than expected, because the next lines index the polygons
                    // with it. The crossing point must lie in both polygons, which in practice
                    // puts it on their shared edge.
                    ASSERT_LT(r.next, s.polygons.size());
                    EXPECT_TRUE(in_polygon(s, poly, local(s, r.x, r.y)));
                    EXPECT_TRUE(in_polygon(s, s.polygons[r.next], local(s, r.x, r.y)));
                }
            }
            // The polygons cover the room, but for a ledge in its first corner: every point of a
            // fine grid over it is in one.
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            // Bounding box of the walls, which serves as the room's extent for the grid below.
            for (const Wall& w : s.walls) {
                const P a = world(s, w.start_vertex);
                x0 = std::min(x0, a.x), y0 = std::min(y0, a.y);
                x1 = std::max(x1, a.x), y1 = std::max(y1, a.y);
                EXPECT_NE(w.start_vertex, w.end_vertex);
            }
            const auto& first = s.polygons.at(0).vertex_indices;
            // A first polygon with five corners marks a room whose first corner is cut off
            // diagonally. Its first vertex then sits as far up the side as the cut is long; other
            // rooms get 0 and are tested in full.
            const double ledge = first.size() == 5 ? world(s, first[0]).y - y0 : 0.0;
            for (double y = y0 + 0.5; y < y1; y += 37) {
                for (double x = x0 + 0.5; x < x1; x += 37) {
                    // Skips points beyond the diagonal. With a ledge of 120, the grid point 37.5
                    // units in on both axes sums to 75 and is skipped, while the one at 74.5 sums
                    // to 149 and must have floor.
                    if (x - x0 + y - y0 >= ledge) {
                        ASSERT_TRUE(in_sector(s, {x, y})) << x << "," << y;
                    }
                }
            }
            for (std::size_t j = 0; j < s.walls.size(); ++j) {
                const Wall& w = s.walls[j];
                if (is_door_wall(w)) {
                    ASSERT_LT(w.link, level.connection_states.size());
                    const std::uint16_t state = level.connection_states[w.link];
                    EXPECT_TRUE(state == 0 || state == connection_locked_bit);
                    EXPECT_TRUE(door_partner(level, si, w).has_value()) << "wall " << j;
                    const P a = world(s, w.start_vertex);
                    const P b = world(s, w.end_vertex);
                    // The width is exact because the test for solid objects divides by 200 to get
                    // a door's unit normal.
                    EXPECT_EQ(std::hypot(b.x - a.x, b.y - a.y), 200.0);
                }
            }
            // Each sector route crosses at the middle of a door into that sector.
            for (const SectorRoute& r : s.routes) {
                ASSERT_LT(r.next, level.sectors.size());
                EXPECT_TRUE(in_sector(s, {double(r.x), double(r.y)}));
                EXPECT_TRUE(in_sector(level.sectors[r.next], {double(r.x), double(r.y)}));
                // Routes come in pairs: the sector entered must hold a route back through the very
                // same point.
                const auto& back = level.sectors[r.next].routes;
                EXPECT_TRUE(std::any_of(back.begin(), back.end(), [&](const SectorRoute& b) {
                    return b.next == si && b.x == r.x && b.y == r.y;
                }));
            }
            for (const Entity& e : s.entities) {
                EXPECT_TRUE(in_sector(s, world(s, e.vertex)));
            }
        }
        for (const EnemyRecord& e : level.enemies) {
            // An empty slot has no meaningful position, so it is left out before its sector is
            // looked up.
            if (e.hit_points == enemy_empty_slot) {
                EXPECT_EQ(e.activation, 4);
                continue;
            }
            const Sector& s = level.sectors.at(e.sector);
            EXPECT_TRUE(in_sector(s, local(s, e.x, e.y)));
            EXPECT_TRUE(in_sector(s, local(s, e.target_x, e.target_y)));
        }
        for (const std::uint16_t g : level.generator_sectors) {
            ASSERT_LT(g, level.sectors.size());
            EXPECT_FALSE(level.sectors[g].entities.empty());
        }
        EXPECT_TRUE(level.zone_access_code.has_value());
        // Comparing the two conditions checks both directions: the final level has bank 9, and no
        // other level does.
        EXPECT_EQ(level.mons_bank == 9, level.index == final_level);
    }
}

// A solid object must not stand where the player opens a door or arrives, nor where enemies
// cross from one polygon to another.
TEST(SynthLevels, SolidObjectsLeaveDoorsArrivalsAndCrossingsClear) {
    for (const Level& level : levels()) {
        SCOPED_TRACE("level " + std::to_string(level.index + 1));
        const auto halves = objet_half_sizes(level.objet_bank);
        for (std::size_t si = 0; si < level.sectors.size(); ++si) {
            const Sector& s = level.sectors[si];
            // Points in world units that no solid object of this sector may cover.
            std::vector<P> keep;
            for (const Wall& w : s.walls) {
                if (is_door_wall(w)) {
                    const P a = world(s, w.start_vertex);
                    const P b = world(s, w.end_vertex);
                    // Where the player waits for the door: 180 units in front of its middle.
                    const P mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                    // The wall's direction turned by 90 degrees and scaled to length 1. A door
                    // from (0,0) to (200,0) has the middle (100,0) and the normal (0,1), so the
                    // waiting point is (100,-180); this counts on walls running so that the room
                    // lies against the normal.
                    const P normal{-(b.y - a.y) / 200.0, (b.x - a.x) / 200.0};
                    keep.push_back({mid.x - normal.x * 180, mid.y - normal.y * 180});
                    keep.push_back(mid);
                }
            }
            for (const ElevatorSet& es : elevator_sets) {
                for (const ElevatorStop& stop : es.stops) {
                    // Compared as signed numbers, so an unused stop with a negative level matches
                    // nothing.
                    if (stop.level == static_cast<int>(level.index) && stop.sector == si) {
                        keep.push_back(local(s, es.arrival_x, es.arrival_y));
                    }
                }
            }
            // Enemies cross between the polygons there.
            for (const Polygon& poly : s.polygons) {
                for (const PolygonRoute& r : poly.routes) {
                    keep.push_back(local(s, r.x, r.y));
                }
            }
            for (const Entity& e : s.entities) {
                const std::size_t image = e.type & 0xFFu;
                // The low byte of the type is the image and the bits under 0x3000 must be exactly
                // 0x1000. Type 0x1203 is tested as image 3, while 0x3003 is passed over, as is an
                // image without a half size.
                if ((e.type & 0x3000) != 0x1000 || image >= halves.size()) {
                    continue;
                }
                const double d = halves[image] + 30.0; // the player's radius
                const P c = world(s, e.vertex);
                for (const P& p : keep) {
                    // Both axes must be closer than d for an overlap, so the blocked area is a
                    // square. With a half size of 50, d is 80, and a point exactly 80 away on one
                    // axis is clear.
                    EXPECT_FALSE(std::abs(p.x - c.x) < d && std::abs(p.y - c.y) < d)
                        << "sector " << si << " object at " << c.x << "," << c.y;
                }
            }
        }
    }
}

// Only the high byte of the type names the kind, so the low byte may vary; the link must match in
// full.
bool has_wall_of(const Sector& s, std::uint16_t kind, std::uint16_t link) {
    return std::any_of(s.walls.begin(), s.walls.end(),
                       [&](const Wall& w) { return (w.type & 0xFF00) == kind && w.link == link; });
}

TEST(SynthLevels, HardCodedPlacesExist) {
    const Level& first = levels()[0];
    ASSERT_TRUE(first.player_start.has_value());
    const Sector& start = first.sectors.at(first.player_start->sector);
    EXPECT_TRUE(in_sector(start, local(start, first.player_start->x, first.player_start->y)));

    for (std::size_t set = 0; set < elevator_sets.size(); ++set) {
        const ElevatorSet& es = elevator_sets[set];
        for (const ElevatorStop& stop : es.stops) {
            if (stop.level < 0) {
                continue;
            }
            SCOPED_TRACE("set " + std::to_string(set) + " level " + std::to_string(stop.level + 1));
            const Level& level = levels().at(static_cast<std::size_t>(stop.level));
            ASSERT_LT(stop.sector, level.sectors.size());
            const Sector& s = level.sectors[stop.sector];
            EXPECT_TRUE(in_sector(s, local(s, es.arrival_x, es.arrival_y)));
            // The reader's link is the number of its elevator set, which ties the wall to the row
            // of the table.
            EXPECT_TRUE(
                has_wall_of(s, wall_kind::elevator_reader, static_cast<std::uint16_t>(set)));
        }
    }

    const Level& story = levels()[story_level];
    ASSERT_GT(story.connection_states.size(), shuttle_connection);
    for (const auto& [sector, link] : {std::pair{communication_sector, communication_connection},
                                       std::pair{shuttle_sector, shuttle_connection}}) {
        const Sector& s = story.sectors.at(sector);
        const auto door = std::find_if(s.walls.begin(), s.walls.end(), [&](const Wall& w) {
            return is_door_wall(w) && w.link == link;
        });
        ASSERT_NE(door, s.walls.end()) << "connection " << link;
        EXPECT_TRUE(door_partner(story, sector, *door).has_value());
        // Both story doors must start with a zero state, so neither carries the locked bit at the
        // outset.
        EXPECT_EQ(story.connection_states[link], 0);
    }
    for (const LevelPlace& p :
         {communication_return, shuttle_decline_return, shuttle_arrival, new_game_start}) {
        const Sector& s = levels().at(p.level).sectors.at(p.sector);
        EXPECT_TRUE(in_sector(s, local(s, p.x, p.y))) << "level " << p.level + 1;
    }
    int panels = 0;
    for (const Sector& s : story.sectors) {
        for (const Wall& w : s.walls) {
            panels += (w.type & 0xFF00) == wall_kind::security_panel;
        }
    }
    EXPECT_EQ(panels, story_security_panels);
}

// The leapers' levels have ledges: a room's first corner lies outside every polygon while the
// floor just beyond its diagonal edge is the room's own; a continuation code lands on one of
// these levels.
TEST(SynthLevels, LeapersLevelsHaveLedges) {
    const std::vector<Level> levels = make_levels(1);
    std::vector<std::uint32_t> with_ledges;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].mons_bank != 5) {
            continue;
        }
        SCOPED_TRACE(i + 1);
        int ledges = 0;
        for (const Sector& s : levels[i].sectors) {
            const P corner = world(s, 0);
            if (s.polygons.at(0).vertex_indices.size() == 5) {
                // On the corner's diagonal, 40 + 40 = 80 is still outside and 80 + 80 = 160 is
                // floor, so a 45-degree cut must measure between 80 and 160 units along the walls.
                EXPECT_FALSE(in_sector(s, {corner.x + 40, corner.y + 40}));
                EXPECT_TRUE(in_sector(s, {corner.x + 80, corner.y + 80}));
                ++ledges;
            }
        }
        EXPECT_GT(ledges, 0);
        with_ledges.push_back(static_cast<std::uint32_t>(i));
    }
    EXPECT_TRUE(std::any_of(continuations().begin(), continuations().end(), [&](const auto& c) {
        return std::find(with_ledges.begin(), with_ledges.end(), c.level) != with_ledges.end();
    }));
}

TEST(SynthLevels, LevelOneHasItsLockedDoorAndItsCard) {
    const Level& level = levels()[0];
    ASSERT_EQ(level.sectors.size(), level1::sector_count);
    const auto locked = std::find(level.connection_states.begin(), level.connection_states.end(),
                                  connection_locked_bit);
    ASSERT_NE(locked, level.connection_states.end());
    EXPECT_EQ(std::count(level.connection_states.begin(), level.connection_states.end(),
                         connection_locked_bit),
              1);
    // A connection's index in the state list is the link its walls carry.
    const auto link = static_cast<std::uint16_t>(locked - level.connection_states.begin());
    // A door reader packs two numbers in its link: the card number in the high byte and the
    // connection in the low one. Card 2 on connection 5 would give 2 * 256 + 5 = 517.
    EXPECT_TRUE(
        has_wall_of(level.sectors[level1::security], wall_kind::door_reader,
                    static_cast<std::uint16_t>(level1::locked_door_card_number << 8 | link)));
    EXPECT_TRUE(has_wall_of(level.sectors[level1::stores], wall_kind::compartment,
                            item_card_base + item_door_card + level1::locked_door_card_number));
    EXPECT_EQ(level.generator_sectors, std::vector<std::uint16_t>{level1::generator_room});
    EXPECT_EQ(zone_code_value(zone_code_word(0)), level.zone_access_code);
    // The keypad sums (letter - 'A') << position and keeps 8 bits.
    EXPECT_EQ(zone_code_value("AAAAAA"), 0);
    // L is 11 and the six shifts add up to 1 + 2 + 4 + 8 + 16 + 32 = 63, so the sum is 693, of
    // which 8 bits keep 181.
    EXPECT_EQ(zone_code_value("LLLLLL"), (11 * 63) & 0xFF);
}

} // namespace
} // namespace korvalen::synth
