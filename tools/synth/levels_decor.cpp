/*
 * Finds free places in a room for props and enemies and passes them to the builder. Blocked areas
 * travel as a list of boxes that starts with door approaches and enemy lanes; decorate_room and
 * add_room_enemy append a box for what they place, so later placements keep clear. Places are
 * drawn at random and given up after a fixed number of misses, so a crowded room gets fewer
 * things. Doors and wall features must be in place before the boxes are gathered.
 */
#include "synth/content_catalog.hpp"
#include "synth/levels_internal.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace korvalen::synth::detail {
namespace {

constexpr int max_solid_half = 100;
constexpr int tries = 80;

// Treats the thing as a square with 20 units of air around it. Touching edges count as clear, so
// two props of radius 40 need centres 100 units apart (40 + 20 + 40) along x or y, not both.
bool clear_of(const std::vector<Keepout>& keepouts, int x, int y, int radius) {
    const int r = radius + 20;
    return std::none_of(keepouts.begin(), keepouts.end(), [&](const Keepout& k) {
        return x - r < k.x1 && k.x0 < x + r && y - r < k.y1 && k.y0 < y + r;
    });
}

// Images of a bank that make sensible props: shown, and not too bulky to walk around.
std::vector<std::uint16_t> prop_images(int bank) {
    const auto heights = objet_heights(bank);
    const auto halves = objet_half_sizes(bank);
    std::vector<std::uint16_t> images;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // decorate_room passes zero parameters, while the first level places these lamps by hand
        // with 150.
        const bool lamp = bank == 1 && (i == objet1_red_lamp || i == objet1_green_lamp);
        if (heights[i] != 0 && halves[i] <= max_solid_half && !lamp) {
            images.push_back(static_cast<std::uint16_t>(i));
        }
    }
    return images;
}

} // namespace

std::vector<Keepout> approach_keepouts(const LevelBuilder& builder, std::size_t room) {
    std::vector<Keepout> keepouts;
    for (const Rect& zone : builder.approach_zones(room)) {
        keepouts.push_back({zone.x0, zone.y0, zone.x1, zone.y1});
    }
    return keepouts;
}

std::optional<std::pair<int, int>> free_spot(const Rect& r, SplitMix64& rng,
                                             const std::vector<Keepout>& keepouts, int radius) {
    // Radius 40 gives 150 and radius 100 gives 180. The test below keeps the random ranges from
    // being empty or reversed: at 180, both sides of the room must exceed 360 units.
    const int margin = std::max(150, radius + 80);
    if (r.width() <= 2 * margin || r.height() <= 2 * margin) {
        return std::nullopt;
    }
    for (int t = 0; t < tries; ++t) {
        const int x = rng.range(r.x0 + margin, r.x1 - margin);
        const int y = rng.range(r.y0 + margin, r.y1 - margin);
        if (clear_of(keepouts, x, y, radius)) {
            return std::pair{x, y};
        }
    }
    return std::nullopt;
}

std::vector<Keepout> lane_keepouts(const LevelBuilder& builder, std::size_t room) {
    // Wide enough for an enemy's body to pass a solid object beside the lane.
    constexpr int half_width = 30;
    constexpr int spacing = 20;
    std::vector<Keepout> keepouts;
    for (const LevelBuilder::Lane& lane : builder.route_lanes(room)) {
        // The extra step keeps a lane of zero length from dividing by zero. A straight 400-unit
        // lane gives 21 steps, so 22 boxes about 19 units apart, which overlap without gaps.
        const int steps =
            std::max(std::abs(lane.x1 - lane.x0), std::abs(lane.y1 - lane.y0)) / spacing + 1;
        for (int k = 0; k <= steps; ++k) {
            keepouts.push_back(Keepout::around(lane.x0 + (lane.x1 - lane.x0) * k / steps,
                                               lane.y0 + (lane.y1 - lane.y0) * k / steps,
                                               half_width));
        }
    }
    return keepouts;
}

void decorate_room(LevelBuilder& builder, std::size_t room, int objet_bank, SplitMix64& rng,
                   std::vector<Keepout>& keepouts, int count) {
    const std::vector<std::uint16_t> images = prop_images(objet_bank);
    const auto halves = objet_half_sizes(objet_bank);
    for (int n = 0; n < count && !images.empty(); ++n) {
        const std::uint16_t image = images[rng.range(0, static_cast<int>(images.size()) - 1)];
        const int half = halves[image];
        // Images with no half size still claim a radius of 40. A miss uses up one of the count,
        // which is thus an upper limit.
        const auto spot = free_spot(builder.room(room), rng, keepouts, std::max(half, 40));
        if (!spot) {
            continue;
        }
        std::uint16_t type = (half > 0 ? object_solid : object_plain) | image;
        if (rng.chance(30)) {
            type |= object_mirrored;
        }
        builder.add_entity(room, spot->first, spot->second, type, 0, 0);
        keepouts.push_back(Keepout::around(spot->first, spot->second, std::max(half, 40)));
    }
}

void add_room_enemy(LevelBuilder& builder, std::size_t room, int mons_bank, SplitMix64& rng,
                    std::vector<Keepout>& keepouts, std::uint16_t activation) {
    const auto spot = free_spot(builder.room(room), rng, keepouts, 100);
    if (!spot) {
        return;
    }
    add_enemy_at(builder, room, spot->first, spot->second, mons_bank, rng, activation);
    keepouts.push_back(Keepout::around(spot->first, spot->second, 100));
}

void add_enemy_at(LevelBuilder& builder, std::size_t room, int x, int y, int mons_bank,
                  SplitMix64& rng, std::uint16_t activation) {
    const Rect& r = builder.room(room);
    EnemyRecord e;
    e.hit_points = static_cast<std::uint16_t>(mons_bank == 9 ? 40 : rng.range(4, 12));
    e.activation = activation;
    e.state = 6;
    e.phase = static_cast<std::uint16_t>(rng.range(0, 31));
    e.polygon = enemy_polygon_unknown;
    // In half-degrees, so these are steps of 30 degrees.
    e.direction = static_cast<std::uint16_t>(rng.range(0, 11) * 60);
    e.sprite = 0;
    // Patrol between here and a point across the room.
    e.target_x = static_cast<std::uint16_t>(r.x0 + r.x1 - x);
    // Both coordinates are mirrored through the room's centre: in a room from 1000 to 1800, 1200
    // becomes 1600. A spot inside the room thus gives a target inside it.
    e.target_y = static_cast<std::uint16_t>(r.y0 + r.y1 - y);
    builder.add_enemy(room, x, y, e);
}

} // namespace korvalen::synth::detail
