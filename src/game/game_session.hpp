#pragma once

#include "actors/monster_bank.hpp"
#include "formats/level_file.hpp"
#include "formats/texture_bank.hpp"
#include "render/frame_composer.hpp"
#include "render/object_sprites.hpp"
#include "render/wall_materials.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"

#include <filesystem>
#include <memory>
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
    WallMaterialSet wall_materials;          // its state is the window title
    std::optional<FloorBank> floor_textures; // none: flat floor and ceiling
    std::optional<ObjectSet> objects;        // none: the level shows no objects
    ObjectClocks object_clocks;
    std::optional<EnemyBank> enemies;              // none: play goes on without enemies
    std::unique_ptr<FrameComposer> frame_composer; // made when the game loop starts
};

} // namespace korvalen
