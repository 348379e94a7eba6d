#pragma once

#include "formats/spr.hpp"
#include "formats/texture_bank.hpp"
#include "render/fisheye.hpp"
#include "render/render_workers.hpp"
#include "render/scene_sprite.hpp"
#include "render/wall_materials.hpp"
#include "render/world_view.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korvalen {

struct SegmentGrid;

inline constexpr std::uint32_t default_ceiling_color = 0x141720FF;
inline constexpr std::uint32_t default_floor_color = 0x2D2722FF;
inline constexpr double default_floor_repeat = 400.0;
inline constexpr std::size_t sprite_layer_count = 5;

inline constexpr std::uint32_t pack_rgb(Rgb c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
}

using WallMaterialFunction = std::function<WallMaterial(const WallHit&)>;

// Either part may be absent; a layer is drawn only with both.
struct SpriteLayer {
    const std::vector<Sprite>* bank = nullptr;
    const std::vector<SceneSprite>* sprites = nullptr;
};

// Called before (phase 0) and after (phase 1) each drawn sprite layer.
using SpriteLayerHook =
    std::function<void(std::size_t layer, int phase, std::vector<std::uint32_t>& framebuffer)>;

struct WorldRenderParams {
    std::span<const WallSegment> walls;
    std::span<const WallSegment> door_faces;
    const SegmentGrid* grid = nullptr;
    WallMaterialFunction material; // absent: every wall in its class's flat colour
    std::uint32_t ceiling_color = default_ceiling_color;
    std::uint32_t floor_color = default_floor_color;
    const FloorBank* floor_textures = nullptr;
    double floor_repeat = default_floor_repeat;
    std::vector<SpriteLayer> sprite_layers; // none, or one entry per sprite source slot
    Fisheye* fisheye = nullptr;
    SpriteLayerHook layer_hook;
};

// Half-open wall row range of one column; (height, 0) when the column shows no wall.
struct ColumnSpan {
    int top = 0;
    int bottom = 0;
};

// Half-open column range of one row.
struct ColumnRange {
    int first = 0;
    int end = 0;
};

// The floor and ceiling textures as frame pixels, packed again only when their texels change.
class PackedFloor {
public:
    // False when neither texture changed since the last call.
    bool update(const Texture& floor, const Texture& ceiling);
    const std::vector<std::uint32_t>& floor() const { return floor_.packed; }
    const std::vector<std::uint32_t>& ceiling() const { return ceiling_.packed; }

private:
    struct Side {
        int width = -1;
        int height = -1;
        std::vector<Rgb> source;
        std::vector<std::uint32_t> packed;
    };
    static bool update_side(Side& side, const Texture& texture);

    Side floor_;
    Side ceiling_;
};

// What one frame leaves for the next (depths, spans, packed floor texels), kept by the caller.
struct DepthSet {
    std::vector<double> pixel_depth;      // width x height; only with sprite layers
    std::vector<ColumnSpan> column_spans; // only with floor textures
    std::vector<double> column_depth;     // wall distance per column; only with sprite layers
    // Per row, the columns whose pixel depths hold this frame's values; elsewhere a pixel's
    // depth is its column's, so rows no sprite reaches are never written. Empty: every pixel
    // depth holds its value.
    std::vector<ColumnRange> written_columns;
    PackedFloor floor_texels; // only with floor textures
};

// Writes every pixel depth that `written_columns` leaves to the column depths, and empties it.
void resolve_pixel_depth(DepthSet& depth, int width);

// Draws one frame into `framebuffer` (resized to the view's size). False for an empty view or
// when the fisheye stage refuses the frame.
bool render_world(const WorldView& view, const WorldRenderParams& params,
                  std::vector<std::uint32_t>& framebuffer, DepthSet& depth, RenderWorkers* workers);

struct WallSpan {
    double top = 0.0;
    double bottom = 0.0;
    float line_top = 0.0f; // both clamped to 0 .. view height
    float line_bottom = 0.0f;
};

// Screen rows of a wall at `distance` (at least 0.01).
WallSpan wall_span(double view_height, double focal, double eye_height, double wall_height,
                   double distance);

// Distance light falloff applied to wall colours.
double shade(double distance);

} // namespace korvalen
