#include "dump/world_picture.hpp"

#include "formats/texture_bank.hpp"
#include "render/fisheye.hpp"
#include "render/segment_grid.hpp"
#include "render/wall_materials.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"
#include "world/camera.hpp"
#include "world/doors.hpp"

#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvalen::dump {
namespace {

// Doors stand closed whatever the file stored (a door open at load is no door at all), so that
// every door of the level is seen.
Level with_doors_closed(Level level) {
    for (std::uint16_t& state : level.connection_states) {
        state &= connection_locked_bit;
    }
    return level;
}

// The level's wall bank with the animated panels at their first picture, as the game starts.
WallMaterialSet level_materials(const Level& level, const std::filesystem::path& data_folder) {
    WallMaterialSet set;
    set.textures = load_wall_bank(data_folder, level.dalle_bank, level.pal_bank);
    set.overlays = load_wall_overlays(data_folder, level.pal_bank);
    apply_wall_animation(set, 0);
    return set;
}

} // namespace

std::vector<std::uint32_t> render_view(const Level& file_level,
                                       const std::filesystem::path& data_folder,
                                       const ViewRequest& request) {
    const Level level = with_doors_closed(file_level);
    const WallMaterialSet materials = level_materials(level, data_folder);
    std::optional<FloorBank> floor;
    if (!request.walls_only) {
        floor = load_floor_bank(data_folder, level.dalle_bank, level.pal_bank);
    }
    const std::vector<Door> doors = build_doors(level);
    const std::optional<SegmentGrid> grid = build_segment_grid(level);

    Camera camera;
    camera.x = request.x;
    camera.y = request.y;
    camera.angle = request.degrees * std::numbers::pi / 180.0;
    camera.eye_height = standing_eye_height;
    const WallSegments segments = build_wall_segments(level, {camera.x, camera.y}, doors);
    // The renderer's own 70-degree field across the picture's width.
    const WorldView view = make_world_view(camera, request.width, request.height, 0.0);

    WorldRenderParams params;
    params.walls = segments.walls;
    params.door_faces = segments.door_faces;
    params.grid = grid ? &*grid : nullptr;
    params.material = [&materials](const WallHit& hit) {
        return wall_material(materials, nullptr, hit);
    };
    params.floor_textures = floor ? &*floor : nullptr;
    Fisheye fisheye;
    params.fisheye = request.fisheye ? &fisheye : nullptr;

    std::vector<std::uint32_t> pixels;
    DepthSet depth;
    if (!render_world(view, params, pixels, depth, nullptr)) {
        throw std::runtime_error("The world pass cannot draw a " + std::to_string(request.width) +
                                 "x" + std::to_string(request.height) + " picture" +
                                 (request.fisheye ? " with the fisheye effect" : ""));
    }
    return pixels;
}

} // namespace korvalen::dump
