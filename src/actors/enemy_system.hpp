#pragma once

#include "actors/death_effect.hpp"
#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"
#include "world/door_tracking.hpp"

#include <cstdint>
#include <vector>

namespace korvalen {

struct EnemyOrigin {
    double x = 0.0;
    double y = 0.0;
};

// Sound effects the enemies ask for, as effect numbers of the level's sound bank.
enum class EnemySound : std::uint32_t {
    PlayerHit = 9, // 9 and 10 alternate
    PlayerHitOther = 10,
    EnemyHit = 16,
    EnemyDied = 17,
};

// An enemy generator of the level: the machine is entity 0 of its sector, and generated enemies
// appear at that entity's vertex. Destroyed for good by a blast; kept with the level's enemies
// so that it stays destroyed when the player comes back.
struct GeneratorSite {
    std::uint16_t sector = 0;
    std::uint16_t point = 0; // vertex index in the sector
    bool destroyed = false;
};

// One level's enemies: the bank's pictures and hit masks, the live records as the level file
// stores them, and the state of their 18 Hz behaviour.
struct EnemySystem {
    // The bank.
    unsigned bank = 0;
    std::vector<Sprite> sprites;
    std::vector<std::uint8_t> masks; // 8 bytes per image: rows top to bottom, bit c = column c
    double scale_reference = 0.0;
    double step_length = 0.0;
    double height_offset = 0.0;
    bool reverse_walk_allowed = false;

    // The enemies and what the renderer draws of them.
    std::vector<EnemyRecord> enemies;
    std::vector<EnemyOrigin> enemy_origin;
    std::vector<SceneSprite> scene;
    std::vector<std::uint16_t> scene_enemy; // enemy index shown by each scene entry

    // Behaviour.
    double tick_accumulator = 0.0; // seconds gathered towards the next tick
    bool primed = false;           // one active frame has passed since play (re)started
    int tick_count = 0;
    int hurt_timer = 0; // ticks the player keeps losing health after a hit
    int shot_sound_toggle = 0;
    bool final_enemy_dead = false;
    std::vector<std::uint32_t> knockback; // one per enemy; leapers only
    std::vector<std::uint32_t> sound_events;
    std::vector<DoorPush> door_pushes; // emptied every frame

    // Around the behaviour.
    DeathEffect death_effect;
    std::vector<GeneratorSite> generators;
};

// Writing an image writes the whole sprite word, keeping the mirror bit.
inline void set_enemy_image(EnemyRecord& enemy, unsigned image) {
    enemy.sprite = static_cast<std::uint16_t>(image | enemy_sprite_written_bit |
                                              (enemy.sprite & enemy_sprite_mirrored_bit));
}

inline void raise_enemy_sound(EnemySystem& system, EnemySound sound) {
    system.sound_events.push_back(static_cast<std::uint32_t>(sound));
}

} // namespace korvalen
