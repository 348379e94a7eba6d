#pragma once

#include "actors/enemy_system.hpp"
#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"
#include "world/camera.hpp"
#include "world/collision_lists.hpp"
#include "world/collision_segments.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

inline constexpr int weapon_count = 6;
inline constexpr std::size_t shot_slot_count = 20;
inline constexpr double shot_step_seconds = 1.0 / 60.0;

struct FlashOffset {
    int x = 0;
    int y = 0;
};

// Fixed constants of the six weapons: how they fire and where their muzzle flash sits on the
// 320x200 helmet picture.
struct WeaponInfo {
    bool repeat;
    int cadence;   // minimum interval between shots, in 1/18 s
    double step;   // world units a shot covers in 1/60 s
    int picture_x; // the weapon held in view, on the helmet picture
    int picture_y;
    std::array<FlashOffset, 3> flash; // weapon 2 fires from three barrels in turn
    int flash_width;
    int flash_height;
};

inline constexpr std::array<WeaponInfo, weapon_count> weapon_table{{
    {false, 4, 80, 148, 122, {{{5, -2}}}, 14, 11},
    {true, 3, 80, 144, 113, {{{10, -5}}}, 13, 12},
    {true, 2, 80, 147, 116, {{{0, -7}, {6, -10}, {13, -7}}}, 13, 13},
    {true, 3, 40, 147, 100, {{{6, -2}}}, 14, 21},
    {false, 6, 80, 137, 117, {{{9, -5}}}, 28, 18},
    {true, 1, 100, 148, 103, {{{5, -9}}}, 15, 25},
}};

enum class FireResult { Nothing = 0, Fired = 1, NoAmmunition = 2, NoFreeSlot = 3 };

enum class ShotState { Free = 0, Flying = 1, Bursting = 2 };

struct Shot {
    ShotState state = ShotState::Free;
    std::uint32_t weapon = 0;
    std::uint32_t phase = 0; // 0 while flying, 1..5 while bursting
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    double traveled = 0.0;
    double lateral = 0.0;  // sideways start offset of the picture, positive to the right
    double vertical = 0.0; // downward start offset of the picture
    double z = standing_eye_height;
    bool hit_wall = false;
};

// The weapons' shots in flight and bursting, with their pictures.
struct ShotSystem {
    std::vector<Sprite> images; // weapon w's image j is number 4 w + j
    std::array<Shot, shot_slot_count> slots{};
    std::vector<SceneSprite> sprites; // rebuilt at every step
    int frame_rate = 9;               // frames a second, measured over half seconds
    int frames_counted = 0;
    int cooldown = 0; // frames
    int barrel = 0;
    int last_weapon = 0;
    double rate_timer = 0.0;
    double step_accumulator = 0.0;
    double flash_time = 0.0;
    bool trigger_latched = true; // a button held when a level starts does not fire
    bool press_pending = false;
    bool timing_started = false;
};

// Loads BALLE0..5.SPR with the level palette, resampled to the sizes the shots are drawn at.
// Throws "Unexpected original BALLE bank" for a bank of the wrong image count.
ShotSystem load_shot_banks(const std::filesystem::path& data_dir, std::uint16_t palette);

// What shots need of the player's weapon.
struct ShotWeapon {
    int weapon = 0;
    int ammo = 0;
    std::function<bool()> consume_round;
};

// What shots fly through: the walls, the door leaves as they stand, and the enemies.
struct ShotWorld {
    std::span<const CollisionSegment> walls;
    std::span<const DoorFaceRef> door_faces;
    EnemySystem* enemies = nullptr;
};

struct FireInputBits {
    bool held = false;
    bool pressed = false; // a press arrived since the last frame
};

// Receives each "SHOT" trace event's name and details; empty when the trace is off.
using ShotTrace = std::function<void(const char* event, const std::string& details)>;

// One frame of the weapons: fire from the trigger and step the shots in 1/60 s.
FireResult update_shots(ShotSystem& system, const Camera& camera, const ShotWorld& world,
                        const ShotWeapon& weapon, FireInputBits trigger, bool active,
                        double seconds, const ShotTrace& trace = {});

// One 1/60 s step of every shot.
void step_shots(ShotSystem& system, const Camera& camera, const ShotWorld& world,
                const ShotTrace& trace = {});

inline bool flash_active(const ShotSystem& system) {
    return system.flash_time > 1e-12;
}

} // namespace korvalen
