#pragma once

// The charge the player drops with the mine: five seconds of countdown, a growing blast that
// shakes the view and flashes it white, then the fade. The session owns one machine; it keeps
// running across levels, where its position maps through the level's cross-level coordinates.

#include "actors/enemy_system.hpp"
#include "formats/level.hpp"
#include "formats/spr.hpp"
#include "player/player_state.hpp"
#include "render/object_sprites.hpp"
#include "render/scene_sprite.hpp"
#include "world/camera.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

inline constexpr std::uint32_t initial_bomb_seed = 0x5B090D29;
inline constexpr std::size_t bomb_sprite_layer = 3;

enum class BombPhase { Idle = 0, Counting = 1, Exploding = 2, Fading = 3 };

// What one advance of the machine produced.
struct BombEffects {
    int phase_byte = 0; // 1 while counting down
    bool detonated = false;
    bool burnt_out = false;
    bool shaking = false;
    int image = -1; // bomb image to show, -1 none
    int size = 0;   // world height of the bomb sprite
    int flash = 0;  // white flash 0..100
    int shake_dx = 0;
    int shake_dy = 0;
    int shake_dz = 0;
    friend bool operator==(const BombEffects&, const BombEffects&) = default;
};

struct Detonation {
    BombPhase phase = BombPhase::Idle;
    std::uint32_t counter = 0; // ticks in the phase
    int shake = 0;             // 0 still, else counts down while the view shakes
    std::uint16_t sector = 0;  // may be a sector number of another level
    std::uint16_t x = 0;       // relative to that sector's origin
    std::uint16_t y = 0;
    std::uint32_t seed = initial_bomb_seed; // xorshift state of the shake
    BombEffects effects;
    std::vector<SceneSprite> sprites; // the bomb as this frame shows it: none or one
};

// BOMBE.SPR in the level's colours: the bomb lying, and the two blast pictures. A level whose
// bank cannot be read keeps the failure and reports it when the bomb has to be shown.
struct BombImages {
    std::vector<Sprite> sprites;
    std::string failure;
};

BombImages load_bomb_images(const std::filesystem::path& data_folder, int pal_bank);

// Starts the countdown at a sector and a position relative to its origin.
void place_bomb(Detonation& bomb, std::uint16_t sector, int x, int y);

// One frame of `ticks` game ticks.
BombEffects advance_bomb(Detonation& bomb, unsigned ticks);

// Where a sector number and local position lie in this level: the sector's origin for one of its
// own sectors, else the level's stand-in coordinates for other levels' sector numbers.
std::optional<Point16> bomb_world_position(const Level& level, std::uint32_t sector, int x, int y);

// What the bomb acts on. Enemies, objects and images may be missing.
struct BombWorld {
    const Level& level;
    const Camera& camera;
    PlayerState& player;
    EnemySystem* enemies = nullptr;
    ObjectSet* objects = nullptr;
    const BombImages* images = nullptr;
};

// The frame's advance with its consequences: the shaking alert, the blast's damage to the
// player, the enemies and the generators when the explosion ends, and the sprite while the bomb
// is in reach of the player. Returns the generator sectors the blast destroyed. Throws
// std::runtime_error when the bomb must be shown without its pictures.
std::vector<std::uint16_t> update_bomb(Detonation& bomb, const BombWorld& world, unsigned ticks);

} // namespace korvalen
