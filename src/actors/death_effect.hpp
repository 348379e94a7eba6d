#pragma once

#include "formats/spr.hpp"
#include "render/scene_sprite.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/geometry.hpp"

#include <array>
#include <span>
#include <vector>

namespace korvalen {

// A piece of a dead enemy: flying (images 16 and up) until it has moved once, then fading
// (12 to 15) and gone (-1).
struct DeathFragment {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int image = -1;
};

inline constexpr int death_effect_last_count = 9;
inline constexpr int near_indicator_ticks = 29; // ticks the indicator stays on after a blast

// The latest enemy death: two flashes, a burst of puffs and up to four fragments that fly
// towards the player, and the proximity indicator that blasts close by raise. Drawn with the
// enemy bank's images.
struct DeathEffect {
    bool active = false;
    int count = 0;      // ticks since the start, up to 9
    int near_count = 0; // ticks since the last blast close by
    bool near = false;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0; // radians, from the effect towards the player at the start
    double scale = 0.0; // world height of the bank's image 0
    bool with_fragments = false;
    unsigned bank = 0;
    std::array<DeathFragment, 4> fragments{};
    std::vector<SceneSprite> sprites; // images of the enemy bank
};

struct NearIndicator {
    int near_count = 0;
    bool near = false;
};

// Restarts the effect at a dead enemy of `bank` (1..8); the previous one vanishes. Throws
// "Missing native monster death descriptor" for any other bank.
void start_death_effect(DeathEffect& effect, Vec2 position, double base_height, Vec2 player,
                        double scale, bool with_fragments, unsigned bank);

// One enemy tick: the indicator times out, flying fragments slide 100 units towards where the
// player was (radius 30) and fading ones fade.
void advance_death_effect(DeathEffect& effect, Vec2 player,
                          std::span<const CollisionSegment> segments);

// Refills `effect.sprites`; the puffs spread sideways as the camera sees them. Nothing is drawn
// from a bank with fewer images than its own count.
void rebuild_death_sprites(DeathEffect& effect, const Camera& camera,
                           std::span<const Sprite> bank_images);

void reset_death_effect(DeathEffect& effect);

inline NearIndicator near_indicator(const DeathEffect& effect) {
    return {effect.near_count, effect.near};
}

} // namespace korvalen
