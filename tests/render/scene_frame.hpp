/*
 * Takes a level from its data to a rendered frame and a hash of that frame. A Scene builds the
 * doors and the wall grid once, when it is constructed, and rebuilds the wall segments from the
 * camera position on every render. The options decide which inputs render_world gets, and what it
 * returns ends up in SceneFrame::ok. Hashing a frame's pixels, and its depths if wanted, lets two
 * renders be compared for exact equality.
 */
#pragma once

// Renders a whole world frame of a test scene the way the frame composer will.

#include "render/fisheye.hpp"
#include "render/render_workers.hpp"
#include "render/segment_grid.hpp"
#include "render/wall_materials.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"
#include "world/doors.hpp"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace korvalen::render_test {

struct SceneOptions {
    bool textured = true;
    bool floor = true;
    bool fisheye = false;
    bool sprite_layers = false;
    bool grid = true;
    double reference_width = 0.0;
};

struct SceneFrame {
    bool ok = false;
    std::vector<std::uint32_t> pixels;
    DepthSet depth;
};

class Scene {
public:
    Scene(Level level, const WallMaterialSet& materials, FloorBank floor)
        : level_(std::move(level)), doors_(build_doors(level_)), materials_(materials),
          floor_(std::move(floor)), grid_(build_segment_grid(level_, true)) {}

    // Changes made here reach the wall segments at the next render, but doors_ and grid_ keep the
    // state they had at construction.
    Level& level() { return level_; }

    SceneFrame render(const Camera& camera, int width, int height, const SceneOptions& options,
                      RenderWorkers* workers) {
        SceneFrame frame;
        render_into(camera, width, height, options, workers, frame);
        // render_into leaves this step out, so a caller that reads every pixel depth from its
        // frame has to do it itself.
        resolve_pixel_depth(frame.depth, width); // the whole depth, for checking
        return frame;
    }

    // Reuses the frame's buffers, as the frame composer does from frame to frame.
    void render_into(const Camera& camera, int width, int height, const SceneOptions& options,
                     RenderWorkers* workers, SceneFrame& frame) {
        const Vec2 position{camera.x, camera.y};
        build_wall_segments(level_, position, doors_, segments_);
        const WorldView view = make_world_view(camera, width, height, options.reference_width);
        WorldRenderParams params;
        params.walls = segments_.walls;
        params.door_faces = segments_.door_faces;
        // A null grid stands both for the option being off and for a level that got no grid.
        params.grid = options.grid && grid_ ? &*grid_ : nullptr;
        if (options.textured) {
            params.material = [this](const WallHit& hit) {
                return wall_material(materials_, preview_texture(materials_), hit);
            };
        }
        params.floor_textures = options.floor ? &floor_ : nullptr;
        if (options.sprite_layers) {
            // The layers are created but get no sprites here.
            params.sprite_layers.resize(sprite_layer_count);
        }
        params.fisheye = options.fisheye ? &fisheye_ : nullptr;
        frame.ok = render_world(view, params, frame.pixels, frame.depth, workers);
    }

private:
    // Must stay declared before doors_ and grid_: members are initialised in this order, and both
    // are built from level_ after the constructor argument has been moved from.
    Level level_;
    std::vector<Door> doors_;
    WallMaterialSet materials_;
    FloorBank floor_;
    std::optional<SegmentGrid> grid_;
    WallSegments segments_;
    Fisheye fisheye_;
};

// 64-bit FNV-1a over the pixels (and depths, when asked): a frame's fingerprint.
inline std::uint64_t frame_hash(const std::vector<std::uint32_t>& pixels,
                                const std::vector<double>* depth = nullptr) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // Feeds the low byte first, so 0x11223344 goes in as 44, 33, 22, 11 whatever the machine's
    // byte order.
    const auto mix = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 0x100000001B3ull;
        }
    };
    for (const std::uint32_t p : pixels) {
        mix(p, 4);
    }
    if (depth != nullptr) {
        for (const double d : *depth) {
            std::uint64_t bits = 0;
            static_assert(sizeof bits == sizeof d);
            // Hashes the exact bits, so even 0.0 and -0.0 give different hashes.
            std::memcpy(&bits, &d, sizeof d);
            mix(bits, 8);
        }
    }
    return h;
}

} // namespace korvalen::render_test
