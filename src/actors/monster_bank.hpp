#pragma once

#include "actors/enemy_system.hpp"
#include "formats/level.hpp"
#include "formats/spr.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen {

// Fixed constants of the nine monster banks.
struct MonsterBankInfo {
    unsigned image_count;
    double scale_reference; // world height of image 0
    double step_length;     // world units walked per behaviour tick
    double height_offset;   // added to every enemy's own height when drawn
};

inline constexpr std::array<MonsterBankInfo, 9> monster_bank_table{{
    {20, 270, 30, 0},
    {18, 170, 30, 0},
    {16, 190, 30, 0},
    {16, 160, 30, 256},
    {16, 180, 50, 0},
    {16, 200, 30, 256},
    {20, 270, 30, 0},
    {18, 200, 30, 0},
    {10, 270, 10, 0},
}};

// Whole file, at most 64 MiB. Throws "Cannot read monster resource: <path>" or
// "Truncated monster resource".
std::vector<std::uint8_t> read_monster_resource(const std::filesystem::path& path);

// Loads MONS<n>.SPR/.SPT with the level palette and the level's enemies, and starts their
// behaviour afresh. Throws on any failure and then leaves `system` as it was.
void load_monster_bank(EnemySystem& system, const Level& level,
                       const std::filesystem::path& data_dir);

// Recomputes the scene sprites of the live enemies.
void rebuild_enemy_scene(EnemySystem& system);

} // namespace korvalen
