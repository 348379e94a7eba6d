#pragma once

// layer: pure

#include "actors/enemy_system.hpp"
#include "formats/level.hpp"
#include "world/camera.hpp"

#include <array>
#include <cstddef>

namespace korvalen {

// One enemy on the radar screen: its pixel on the 320x200 picture and how faint it is (0
// bright .. 2 faint, by how far the sweep has moved past it).
struct RadarBlip {
    int x = 0;
    int y = 0;
    int intensity = 0;
    friend bool operator==(const RadarBlip&, const RadarBlip&) = default;
};

inline constexpr std::size_t max_radar_blips = 10;

struct RadarPicture {
    int phase = 0; // the sweep frame, 0..7
    std::array<RadarBlip, max_radar_blips> blips{};
    std::size_t blip_count = 0;
};

// The blips the sweep shows in `phase` (the enemy tick count modulo 8): enemies within 27
// blip pixels to the side and 31 ahead of the camera (3 behind), 64 world units a pixel, lit
// while the sweep is within two frames past their bearing. The radar only ever looks at the
// first ten enemies inside that window. Nothing when the radar is off or the camera is lost.
RadarPicture compute_radar(const Level& level, const EnemySystem& enemies, const Camera& camera,
                           int phase, bool radar_on);

} // namespace korvalen
