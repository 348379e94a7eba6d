/*
 * Keeps a level's enemy generators: finds them, lets them refill empty enemy slots at intervals,
 * and applies blasts to them and to the enemies. The destroyed flag in each GeneratorSite links
 * these jobs, since a set flag stops spawning, spares the site further blasts and makes
 * remove_destroyed_generators take its machine away. Changes to the enemies end in
 * rebuild_enemy_scene so that the drawn entries follow the records.
 */
#include "actors/generators.hpp"

#include "actors/enemy_behaviour.hpp"
#include "actors/monster_bank.hpp"
#include "world/point_location.hpp"
#include "world/reachability.hpp"

#include <algorithm>
#include <cstdlib>

namespace korvalen {
namespace {

constexpr int blast_reach = 800;
constexpr int blast_full = 100;
constexpr int blast_loss_percent = 20;

// A sector listed twice has one generator.
template <typename Sites>
auto site_of(Sites& sites, std::uint16_t sector) -> decltype(&sites.front()) {
    // The template serves constant and changeable lists alike. The pointer refers into the list
    // and must not be kept while the list grows.
    const auto it = std::find_if(sites.begin(), sites.end(),
                                 [sector](const GeneratorSite& g) { return g.sector == sector; });
    return it == sites.end() ? nullptr : &*it;
}

// A generator that can act: its sector and point exist and it is still standing.
GeneratorSite* working_site(EnemySystem& system, const Level& level, std::uint16_t sector) {
    GeneratorSite* site = site_of(system.generators, sector);
    // The order matters: the sector index is checked before it is used to read the vertices.
    if (site == nullptr || site->destroyed || sector >= level.sectors.size() ||
        site->point >= level.sectors[sector].vertices.size()) {
        return nullptr;
    }
    return site;
}

SectorSet reachable_from_camera(const Level& level, const Camera& camera) {
    if (camera.has_sector) {
        return reachable_sectors(level, camera.sector);
    }
    const PointLocation at = locate_point(level, {camera.x, camera.y});
    return at.found ? reachable_sectors(level, at.sector) : SectorSet{};
}

// Coordinates wrap at 65536, so 65540 becomes 4; wrapped_distance then measures across the seam.
Point16 wrapped(int x, int y) {
    return {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
}

// Takes the shorter way round the 16-bit range: 5 and 65530 are 11 apart.
int wrapped_distance(std::uint16_t a, std::uint16_t b) {
    const auto d = static_cast<std::uint16_t>(a - b);
    return std::min<int>(d, static_cast<std::uint16_t>(-d));
}

// Expects a free slot and a site from working_site, as it checks neither. Activation is left
// alone, which is what lets the slot be used again after this enemy dies.
void fill_slot(EnemySystem& system, const Level& level, std::size_t slot,
               const GeneratorSite& site) {
    const Sector& sector = level.sectors[site.sector];
    const Point16 point = sector.vertices[site.point];
    EnemyRecord& e = system.enemies[slot];
    e.hit_points = level.generator_hit_points;
    e.state = static_cast<std::uint16_t>(EnemyState::Idle);
    e.phase = 0;
    e.sector = site.sector;
    e.x = point.x;
    e.y = point.y;
    e.polygon = enemy_polygon_unknown;
    system.enemy_origin[slot] = {static_cast<double>(sector.origin_x),
                                 static_cast<double>(sector.origin_y)};
    // Clears what the slot's previous enemy left behind; the list may be shorter than the enemies.
    if (slot < system.knockback.size()) {
        system.knockback[slot] = 0;
    }
}

// Activation is tested too, so slots emptied by the level's ordinary enemies are not refilled.
bool free_generator_slot(const EnemyRecord& e) {
    return e.hit_points == enemy_empty_slot &&
           e.activation == static_cast<std::uint16_t>(Activation::Generator);
}

void spawn_round(EnemySystem& system, const Level& level, const Camera& camera) {
    const SectorSet reachable = reachable_from_camera(level, camera);
    // The cursor only moves forward, so one pass over the slots serves the whole round and no slot
    // is filled twice.
    std::size_t cursor = 0;
    for (const std::uint16_t sector : level.generator_sectors) {
        const GeneratorSite* site = working_site(system, level, sector);
        if (site == nullptr || contains_sector(reachable, sector)) {
            continue;
        }
        while (cursor < system.enemies.size() && !free_generator_slot(system.enemies[cursor])) {
            ++cursor;
        }
        // With no slot left, the generators later in the list get nothing this round.
        if (cursor == system.enemies.size()) {
            return;
        }
        fill_slot(system, level, cursor, *site);
        ++cursor;
    }
}

} // namespace

std::vector<GeneratorSite> find_generators(const Level& level) {
    std::vector<GeneratorSite> sites;
    for (const std::uint16_t sector : level.generator_sectors) {
        if (sector >= level.sectors.size() || level.sectors[sector].entities.empty() ||
            site_of(sites, sector) != nullptr) {
            continue;
        }
        sites.push_back({sector, level.sectors[sector].entities.front().vertex, false});
    }
    return sites;
}

void run_generators(EnemySystem& system, const Level& level, const Camera& camera,
                    unsigned elapsed_ticks, std::uint16_t& timer) {
    if (level.generator_sectors.empty()) {
        return;
    }
    // The sum is kept in 16 bits. Ticks past the period are dropped, not carried over: 790 plus 25
    // starts one round and leaves 0, not 15. Levels without generators do not advance the count.
    timer = static_cast<std::uint16_t>(timer + elapsed_ticks);
    if (timer < generator_period_ticks) {
        return;
    }
    timer = 0;
    spawn_round(system, level, camera);
    rebuild_enemy_scene(system);
}

int blast_strength(Point16 blast, Point16 point) {
    const int d = std::max(wrapped_distance(blast.x, point.x), wrapped_distance(blast.y, point.y));
    // The division rounds down, so a blast 799 units away still has strength 1.
    return d < blast_reach ? blast_full - d * 32 / 256 : 0;
}

std::vector<std::uint16_t> explode_at(EnemySystem& system, const Level& level, Point16 at) {
    std::vector<std::uint16_t> destroyed;
    for (const std::uint16_t sector : level.generator_sectors) {
        GeneratorSite* site = working_site(system, level, sector);
        if (site == nullptr) {
            continue;
        }
        const Sector& s = level.sectors[sector];
        const Point16 point = s.vertices[site->point];
        // At 207 units the strength is 100 - 25 = 75 and the generator goes; at 208 it is 74 and
        // the generator stands.
        if (blast_strength(at, wrapped(s.origin_x + point.x, s.origin_y + point.y)) >
            generator_destroying_strength) {
            // Setting the flag also keeps a sector listed twice from being reported twice, as
            // working_site then rejects it.
            site->destroyed = true;
            destroyed.push_back(sector);
        }
    }
    for (EnemyRecord& e : system.enemies) {
        if (e.hit_points == enemy_empty_slot || e.sector >= level.sectors.size()) {
            continue;
        }
        const Sector& s = level.sectors[e.sector];
        const int strength = blast_strength(at, wrapped(s.origin_x + e.x, s.origin_y + e.y));
        // Whole-number division: full strength takes 20 points, 75 takes 15, and below 5 nothing
        // is lost.
        const int loss = strength * blast_loss_percent / 100;
        // This test also keeps the unsigned subtraction below from wrapping past zero.
        if (e.hit_points < loss) {
            e.hit_points = enemy_empty_slot; // torn apart: no dying, no effect
        } else {
            e.hit_points = static_cast<std::uint16_t>(e.hit_points - loss);
        }
    }
    rebuild_enemy_scene(system);
    return destroyed;
}

void remove_destroyed_generators(ObjectSet& objects, const EnemySystem& system) {
    for (const GeneratorSite& site : system.generators) {
        if (!site.destroyed) {
            continue;
        }
        // The machine is looked up by its sector and entity 0; if its object is already gone there
        // is nothing to do.
        if (const auto instance = find_object_instance(objects, site.sector, 0)) {
            remove_object_instance(objects, *instance);
        }
    }
}

} // namespace korvalen
