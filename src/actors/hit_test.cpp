/*
 * Finds the nearest enemy a ray strikes, treating each scene sprite as a flat plane that faces the
 * camera. The ray is cut with that plane, the crossing is turned into image pixels, and the
 * sprite's 8 by 8 mask decides whether that spot is solid. It reads the scene lists that
 * rebuild_enemy_scene fills, so those must match the current enemies.
 */
#include "actors/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr int mask_cells = 8;

// Whether the mask cell under image position (column, row) stops shots. A mirrored picture
// is hit through its mirrored mask, so that shots meet what the player sees.
bool solid_cell(const EnemySystem& bank, const SceneSprite& s, const Sprite& g, double column,
                double row) {
    const double x = s.mirrored ? g.width - column : column;
    const auto r = static_cast<std::size_t>(std::floor(mask_cells * row / g.height));
    // Mirroring turns column 0 into x = width, which would give cell 8, so the cell is held at 7.
    const auto c = std::min(mask_cells - 1, static_cast<int>(std::floor(mask_cells * x / g.width)));
    // Each image owns eight bytes, one per row from the top, with bit 0 for the leftmost cell; a
    // clear bit is solid.
    return (bank.masks[mask_cells * s.image + r] >> c & 1u) == 0;
}

} // namespace

EnemyHit hit_test_enemies(const EnemySystem& bank, const Camera& camera, Vec2 origin,
                          Vec2 direction, double max_distance) {
    const double cos_a = std::cos(camera.angle);
    const double sin_a = std::sin(camera.angle);
    EnemyHit best;
    const double forward = direction.x * cos_a + direction.y * sin_a;
    if (!(forward > 1e-9)) {
        return best;
    }
    double limit = max_distance;
    for (std::size_t k = 0; k < bank.scene.size(); ++k) {
        const SceneSprite& s = bank.scene[k];
        if (s.image >= bank.sprites.size() || s.image >= bank.masks.size() / mask_cells ||
            k >= bank.scene_enemy.size()) {
            throw std::runtime_error("Invalid monster mask index");
        }
        const Sprite& g = bank.sprites[s.image];
        const double r = ((s.y - origin.y) * sin_a + (s.x - origin.x) * cos_a) / forward;
        if (!(r >= 0.0 && r < limit)) {
            continue;
        }
        const double lateral =
            (direction.x * r + origin.x - s.x) * sin_a - (direction.y * r + origin.y - s.y) * cos_a;
        const double unit = s.scale / g.height; // world units per image pixel
        const double anchor = s.mirrored ? g.width - g.anchor_x : g.anchor_x;
        const double column = lateral / unit + anchor;
        const double row = g.anchor_y + (s.z - camera.eye_height) / unit;
        if (!(column >= 0.0 && column < g.width && row >= 0.0 && row < g.height)) {
            continue;
        }
        if (solid_cell(bank, s, g, column, row)) {
            best = {bank.scene_enemy[k], r, true};
            // Shrinking the limit leaves the nearest hit, and on equal distances the earlier scene
            // entry.
            limit = r;
        }
    }
    return best;
}

} // namespace korvalen
