#pragma once

#include "actors/enemy_system.hpp"
#include "formats/level.hpp"
#include "render/object_sprites.hpp"
#include "world/camera.hpp"

#include <cstdint>
#include <vector>

namespace korvalen {

// Game ticks (160 Hz) between two rounds of generated enemies.
inline constexpr std::uint16_t generator_period_ticks = 800;
// A blast stronger than this destroys a generator.
inline constexpr int generator_destroying_strength = 74;

// The generators of a level, one per generator sector that has an entity: the machine is the
// sector's entity 0 and enemies appear at its vertex.
std::vector<GeneratorSite> find_generators(const Level& level);

// Every 800 game ticks (a 16-bit count kept by the caller across frames and levels), each
// generator out of the player's reach fills the next empty generator slot with a fresh enemy.
void run_generators(EnemySystem& system, const Level& level, const Camera& camera,
                    unsigned elapsed_ticks, std::uint16_t& timer);

// 100 at the blast, 1 less every 8 units (Chebyshev, on 16-bit wrapped differences), 0 from 800
// on. Five times it is what the player loses.
int blast_strength(Point16 blast, Point16 point);

// A bomb or mine blast at a world point: destroys the generators close to it and takes a fifth
// of the strength from every enemy's hit points (those with fewer vanish). Returns the sectors
// whose generators it destroyed, in level order.
std::vector<std::uint16_t> explode_at(EnemySystem& system, const Level& level, Point16 at);

// A destroyed generator leaves nothing standing: removes the objects of the destroyed machines.
// Call it after a blast and whenever the objects are rebuilt; removing twice does nothing.
void remove_destroyed_generators(ObjectSet& objects, const EnemySystem& system);

} // namespace korvalen
