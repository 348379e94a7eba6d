#pragma once

// Level 1 of a generated installation, drawn the way the game draws it: textured walls, floor
// and ceiling, with its objects and enemies as the first two sprite layers. Shared by the
// golden frame test and the sprite benchmark.

#include "actors/monster_bank.hpp"
#include "formats/level_file.hpp"
#include "game/level_assets.hpp"
#include "render/object_sprites.hpp"
#include "render/segment_grid.hpp"
#include "render/wall_materials.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"
#include "world/doors.hpp"

#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace korvalen::actors_test {

// Sprite layers of a frame: none at all; present but empty (the depth buffer is still made);
// objects and enemies.
enum class SpriteLayers { None, Empty, Drawn };

class Level1View {
public:
    explicit Level1View(const std::filesystem::path& installation)
        : level_(load_level(installation / "GAME.LAB", 0).level), doors_(build_doors(level_)),
          grid_(build_segment_grid(level_)) {
        const std::filesystem::path data = installation / "DATA";
        std::ostringstream quiet;
        load_wall_materials(materials_, data, level_.dalle_bank, level_.pal_bank, quiet, quiet);
        floor_ = load_floor_bank(data, level_.dalle_bank, level_.pal_bank);
        load_objects(objects_, level_, data);
        load_monster_bank(enemies_, level_, data);
    }

    const Level& level() const { return level_; }
    const ObjectSet& objects() const { return objects_; }
    const EnemySystem& enemies() const { return enemies_; }

    // False when the world pass refuses the frame. `reference_width` widens the field of view
    // as the wide layouts do (0: the 4:3 view's 70 degrees).
    bool render(const Camera& camera, int width, int height, SpriteLayers sprites,
                std::vector<std::uint32_t>& framebuffer, DepthSet& depth, RenderWorkers* workers,
                double reference_width = 0.0) {
        build_wall_segments(level_, {camera.x, camera.y}, doors_, segments_);
        const WorldView view = make_world_view(camera, width, height, reference_width);
        WorldRenderParams params;
        params.walls = segments_.walls;
        params.door_faces = segments_.door_faces;
        params.grid = grid_ ? &*grid_ : nullptr;
        params.material = [this](const WallHit& hit) {
            return wall_material(materials_, nullptr, hit);
        };
        params.floor_textures = &floor_;
        if (sprites != SpriteLayers::None) {
            params.sprite_layers.resize(sprite_layer_count);
        }
        if (sprites == SpriteLayers::Drawn) {
            params.sprite_layers[0] = {&objects_.sprites, &objects_.instances};
            params.sprite_layers[1] = {&enemies_.sprites, &enemies_.scene};
        }
        return render_world(view, params, framebuffer, depth, workers);
    }

private:
    Level level_;
    std::vector<Door> doors_;
    std::optional<SegmentGrid> grid_;
    WallMaterialSet materials_;
    FloorBank floor_;
    ObjectSet objects_;
    EnemySystem enemies_;
    WallSegments segments_;
};

} // namespace korvalen::actors_test
