/*
 * Turns the enemies' world positions into blips on the radar screen for one frame of its sweep.
 * Each enemy's offset from the camera is rotated into a frame where u runs to the right and v
 * ahead, in radar pixels, and is dropped outside the window. Its bearing is then compared with the
 * sweep's phase to decide whether it is lit and how faintly. Nothing is kept between calls.
 */
#include "interaction/radar.hpp"

#include "world/angles.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace korvalen {
namespace {

constexpr int max_offset = 32768;
// Far beyond any level: sector origins and enemy offsets are 16-bit.
constexpr double max_camera_coordinate = 1e9;
constexpr int radar_left = -27;
constexpr int radar_right = 26;
constexpr int radar_behind = -3;
constexpr int radar_ahead = 31;
// Must not exceed max_radar_blips, since this limit is what keeps blip_count inside the array.
constexpr std::size_t enemies_examined = 10;
constexpr int blip_centre_x = 24;
constexpr int blip_base_y = 198;

// The world offset turned into the radar's frame: 16384 for 1 in the table, 64 world units a
// pixel, so a shift of 20 bits rounding down.
int radar_coordinate(std::int64_t value) {
    constexpr std::int64_t unit = std::int64_t{1} << 20;
    return static_cast<int>(value >= 0 ? value / unit : -((-value + unit - 1) / unit));
}

// Bearing of (u, v) in half-degrees 0..719 from the arctangent table, as the sweep counts it.
int bearing(int u, int v) {
    int p = std::abs(u);
    int q = std::abs(v);
    // Dividing the smaller by the larger keeps the table index within 0..256; p is 0 only when
    // both are 0.
    const bool swapped = p < q;
    if (swapped) {
        std::swap(p, q);
    }
    const int b0 = table_arctangent(p != 0 ? q * 256 / p : 0);
    const int base = swapped ? 180 - b0 : b0;
    // Left is 0, straight ahead 180 and right 360; a negative v mirrors this into the other half
    // turn.
    int b = u >= 1 ? 360 - base : base;
    if (v < 0) {
        b = -b;
    }
    return b < 0 ? b + 720 : b;
}

} // namespace

RadarPicture compute_radar(const Level& level, const EnemySystem& enemies, const Camera& camera,
                           int phase, bool radar_on) {
    RadarPicture picture;
    picture.phase = phase;
    if (!radar_on || !std::isfinite(camera.angle) ||
        !(std::abs(camera.x) < max_camera_coordinate) ||
        !(std::abs(camera.y) < max_camera_coordinate)) {
        return picture;
    }
    const long c = std::lround(std::remainder(camera.angle, 2.0 * std::numbers::pi) * 360.0 /
                               std::numbers::pi);
    // This is 90 degrees minus the camera's angle. At angle 0, k is 180, so cosine is 0 and sine
    // is 1: u becomes -dy and v becomes dx.
    const int k = static_cast<int>(((1620 - c) % 720 + 720) % 720);
    const std::int64_t cosine = table_cosine(k);
    const std::int64_t sine = table_cosine((k + 540) % 720);
    const std::int64_t camera_x = std::llround(camera.x);
    const std::int64_t camera_y = std::llround(camera.y);
    std::size_t examined = 0;
    for (const EnemyRecord& enemy : enemies.enemies) {
        if (enemy.hit_points == enemy_empty_slot || enemy.sector >= level.sectors.size()) {
            continue;
        }
        const Sector& sector = level.sectors[enemy.sector];
        const std::int64_t dx = std::int64_t{sector.origin_x} + enemy.x - camera_x;
        const std::int64_t dy = std::int64_t{sector.origin_y} + enemy.y - camera_y;
        if (std::llabs(dx) >= max_offset || std::llabs(dy) >= max_offset) {
            continue;
        }
        const int u = radar_coordinate(cosine * dx - sine * dy);
        const int v = radar_coordinate(sine * dx + cosine * dy);
        if (u < radar_left || u > radar_right || v < radar_behind || v > radar_ahead) {
            continue;
        }
        // An enemy straight ahead has bearing 180, and 180 / 60 + 1 is 4: phase 4 shows it bright,
        // phases 3 and 5 give 1, phases 2 and 6 give 2.
        const int d = std::abs(phase - bearing(u, v) / 60 - 1);
        if (d <= 2) {
            picture.blips[picture.blip_count++] = {u + blip_centre_x, blip_base_y - v, d};
        }
        // An enemy inside the window uses up one of the ten places even when the sweep does not
        // light it.
        if (++examined == enemies_examined) {
            break;
        }
    }
    return picture;
}

} // namespace korvalen
