#pragma once

#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"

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

struct EnemyOrigin {
    double x = 0.0;
    double y = 0.0;
};

// The level's enemy bank and its live enemies: the bank members of the enemy system.
struct EnemyBank {
    unsigned bank = 0;
    std::vector<Sprite> sprites;
    std::vector<std::uint8_t> masks; // 8 bytes per image: rows top to bottom, bit c = column c
    std::vector<EnemyRecord> enemies;
    std::vector<EnemyOrigin> enemy_origin;
    std::vector<SceneSprite> scene;
    std::vector<std::uint16_t> scene_enemy; // enemy index shown by each scene entry
    double scale_reference = 0.0;
    double step_length = 0.0;
    double height_offset = 0.0;
    bool reverse_walk_allowed = false;
};

// Whole file, at most 64 MiB. Throws "Cannot read monster resource: <path>" or
// "Truncated monster resource".
std::vector<std::uint8_t> read_monster_resource(const std::filesystem::path& path);

// Loads MONS<n>.SPR/.SPT with the level palette and the level's enemies. Throws on any
// failure and then leaves `bank` as it was.
void load_monster_bank(EnemyBank& bank, const Level& level, const std::filesystem::path& data_dir);

// Recomputes the scene sprites of the live enemies.
void rebuild_enemy_scene(EnemyBank& bank);

} // namespace korvalen
