#pragma once

#include "formats/level.hpp"
#include "synth/content_random.hpp"
#include "synth/levels_builder.hpp"
#include "synth/levels_places.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Shared by the level layout units only.
namespace korvalen::synth::detail {

// A lift cabin: the sector holds a reader of `set` and the set's arrival point.
struct CabinNeed {
    std::uint32_t sector = 0;
    std::uint16_t set = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

struct LevelNeeds {
    std::size_t min_sectors = 0;
    std::vector<CabinNeed> cabins;
    std::vector<LevelPlace> points; // other local points that must lie inside their sector
};

LevelNeeds needs_for(std::size_t level_index);

Level make_level1(std::uint64_t seed);
Level make_grid_level(std::size_t level_index, std::uint64_t seed, const LevelNeeds& needs);

// Decoration and enemies of one room, kept clear of these areas (world coordinates): door and
// wall-feature approaches, arrival points, other objects.
struct Keepout {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    static Keepout around(int x, int y, int radius) {
        return {x - radius, y - radius, x + radius, y + radius};
    }
};

// The approaches of the room's doors and wall features.
std::vector<Keepout> approach_keepouts(const LevelBuilder& builder, std::size_t room);
// The lanes that enemies walk along the room's routes.
std::vector<Keepout> lane_keepouts(const LevelBuilder& builder, std::size_t room);

// A random spot of the room for something of this radius, clear of the keepouts and the walls.
std::optional<std::pair<int, int>> free_spot(const Rect& room, SplitMix64& rng,
                                             const std::vector<Keepout>& keepouts, int radius);

void decorate_room(LevelBuilder& builder, std::size_t room, int objet_bank, SplitMix64& rng,
                   std::vector<Keepout>& keepouts, int count);
void add_room_enemy(LevelBuilder& builder, std::size_t room, int mons_bank, SplitMix64& rng,
                    std::vector<Keepout>& keepouts, std::uint16_t activation);
// An enemy at this spot of the room (world coordinates).
void add_enemy_at(LevelBuilder& builder, std::size_t room, int x, int y, int mons_bank,
                  SplitMix64& rng, std::uint16_t activation);

} // namespace korvalen::synth::detail
