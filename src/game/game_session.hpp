#pragma once

#include "formats/level_file.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace korvalen {

// Owns everything that exists while the game runs. Level-specific members are rebuilt at
// every level change.
struct GameSession {
    std::optional<LevelFile> level_file;
    Camera camera;
    bool camera_valid = false;
    std::vector<CollisionSegment> collision_segments;
    std::vector<Door> doors;
};

} // namespace korvalen
