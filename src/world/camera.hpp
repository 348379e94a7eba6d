#pragma once

#include <cstdint>
#include <numbers>
#include <optional>

namespace korvalen {

// The player's view and body. A default Camera is the one a level starts from before it is
// placed: standing, walking speed, everything else zero.
struct Camera {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0; // radians, 0 along +x, positive towards +y
    double eye_height = 165.0;
    double tick_time = 0.0; // seconds into the current 1/18-second movement step
    double speed = 10.0;    // 10 walking, 20 running
    int bob_phase = 0;      // 0..143
    double step_start_x = 0.0;
    double step_start_y = 0.0;
    std::uint32_t sector = 0; // meaningful only with has_sector
    bool has_sector = false;
};

inline constexpr double standing_eye_height = 165.0;
inline constexpr double crouched_eye_height = 100.0;
inline constexpr double walking_speed = 10.0;
inline constexpr double running_speed = 20.0;

// Level and enemy angles are half-degrees, 720 per turn.
inline constexpr double half_degrees_to_radians(double half_degrees) {
    return half_degrees * std::numbers::pi / 360.0;
}

// The camera's sector as a point-location hint.
inline std::optional<std::uint32_t> sector_hint(const Camera& camera) {
    if (!camera.has_sector) {
        return std::nullopt;
    }
    return camera.sector;
}

} // namespace korvalen
