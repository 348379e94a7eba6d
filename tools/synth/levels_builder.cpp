/*
 * Turns rectangular rooms, given in world coordinates, into the sectors of a Level. Callers first
 * describe the level: rooms, then the doors, wall features, ledges and entities that refer to them
 * by index, with enemies kept in a list of their own. build() then converts the rooms one by one
 * through build_sector, moving vertices, polygon crossings and enemy positions into the frame of
 * the sector's origin, while sector routes keep world coordinates. The index returned by add_room
 * is also the sector number in the result, so rooms must keep their order.
 */
#include "synth/levels_builder.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace korvalen::synth {
namespace {

constexpr int feature_corner_margin = 60;
constexpr int door_corner_margin = 40;
constexpr int required_point_margin = 100;

struct SideExtent {
    int lo = 0;
    int hi = 0;
};

SideExtent side_extent(const Rect& r, Side side) {
    return (side == Side::West || side == Side::East) ? SideExtent{r.y0, r.y1}
                                                      : SideExtent{r.x0, r.x1};
}

// World point at along-side coordinate `t`.
std::pair<int, int> side_point(const Rect& r, Side side, int t) {
    switch (side) {
    case Side::West:
        return {r.x0, t};
    case Side::North:
        return {t, r.y1};
    case Side::East:
        return {r.x1, t};
    case Side::South:
        return {t, r.y0};
    }
    return {0, 0};
}

// West and North are walked towards larger coordinates, East and South towards smaller ones.
bool walks_forward(Side side) {
    return side == Side::West || side == Side::North;
}

struct SharedEdge {
    Side side_a;
    Side side_b;
    int lo = 0;
    int hi = 0;
};

// Finds the stretch along which two rectangles touch, as a y range for East/West contact and an x
// range for North/South. Rooms at x 1000..1800 and 1800..2600 that both span y 1800..2600 give
// East, West, 1800, 2600. Contact in a single corner has hi == lo and does not count.
std::optional<SharedEdge> shared_edge(const Rect& a, const Rect& b) {
    if (a.x1 == b.x0 || a.x0 == b.x1) {
        const int lo = std::max(a.y0, b.y0);
        const int hi = std::min(a.y1, b.y1);
        if (hi > lo) {
            return a.x1 == b.x0 ? SharedEdge{Side::East, Side::West, lo, hi}
                                : SharedEdge{Side::West, Side::East, lo, hi};
        }
    }
    if (a.y1 == b.y0 || a.y0 == b.y1) {
        const int lo = std::max(a.x0, b.x0);
        const int hi = std::min(a.x1, b.x1);
        if (hi > lo) {
            return a.y1 == b.y0 ? SharedEdge{Side::North, Side::South, lo, hi}
                                : SharedEdge{Side::South, Side::North, lo, hi};
        }
    }
    return std::nullopt;
}

// A room is two convex halves across its longer axis, joined by one crossing in their middle.
struct RoomSplit {
    Rect halves[2];
    int cross_x = 0;
    int cross_y = 0;
};

RoomSplit split_room(const Rect& r) {
    // A square room is split across x. build_sector repeats this test to choose its polygon
    // outlines, so the two conditions must stay the same.
    if (r.width() >= r.height()) {
        const int xm = (r.x0 + r.x1) / 2;
        return {{{r.x0, r.y0, xm, r.y1}, {xm, r.y0, r.x1, r.y1}}, xm, (r.y0 + r.y1) / 2};
    }
    const int ym = (r.y0 + r.y1) / 2;
    return {{{r.x0, r.y0, r.x1, ym}, {r.x0, ym, r.x1, r.y1}}, (r.x0 + r.x1) / 2, ym};
}

// Hands out vertex numbers for one sector, storing positions relative to its origin. Equal
// positions share one number, which is how walls, polygons and entities come to refer to the same
// corner.
class VertexTable {
public:
    VertexTable(int origin_x, int origin_y) : ox_(origin_x), oy_(origin_y) {}

    std::uint16_t index(int world_x, int world_y) {
        const std::pair<int, int> key{world_x - ox_, world_y - oy_};
        if (key.first < 0 || key.second < 0 || key.first > 0xFFFF || key.second > 0xFFFF) {
            throw std::logic_error("synthetic vertex outside the u16 range");
        }
        const auto found = ids_.find(key);
        if (found != ids_.end()) {
            return found->second;
        }
        const auto id = static_cast<std::uint16_t>(vertices_.size());
        vertices_.push_back(
            {static_cast<std::uint16_t>(key.first), static_cast<std::uint16_t>(key.second)});
        ids_.emplace(key, id);
        return id;
    }

    // Moves the list out while the lookup map keeps its numbers, so this has to follow the last
    // call of index().
    std::vector<Point16> take() { return std::move(vertices_); }

private:
    int ox_;
    int oy_;
    std::map<std::pair<int, int>, std::uint16_t> ids_;
    std::vector<Point16> vertices_;
};

} // namespace

LevelBuilder::LevelBuilder(std::uint16_t pal, std::uint16_t dalle, std::uint16_t objet,
                           std::uint16_t mons) {
    level_.pal_bank = pal;
    level_.dalle_bank = dalle;
    level_.objet_bank = objet;
    level_.mons_bank = mons;
}

std::size_t LevelBuilder::add_room(const Rect& rect, std::uint16_t wall_type) {
    if (rect.width() < 400 || rect.height() < 400) {
        throw std::logic_error("synthetic room too small for doors");
    }
    rooms_.push_back(Room{rect, wall_type, 0, 0, {}, {}, {}});
    return rooms_.size() - 1;
}

// Shifts the sector origin below the room's corner so that a given local point falls inside the
// room, at least 100 from its sides. In a room 800 wide, local x 1000 needs a shift of 1000 + 100
// - 800 = 300, and the room then covers local 300..1100. The shift cannot exceed the corner's own
// coordinate, since the origin would become negative. A larger shift also changes what world_x and
// world_y return, so call this before using them for the room.
void LevelBuilder::require_local_point(std::size_t index, int x, int y) {
    Room& r = rooms_.at(index);
    r.origin_dx = std::max(r.origin_dx, x + required_point_margin - r.rect.width());
    r.origin_dy = std::max(r.origin_dy, y + required_point_margin - r.rect.height());
    if (r.origin_dx > x - required_point_margin || r.origin_dy > y - required_point_margin ||
        r.origin_dx > r.rect.x0 || r.origin_dy > r.rect.y0) {
        throw std::logic_error("synthetic room cannot hold its required points");
    }
}

int LevelBuilder::world_x(std::size_t index, int local_x) const {
    const Room& r = rooms_.at(index);
    // With the corner at 2000 and a shift of 300 the origin is 1700, so local 1000 becomes world
    // 2700.
    return local_x + r.rect.x0 - r.origin_dx;
}

int LevelBuilder::world_y(std::size_t index, int local_y) const {
    const Room& r = rooms_.at(index);
    return local_y + r.rect.y0 - r.origin_dy;
}

// Both vectors grow together, so a link number is a valid index into each; numbers skipped by the
// growth stay free with state 0.
void LevelBuilder::reserve_link(std::uint16_t link) {
    if (used_links_.size() <= link) {
        used_links_.resize(link + 1u, false);
        level_.connection_states.resize(link + 1u, 0);
    }
    used_links_[link] = true;
}

std::uint16_t LevelBuilder::next_free_link() {
    std::size_t link = 0;
    // Takes the lowest unused number, filling gaps: with 0 and 2 in use the result is 1. The order
    // of add_door calls therefore decides the automatic numbers.
    while (link < used_links_.size() && used_links_[link]) {
        ++link;
    }
    reserve_link(static_cast<std::uint16_t>(link));
    return static_cast<std::uint16_t>(link);
}

// Records one door as a matching opening in both rooms, with the same span, type and link and each
// naming the other room as neighbour. The checks come before the first change, so a throw leaves
// the builder as it was. Without a given centre the door sits in the middle of the shared edge,
// for example at 2200 on 1800..2600.
std::uint16_t LevelBuilder::add_door(std::size_t a, std::size_t b, std::uint16_t state,
                                     std::uint16_t door_type, std::optional<std::uint16_t> link,
                                     std::optional<int> center) {
    const auto edge = shared_edge(rooms_.at(a).rect, rooms_.at(b).rect);
    if (!edge) {
        throw std::logic_error("synthetic door between rooms that do not touch");
    }
    const int mid = center.value_or((edge->lo + edge->hi) / 2);
    const int from = mid - door_length / 2;
    const int to = mid + door_length / 2;
    if (from < edge->lo + door_corner_margin || to > edge->hi - door_corner_margin ||
        !side_is_free(rooms_[a], edge->side_a, from, to) ||
        !side_is_free(rooms_[b], edge->side_b, from, to)) {
        throw std::logic_error("synthetic door does not fit its edge");
    }
    std::uint16_t number = 0;
    if (link) {
        number = *link;
        reserve_link(number);
    } else {
        number = next_free_link();
    }
    level_.connection_states[number] = state;
    rooms_[a].openings.push_back(
        {edge->side_a, from, to, door_type, number, static_cast<std::uint16_t>(b)});
    rooms_[b].openings.push_back(
        {edge->side_b, from, to, door_type, number, static_cast<std::uint16_t>(a)});
    // Both rooms route through the same world point, the middle of the door; it lies on the shared
    // edge, so computing it from room a is enough.
    const auto [cx, cy] = side_point(rooms_[a].rect, edge->side_a, mid);
    rooms_[a].routes.push_back({static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(cx),
                                static_cast<std::uint16_t>(cy)});
    rooms_[b].routes.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(cx),
                                static_cast<std::uint16_t>(cy)});
    return number;
}

bool LevelBuilder::side_is_free(const Room& room, Side side, int from, int to) const {
    constexpr int gap = 20;
    return std::none_of(room.openings.begin(), room.openings.end(), [&](const Opening& o) {
        // Two openings on a side need at least 20 between them: next to one at 100..200, a new one
        // may start at 220 but not at 219.
        return o.side == side && from < o.to + gap && o.from < to + gap;
    });
}

// Searches outwards from the middle of the wall in steps of 20, trying the higher coordinate
// first: 2200, 2220, 2180, 2240 and so on. Place doors before features, because a feature may take
// the middle of a wall and add_door throws instead of looking for another spot.
bool LevelBuilder::add_wall_feature(std::size_t index, Side side, std::uint16_t type,
                                    std::uint16_t link) {
    Room& r = rooms_.at(index);
    const SideExtent extent = side_extent(r.rect, side);
    const int mid = (extent.lo + extent.hi) / 2;
    for (int offset = 0; offset <= (extent.hi - extent.lo) / 2; offset += 20) {
        for (const int center : {mid + offset, mid - offset}) {
            const int from = center - feature_length / 2;
            const int to = center + feature_length / 2;
            if (from >= extent.lo + feature_corner_margin &&
                to <= extent.hi - feature_corner_margin && side_is_free(r, side, from, to)) {
                // The missing neighbour is what makes build_sector treat this as an ordinary wall
                // and not as a passage.
                r.openings.push_back({side, from, to, type, link, std::nullopt});
                return true;
            }
        }
    }
    return false;
}

void LevelBuilder::add_wall_feature_anywhere(std::size_t index, Side preferred, std::uint16_t type,
                                             std::uint16_t link) {
    static constexpr Side order[] = {Side::West, Side::North, Side::East, Side::South};
    // The enum value is used as a position in `order`, so both must list the sides in the same
    // sequence. Starting from North, the walls are tried as North, East, South, West.
    const auto first = static_cast<int>(preferred);
    for (int k = 0; k < 4; ++k) {
        if (add_wall_feature(index, order[(first + k) % 4], type, link)) {
            return;
        }
    }
    throw std::logic_error("synthetic room has no wall left for a feature");
}

// Gives the floor in front of each opening as a world rectangle, 220 deep and 60 wider at either
// end. An opening at 2160..2240 in a west wall at x 1000 yields x 1000..1220, y 2100..2300. Zones
// are not clipped at the room's corners.
std::vector<Rect> LevelBuilder::approach_zones(std::size_t index) const {
    constexpr int depth = 220;
    constexpr int flank = 60;
    const Room& room = rooms_.at(index);
    const Rect& r = room.rect;
    std::vector<Rect> zones;
    for (const Opening& o : room.openings) {
        switch (o.side) {
        case Side::West:
            zones.push_back({r.x0, o.from - flank, r.x0 + depth, o.to + flank});
            break;
        case Side::East:
            zones.push_back({r.x1 - depth, o.from - flank, r.x1, o.to + flank});
            break;
        case Side::South:
            zones.push_back({o.from - flank, r.y0, o.to + flank, r.y0 + depth});
            break;
        case Side::North:
            zones.push_back({o.from - flank, r.y1 - depth, o.to + flank, r.y1});
            break;
        }
    }
    return zones;
}

// Lists the straight lines between a room's door points, its crossing and the centres of its two
// halves. A pair gets a lane when one half holds both points; as the halves are convex, such a
// line stays inside the room. Points in different halves are linked by way of the crossing.
std::vector<LevelBuilder::Lane> LevelBuilder::route_lanes(std::size_t index) const {
    const Room& room = rooms_.at(index);
    const RoomSplit split = split_room(room.rect);
    std::vector<std::pair<int, int>> points;
    for (const SectorRoute& route : room.routes) {
        points.emplace_back(route.x, route.y);
    }
    points.emplace_back(split.cross_x, split.cross_y);
    for (const Rect& half : split.halves) {
        points.emplace_back((half.x0 + half.x1) / 2, (half.y0 + half.y1) / 2);
    }
    std::vector<Lane> lanes;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const auto [ax, ay] = points[i];
            const auto [bx, by] = points[j];
            for (const Rect& half : split.halves) {
                if (half.contains(ax, ay, 0) && half.contains(bx, by, 0)) {
                    lanes.push_back({ax, ay, bx, by});
                    // A pair lying on the line between the halves may belong to both, and is to be
                    // added once.
                    break;
                }
            }
        }
    }
    return lanes;
}

void LevelBuilder::add_ledge(std::size_t index, int size) {
    Room& room = rooms_.at(index);
    // The ledge runs along two sides from the first corner, and half the shorter side is the most
    // that keeps it from passing the split line. A room of 800 by 600 allows up to 300.
    if (size <= 0 || size * 2 > std::min(room.rect.width(), room.rect.height())) {
        throw std::logic_error("synthetic ledge larger than half its room");
    }
    room.ledge = size;
}

void LevelBuilder::add_entity(std::size_t index, int x, int y, std::uint16_t type,
                              std::uint16_t param1, std::uint16_t param2) {
    // The vertex number 0 is a placeholder; build_sector replaces it once the position has an
    // entry in the vertex table.
    rooms_.at(index).entities.push_back({x, y, Entity{0, type, param1, param2}});
}

// Position and target are given in world coordinates and become sector-relative in build(). The
// sector field of the record is overwritten, and the room index is first checked there too.
void LevelBuilder::add_enemy(std::size_t index, int x, int y, EnemyRecord record) {
    record.sector = static_cast<std::uint16_t>(index);
    enemies_.push_back({x, y, record});
}

void LevelBuilder::add_generator_slot() {
    EnemyRecord slot;
    slot.hit_points = enemy_empty_slot;
    slot.activation = 4;
    slot.polygon = enemy_polygon_unknown;
    // The position -1 is never converted, because build() copies records marked enemy_empty_slot
    // as they are.
    enemies_.push_back({-1, -1, slot});
}

Sector LevelBuilder::build_sector(const Room& room) const {
    const Rect& r = room.rect;
    const int ox = r.x0 - room.origin_dx;
    const int oy = r.y0 - room.origin_dy;
    Sector sector;
    sector.origin_x = static_cast<std::uint16_t>(ox);
    sector.origin_y = static_cast<std::uint16_t>(oy);
    VertexTable vt(ox, oy);
    const std::uint16_t sw = vt.index(r.x0, r.y0);
    const std::uint16_t nw = vt.index(r.x0, r.y1);
    const std::uint16_t ne = vt.index(r.x1, r.y1);
    const std::uint16_t se = vt.index(r.x1, r.y0);

    std::vector<Wall> others;
    // The sides are walked as a closed loop, south-west, north-west, north-east, south-east and
    // back, so that consecutive walls share their end vertices.
    for (const Side side : {Side::West, Side::North, Side::East, Side::South}) {
        std::vector<Opening> openings;
        for (const Opening& o : room.openings) {
            if (o.side == side) {
                openings.push_back(o);
            }
        }
        const bool forward = walks_forward(side);
        std::sort(openings.begin(), openings.end(), [&](const Opening& x, const Opening& y) {
            return forward ? x.from < y.from : x.from > y.from;
        });
        const SideExtent extent = side_extent(r, side);
        // The cursor marks where the wall built so far ends. A west side of 1800..2600 with an
        // opening at 2150..2250 becomes 1800-2150, 2150-2250, 2250-2600; an east side gives the
        // same pieces from 2600 down.
        int cursor = forward ? extent.lo : extent.hi;
        auto vertex_at = [&](int t) {
            const auto [x, y] = side_point(r, side, t);
            return vt.index(x, y);
        };
        auto plain = [&](int from, int to) {
            // An opening that begins where the cursor stands leaves no plain piece, and a wall of
            // zero length must not be written.
            if (from != to) {
                others.push_back({vertex_at(from), vertex_at(to), room.wall_type, 0});
            }
        };
        for (const Opening& o : openings) {
            const int near = forward ? o.from : o.to;
            const int far = forward ? o.to : o.from;
            plain(cursor, near);
            const Wall wall{vertex_at(near), vertex_at(far), o.type, o.link};
            if (o.neighbor) {
                // Walls with a neighbour go in first and in step with `neighbors`, so entry i of
                // one list belongs to entry i of the other; the remaining walls are appended after
                // the loop.
                sector.walls.push_back(wall);
                sector.neighbors.push_back(*o.neighbor);
            } else {
                others.push_back(wall);
            }
            cursor = far;
        }
        plain(cursor, forward ? extent.hi : extent.lo);
    }
    sector.walls.insert(sector.walls.end(), others.begin(), others.end());

    for (const PlacedEntity& placed : room.entities) {
        Entity e = placed.entity;
        e.vertex = vt.index(placed.x, placed.y);
        sector.entities.push_back(e);
    }

    const RoomSplit split = split_room(r);
    // The crossing is stored relative to the origin, unlike the sector routes: in a room at (1000,
    // 1800) of 800 by 800 with no shift, (1400, 2200) becomes (400, 400).
    const auto cx = static_cast<std::uint16_t>(split.cross_x - ox);
    const auto cy = static_cast<std::uint16_t>(split.cross_y - oy);
    // The first polygon starts and ends at the first corner; a ledge puts a diagonal edge in
    // its place, from the corner's side along y to its side along x.
    const auto first = [&](std::initializer_list<std::uint16_t> rest) {
        if (room.ledge == 0) {
            std::vector<std::uint16_t> outline{sw};
            outline.insert(outline.end(), rest.begin(), rest.end());
            return outline;
        }
        // With a ledge of 200 in a room at (1000, 1800) the outline starts at (1000, 2000) and
        // ends at (1200, 1800), leaving the corner itself outside the polygon.
        std::vector<std::uint16_t> outline{vt.index(r.x0, r.y0 + room.ledge)};
        outline.insert(outline.end(), rest.begin(), rest.end());
        outline.push_back(vt.index(r.x0 + room.ledge, r.y0));
        return outline;
    };
    if (r.width() >= r.height()) {
        const std::uint16_t s = vt.index(split.cross_x, r.y0);
        const std::uint16_t n = vt.index(split.cross_x, r.y1);
        // The two polygons share the edge s-n, and each holds one route naming the other by its
        // position in the list, 0 or 1.
        sector.polygons.push_back({first({nw, n, s}), 0, {{1, cx, cy}}});
        sector.polygons.push_back({{s, n, ne, se}, 0, {{0, cx, cy}}});
    } else {
        const std::uint16_t w = vt.index(r.x0, split.cross_y);
        const std::uint16_t e = vt.index(r.x1, split.cross_y);
        sector.polygons.push_back({first({w, e, se}), 0, {{1, cx, cy}}});
        sector.polygons.push_back({{w, nw, ne, e}, 0, {{0, cx, cy}}});
    }
    sector.vertices = vt.take();
    sector.routes = room.routes;
    return sector;
}

Level LevelBuilder::build() const {
    Level level = level_;
    level.sectors.clear();
    // Sectors come before enemies because the enemy positions below are measured from the finished
    // sector origins.
    for (const Room& room : rooms_) {
        level.sectors.push_back(build_sector(room));
    }
    level.enemies.clear();
    for (const PlacedEnemy& placed : enemies_) {
        EnemyRecord e = placed.record;
        if (e.hit_points != enemy_empty_slot) {
            // at() throws std::out_of_range for an enemy whose room was never added. World x 1500
            // in a sector with origin 1000 is stored as 500.
            const Sector& s = level.sectors.at(e.sector);
            e.x = static_cast<std::uint16_t>(placed.x - s.origin_x);
            e.y = static_cast<std::uint16_t>(placed.y - s.origin_y);
            e.target_x = static_cast<std::uint16_t>(e.target_x - s.origin_x);
            e.target_y = static_cast<std::uint16_t>(e.target_y - s.origin_y);
        }
        level.enemies.push_back(e);
    }
    return level;
}

} // namespace korvalen::synth
