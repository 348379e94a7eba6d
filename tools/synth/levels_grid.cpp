/*
 * Builds a level as a grid of rooms numbered along a winding path, with a door between each room
 * and the next. One random stream feeds every choice in turn, so an added, removed or reordered
 * draw changes what comes after it. The order of the stages matters: rooms come first, then the
 * sector origins are settled, then doors, wall features, ledges, and last enemies and props. Each
 * later stage asks the builder what floor the earlier ones have taken.
 */
#include "synth/content_catalog.hpp"
#include "synth/levels.hpp"
#include "synth/levels_internal.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace korvalen::synth::detail {
namespace {

constexpr int grid_origin = 1000;

constexpr std::uint16_t room_walls[] = {
    texture::panel, texture::panel_dark, texture::panel_ribbed, texture::panel_plate,
    texture::grate, texture::grate_fine, texture::hazard};
constexpr std::uint16_t wall_art[] = {
    texture::big_screen, texture::bar_display, texture::twin_screens, texture::pipes,
    texture::vent,       texture::window,      texture::computer,     texture::light_strip};

struct Grid {
    std::size_t count = 0;
    std::size_t cols = 0;
    std::size_t rows = 0;
    // Rooms run along the rows, every other row backwards, so consecutive rooms touch.
    std::size_t cell(std::size_t row, std::size_t col) const {
        // With three columns the rows read 0 1 2, then 5 4 3, then 6 7 8. The result can reach
        // count or more in the last row, so callers must check it before using it as a room.
        return row * cols + (row % 2 == 0 ? col : cols - 1 - col);
    }
};

Grid make_grid(std::size_t count) {
    Grid g;
    g.count = count;
    // The grid is as near square as the count allows: 7 rooms give 3 columns and 3 rows with two
    // cells left empty. The count must be at least 1, or the row division has a zero divisor.
    g.cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    g.rows = (count + g.cols - 1) / g.cols;
    return g;
}

Side facing_side(std::uint16_t angle) {
    // Angles are in half-degrees, so 180 is a quarter turn and a full turn is 720. Division rounds
    // down: 0 to 179 gives East, 180 to 359 North, and 540 upwards falls to the default.
    switch (angle / 180) {
    case 0:
        return Side::East;
    case 1:
        return Side::North;
    case 2:
        return Side::West;
    default:
        return Side::South;
    }
}

std::optional<std::uint16_t> story_link(std::size_t level, std::size_t a, std::size_t b) {
    if (level != story_level) {
        return std::nullopt;
    }
    // Matches only the lower room first, which is how the chain of doors in add_grid_doors asks.
    if (a == communication_sector && b == communication_sector + 1) {
        return communication_connection;
    }
    if (a == shuttle_sector && b == shuttle_sector + 1) {
        return shuttle_connection;
    }
    return std::nullopt;
}

// Rooms in a column share their x bounds and rooms in a row their y bounds, so neighbours meet
// along a whole edge where a door can go. Widths and heights run from 800 to 1000 in steps of 50.
void add_grid_rooms(LevelBuilder& b, const Grid& g, SplitMix64& rng) {
    std::vector<int> xs{grid_origin};
    std::vector<int> ys{grid_origin};
    for (std::size_t c = 0; c < g.cols; ++c) {
        xs.push_back(xs.back() + 800 + 50 * rng.range(0, 4));
    }
    for (std::size_t r = 0; r < g.rows; ++r) {
        ys.push_back(ys.back() + 800 + 50 * rng.range(0, 4));
    }
    // Filled by cell number first and added afterwards, because odd rows are visited backwards.
    // Adding rooms directly in the loop would break the match between room index and cell number
    // that the doors rely on.
    std::vector<Rect> rects(g.count);
    for (std::size_t r = 0; r < g.rows; ++r) {
        for (std::size_t c = 0; c < g.cols; ++c) {
            const std::size_t k = g.cell(r, c);
            if (k < g.count) {
                rects[k] = {xs[c], ys[r], xs[c + 1], ys[r + 1]};
            }
        }
    }
    for (const Rect& rect : rects) {
        b.add_room(rect, room_walls[rng.range(0, std::size(room_walls) - 1)]);
    }
}

void add_grid_doors(LevelBuilder& b, const Grid& g, std::size_t level, SplitMix64& rng) {
    if (level == story_level) {
        // Reserved before the first door is made; otherwise an earlier door in the chain could be
        // given one of these numbers automatically.
        b.reserve_link(communication_connection);
        b.reserve_link(shuttle_connection);
    }
    auto door_type = [&] {
        return door_wall | (rng.chance(50) ? texture::door : texture::door_heavy);
    };
    for (std::size_t k = 1; k < g.count; ++k) {
        b.add_door(k - 1, k, 0, door_type(), story_link(level, k - 1, k));
    }
    // A few shortcuts between rows make loops for the route graphs.
    for (std::size_t r = 0; r + 1 < g.rows; ++r) {
        for (std::size_t c = 0; c < g.cols; ++c) {
            const std::size_t k1 = g.cell(r, c);
            const std::size_t k2 = g.cell(r + 1, c);
            // At the end of a row the room above and the room below are already joined by the
            // chain: with three columns that is 2 and 3, while 1 and 4 or 0 and 5 may get a
            // shortcut. Only the last row can be short, so k1 needs no check.
            if (k2 < g.count && k2 != k1 + 1 && rng.chance(25)) {
                b.add_door(k1, k2, 0, door_type());
            }
        }
    }
}

bool has_generator(std::size_t level) {
    return level % 3 == 1;
}

// The last room, the farthest from where codes and most lifts arrive.
std::size_t generator_room(const LevelBuilder& b) {
    return b.room_count() - 1;
}

std::uint16_t reader_type(std::uint16_t kind, std::uint16_t tex) {
    return static_cast<std::uint16_t>(kind | tex);
}

void add_story_features(LevelBuilder& b, std::size_t level) {
    if (level != story_level) {
        return;
    }
    // Sixteen security panels, all answering the boarding card, and that card in stores.
    for (int n = 1; n <= story_security_panels; ++n) {
        // Panel 1 goes into room 2, so the level needs at least two rooms more than it has panels.
        // The link word holds the card value in its high byte and the panel number in its low
        // byte.
        const auto room = static_cast<std::size_t>(n + 1);
        b.add_wall_feature_anywhere(
            room, Side::North, reader_type(wall_kind::security_panel, texture::security_panel),
            static_cast<std::uint16_t>((boarding_card_value & 0xFF) << 8 | n));
    }
    b.add_wall_feature_anywhere(1, Side::West,
                                reader_type(wall_kind::compartment, texture::compartment),
                                item_card_base + boarding_card_value);
}

// Everything the game needs is placed before the random wall art, since each feature uses up wall
// space. The cabin's reader goes by preference on the side the player faces on arrival, with the
// lift set as its link word.
void add_features(LevelBuilder& b, const LevelNeeds& needs, std::size_t level, SplitMix64& rng) {
    for (const CabinNeed& cabin : needs.cabins) {
        const std::uint16_t angle = elevator_sets[cabin.set].arrival_angle;
        b.add_wall_feature_anywhere(
            cabin.sector, facing_side(angle),
            reader_type(wall_kind::elevator_reader, texture::elevator_reader), cabin.set);
    }
    const std::size_t store = b.room_count() > 1 ? 1 : 0;
    b.add_wall_feature_anywhere(store, Side::East,
                                reader_type(wall_kind::compartment, texture::compartment),
                                item_card_base + elevator_access_for_level(level));
    // The link word has the weapon in its top four bits and the rounds below: level 2 gives
    // 0x2096, weapon 2 with 150 rounds.
    if (level % 4 == 2) {
        b.add_wall_feature_anywhere(0, Side::West,
                                    reader_type(wall_kind::weapon_locker, texture::weapon_locker),
                                    static_cast<std::uint16_t>((level % 6) << 12 | 150));
    }
    b.add_wall_feature_anywhere(b.room_count() - 1, Side::South,
                                reader_type(wall_kind::control_panel, texture::control_panel), 0);
    if (has_generator(level)) {
        // The mine that can blow the generator up waits next door to it, where it leaves the
        // generator's own room free for the machine.
        b.add_wall_feature_anywhere(generator_room(b) > 0 ? generator_room(b) - 1 : 0, Side::North,
                                    reader_type(wall_kind::compartment, texture::compartment),
                                    item_mine);
    }
    add_story_features(b, level);
    for (std::size_t room = 0; room < b.room_count(); ++room) {
        // Art tries a single side and the result is ignored, so a full wall just stays without it.
        if (rng.chance(60)) {
            b.add_wall_feature(room, static_cast<Side>(rng.range(0, 3)),
                               wall_art[rng.range(0, std::size(wall_art) - 1)], 0);
        }
    }
}

// Cabins and points are local to their sector and the boxes are in world coordinates, so the
// origins must be settled before this is called.
std::vector<Keepout> room_keepouts(const LevelBuilder& b, std::size_t room,
                                   const LevelNeeds& needs) {
    std::vector<Keepout> k = approach_keepouts(b, room);
    const std::vector<Keepout> lanes = lane_keepouts(b, room);
    k.insert(k.end(), lanes.begin(), lanes.end());
    for (const CabinNeed& cabin : needs.cabins) {
        if (cabin.sector == room) {
            k.push_back(Keepout::around(b.world_x(room, cabin.x), b.world_y(room, cabin.y), 200));
        }
    }
    for (const LevelPlace& p : needs.points) {
        if (p.sector == room) {
            k.push_back(Keepout::around(b.world_x(room, p.x), b.world_y(room, p.y), 200));
        }
    }
    return k;
}

bool is_arrival_room(const LevelNeeds& needs, std::size_t room) {
    return std::any_of(needs.cabins.begin(), needs.cabins.end(),
                       [&](const CabinNeed& c) { return c.sector == room; }) ||
           std::any_of(needs.points.begin(), needs.points.end(),
                       [&](const LevelPlace& p) { return p.sector == room; });
}

// A mid-sized solid machine of the bank stands for the generator.
std::uint16_t generator_image(int bank) {
    const auto heights = objet_heights(bank);
    const auto halves = objet_half_sizes(bank);
    // Takes the first image that fits; image 0 is the fallback when the bank has none.
    for (std::size_t i = 0; i < halves.size(); ++i) {
        if (heights[i] != 0 && halves[i] >= 80 && halves[i] <= 100) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return 0;
}

// Bank 5's leapers fall off ledges: on their levels every room away from the arrivals has one,
// in its first corner when no door or wall feature is used from there.
void add_ledges(LevelBuilder& b, const LevelNeeds& needs, std::size_t level) {
    // free_spot keeps centres at least 150 units from the walls, which keeps them out of this
    // corner square. A larger ledge would need a larger margin there.
    constexpr int size = 150;
    if (level_mons_bank(level) != 5) {
        return;
    }
    for (std::size_t room = 1; room < b.room_count(); ++room) {
        const Rect& r = b.room(room);
        const auto overlaps = [&](const Rect& zone) {
            return zone.x0 < r.x0 + size && zone.x1 > r.x0 && zone.y0 < r.y0 + size &&
                   zone.y1 > r.y0;
        };
        const std::vector<Rect> zones = b.approach_zones(room);
        if (!is_arrival_room(needs, room) && std::none_of(zones.begin(), zones.end(), overlaps)) {
            b.add_ledge(room, size);
        }
    }
}

// The point `distance` ahead of the cabin's arrival, along its arrival angle (world
// coordinates). The last level's enemy waits there, in view as the player steps out, so the
// ending is minutes away from the code that lands there.
std::pair<int, int> in_front_of_arrival(const LevelBuilder& b, const CabinNeed& cabin,
                                        int distance) {
    // Half-degrees to radians: 180 becomes a quarter turn, so a distance of 350 adds 0 to x and
    // 350 to y. The sum is made in local coordinates and then moved to the world.
    const double radians = elevator_sets[cabin.set].arrival_angle * std::numbers::pi / 360.0;
    const int x = cabin.x + static_cast<int>(std::lround(distance * std::cos(radians)));
    const int y = cabin.y + static_cast<int>(std::lround(distance * std::sin(radians)));
    return {b.world_x(cabin.sector, x), b.world_y(cabin.sector, y)};
}

// Each room starts a fresh keepout list, and things are placed from the most to the least
// important: generator, enemies, then props in what floor remains.
void populate(LevelBuilder& b, const LevelNeeds& needs, std::size_t level, SplitMix64& rng) {
    const int objet = level_objet_bank(level);
    const int mons = level_mons_bank(level);
    const bool generator = has_generator(level);
    const std::size_t spawn_room = generator_room(b);
    int enemies_left = level == final_level ? 1 : 2 + rng.range(0, 2);
    for (std::size_t room = 0; room < b.room_count(); ++room) {
        std::vector<Keepout> keepouts = room_keepouts(b, room, needs);
        if (generator && room == spawn_room) {
            // Off the enemies' lanes, so that none of them walks into it.
            const Rect& r = b.room(room);
            // The room's centre is used even if it is blocked, so a level with a generator always
            // gets its machine. It is added before any prop and so comes first among the room's
            // entities, as in the first level.
            const auto spot = free_spot(r, rng, keepouts, 100)
                                  .value_or(std::pair{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
            b.add_entity(room, spot.first, spot.second, object_solid | generator_image(objet));
            keepouts.push_back(Keepout::around(spot.first, spot.second, 200));
        }
        if (level == final_level && !needs.cabins.empty() && room == needs.cabins[0].sector) {
            const auto spot = in_front_of_arrival(b, needs.cabins[0], 350);
            add_enemy_at(b, room, spot.first, spot.second, mons, rng, 2);
            keepouts.push_back(Keepout::around(spot.first, spot.second, 100));
            // Stops the rooms that follow from adding another enemy.
            enemies_left = 0;
        }
        const bool quiet = is_arrival_room(needs, room) || room == 0;
        // A room gets at most one enemy here. The last room takes one whenever any are left and it
        // is not quiet, so luck alone cannot leave the level empty.
        if (!quiet && enemies_left > 0 && (rng.chance(50) || room + 1 == b.room_count())) {
            add_room_enemy(b, room, mons, rng, keepouts,
                           static_cast<std::uint16_t>(level == final_level ? 2 : rng.range(0, 2)));
            --enemies_left;
        }
        decorate_room(b, room, objet, rng, keepouts, rng.range(1, 3));
    }
    if (generator) {
        b.header().generator_hit_points = 6;
        b.header().generator_sectors = {static_cast<std::uint16_t>(spawn_room)};
        b.add_generator_slot();
        b.add_generator_slot();
    }
}

} // namespace

Level make_grid_level(std::size_t level, std::uint64_t seed, const LevelNeeds& needs) {
    // The level number goes into the fork, so a level's stream does not depend on how many draws
    // other levels made.
    SplitMix64 rng = SplitMix64(seed).fork(100 + level);
    LevelBuilder b(level_pal_bank(level), level_dalle_bank(level), level_objet_bank(level),
                   level_mons_bank(level));
    const Grid grid = make_grid(needs.min_sectors + static_cast<std::size_t>(rng.range(0, 1)));
    add_grid_rooms(b, grid, rng);
    // Must come before any world_x or world_y call, because these points can still move a sector's
    // origin.
    for (const CabinNeed& cabin : needs.cabins) {
        b.require_local_point(cabin.sector, cabin.x, cabin.y);
    }
    for (const LevelPlace& p : needs.points) {
        b.require_local_point(p.sector, p.x, p.y);
    }
    add_grid_doors(b, grid, level, rng);
    add_features(b, needs, level, rng);
    add_ledges(b, needs, level);
    populate(b, needs, level, rng);
    return b.build();
}

} // namespace korvalen::synth::detail
