/*
 * Checks how compute_radar turns enemies into blips for a camera and one of eight sweep phases.
 * The helpers build a small level, put enemies at offsets from the camera and scan them; sweep()
 * repeats the scan over the phases to see when an enemy lights up. Enemy coordinates are relative
 * to their sector while the camera's are absolute, so results depend on the sector origin being
 * added.
 */
#include "interaction/radar.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace korvalen {
namespace {

// Sector 1 sits at (2000, 2000); the camera stands at (5000, 5000), 3000 units into it.
Level radar_level() {
    Level level;
    // Two sectors, so the index 7 used further down lies outside the level.
    level.sectors.resize(2);
    level.sectors[1].origin_x = 2000;
    level.sectors[1].origin_y = 2000;
    return level;
}

// Offsets are from the camera. Stored coordinates are unsigned 16-bit, so an offset below -3000
// would wrap round to a distant position.
EnemyRecord enemy_at(int dx, int dy) {
    EnemyRecord e;
    e.hit_points = 10;
    e.sector = 1;
    e.x = static_cast<std::uint16_t>(3000 + dx);
    e.y = static_cast<std::uint16_t>(3000 + dy);
    return e;
}

Camera camera_facing(double radians) {
    Camera camera;
    camera.x = 5000.4; // rounds to 5000
    // Truncation would give 4999 and put an enemy straight ahead one unit aside, which moves its
    // blip from x 24 to 23.
    camera.y = 4999.6;
    camera.angle = radians;
    return camera;
}

RadarPicture scan(const std::vector<EnemyRecord>& records, int phase, double angle = 0.0,
                  bool on = true) {
    EnemySystem system;
    system.enemies = records;
    return compute_radar(radar_level(), system, camera_facing(angle), phase, on);
}

std::vector<RadarBlip> blips(const RadarPicture& p) {
    // Entries past blip_count are not part of the result and must stay out of comparisons.
    return {p.blips.begin(), p.blips.begin() + static_cast<std::ptrdiff_t>(p.blip_count)};
}

// The phases in which an enemy shows, each with its blip.
std::vector<std::pair<int, RadarBlip>> sweep(const EnemyRecord& e, double angle) {
    std::vector<std::pair<int, RadarBlip>> shown;
    for (int phase = 0; phase < 8; ++phase) {
        const RadarPicture p = scan({e}, phase, angle);
        if (p.blip_count == 1) {
            shown.emplace_back(phase, p.blips[0]);
        }
    }
    return shown;
}

TEST(Radar, EnemiesAheadBesideAndBehind) {
    constexpr double facing_x = 0.0;
    constexpr double facing_y = std::numbers::pi / 2;
    // A cell is 64 units. Facing +x, the blip is at x = 24 + floor(-dy / 64) and y = 198 - dx /
    // 64: 640 ahead gives 198 - 10 = 188, and a dy of 1 already gives floor(-1 / 64) = -1 and x
    // 23.
    const struct {
        const char* name;
        int dx;
        int dy;
        double angle;
        int x;
        int y;
        int brightest_phase; // -1: never shown
    } cases[] = {
        {"ahead along +x", 640, 0, facing_x, 24, 188, 4},
        {"ahead along +y", 0, 640, facing_y, 24, 188, 4},
        {"ahead, one unit aside: the division rounds down", 640, 1, facing_x, 23, 188, 3},
        {"beside, towards -y", 0, -640, facing_x, 34, 198, 7},
        {"beside, towards +y", 0, 640, facing_x, 14, 198, 1},
        {"at the right edge of the window", 0, -26 * 64, facing_x, 50, 198, 7},
        {"at the far end of the window", 31 * 64, 0, facing_x, 24, 167, 4},
        {"just behind: inside the window, never under the sweep", -128, 0, facing_x, 0, 0, -1},
        {"past the left edge", 0, 28 * 64 + 1, facing_x, 0, 0, -1},
        {"past the right edge", 0, -27 * 64, facing_x, 0, 0, -1},
        {"beyond the far end", 32 * 64, 0, facing_x, 0, 0, -1},
        {"too far behind", -4 * 64 - 1, 0, facing_x, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = sweep(enemy_at(c.dx, c.dy), c.angle);
        if (c.brightest_phase < 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_FALSE(shown.empty());
        for (const auto& [phase, blip] : shown) {
            EXPECT_EQ(blip.x, c.x);
            EXPECT_EQ(blip.y, c.y);
            // 0 is the brightest, and the value grows with the distance in phases from the sweep.
            EXPECT_EQ(blip.intensity, std::abs(phase - c.brightest_phase));
        }
        // Lit in the phases within two of the brightest that exist (0..7).
        EXPECT_EQ(shown.size(), c.brightest_phase == 7 ? 3u : 5u - (c.brightest_phase < 2));
    }
}

TEST(Radar, OnlyTheFirstTenEnemiesInsideTheWindowAreExamined) {
    std::vector<EnemyRecord> records;
    for (int i = 0; i < 5; ++i) {
        records.push_back(enemy_at(5000, 0)); // outside: not counted
    }
    EnemyRecord empty = enemy_at(640, 0);
    empty.hit_points = enemy_empty_slot;
    EnemyRecord lost = enemy_at(640, 0);
    lost.sector = 7;
    records.push_back(empty);
    records.push_back(lost);
    for (int i = 0; i < 9; ++i) {
        // These nine use up all but one of the ten places without showing. If the seven records
        // before them counted too, the enemy ahead would not be reached.
        records.push_back(enemy_at(-64, 0)); // inside, behind: counted, no blip
    }
    records.push_back(enemy_at(640, 0));  // the tenth
    // If examined, it would add a second blip at y 198 - 20 = 178.
    records.push_back(enemy_at(1280, 0)); // the eleventh is never looked at
    const RadarPicture p = scan(records, 4);
    EXPECT_EQ(blips(p), (std::vector<RadarBlip>{{24, 188, 0}}));
}

TEST(Radar, NothingWhileOffOrWithoutACamera) {
    const std::vector<EnemyRecord> ahead{enemy_at(640, 0)};
    EXPECT_EQ(scan(ahead, 4, 0.0, false).blip_count, 0u);
    // A camera angle that is not a number counts as having no camera.
    EXPECT_EQ(scan(ahead, 4, std::nan("")).blip_count, 0u);
    EXPECT_EQ(scan(ahead, 4).phase, 4);
}

} // namespace
} // namespace korvalen
