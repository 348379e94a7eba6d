#pragma once

#include "actors/monster_bank.hpp"
#include "world/camera.hpp"
#include "world/geometry.hpp"

#include <cstddef>
#include <cstdint>

namespace korvalen {

struct EnemyHit {
    std::uint16_t enemy = 0; // index into the enemy records
    double distance = 0.0;   // ray parameter of the hit
    bool hit = false;
};

// The nearest solid hit-mask cell of a live enemy crossed by the ray origin + t * direction,
// 0 <= t < max_distance. Each enemy is the camera-facing plane through its scene sprite, cut
// at the camera's eye height. A ray that does not point forward along the view hits nothing.
// Throws "Invalid monster mask index" for a scene entry whose image has no picture or mask.
EnemyHit hit_test_enemies(const EnemySystem& bank, const Camera& camera, Vec2 origin,
                          Vec2 direction, double max_distance);

inline std::size_t enemy_count(const EnemySystem& bank) {
    return bank.enemies.size();
}

inline std::size_t scene_image_count(const EnemySystem& bank) {
    return bank.sprites.size();
}

} // namespace korvalen
