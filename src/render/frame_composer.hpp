#pragma once

// One game frame from the world to the window: decides the world size, renders the world,
// lets the helmet screens draw into the 320x200 DOS frame, composes, tints, uploads and draws
// the picture letterboxed. The caller clears the target before and presents after.

#include "formats/level.hpp"
#include "formats/texture_bank.hpp"
#include "platform/renderer.hpp"
#include "platform/shot_trace.hpp"
#include "platform/texture.hpp"
#include "render/fisheye.hpp"
#include "render/frame_composition.hpp"
#include "render/frame_layout.hpp"
#include "render/render_workers.hpp"
#include "render/segment_grid.hpp"
#include "render/tint.hpp"
#include "render/wall_materials.hpp"
#include "render/world_pass.hpp"
#include "render/world_view.hpp"
#include "world/camera.hpp"
#include "world/doors.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

// Writes `in` tinted into `out`, which has the same size.
using TintFunction = std::function<void(std::span<const std::uint32_t> in,
                                        std::span<std::uint32_t> out, const Tint& tint)>;

// Draws one of the original screens into the 64,000-pixel DOS frame; false when it refused.
using DosDrawFunction = std::function<bool(std::span<std::uint32_t> dos)>;

struct HudScreen {
    DosDrawFunction draw;
    PanelEdgeColor edge_color;
};

struct InteractionScreen {
    DosDrawFunction draw;
    int state = 0;
    bool active = false;
};

// Interaction states that cover the whole screen instead of drawing over the view.
inline bool is_full_screen_interaction(int state) {
    return state >= 16 && state <= 18;
}

struct MapScreen {
    DosDrawFunction draw;
    bool open = false;
};

// What one frame shows; every pointer may be null for a part that is not loaded.
struct FrameInputs {
    const Level* level = nullptr;
    Camera camera;
    std::span<const Door> doors;
    const SegmentGrid* grid = nullptr; // none: every ray scans every wall
    const WallMaterialSet* materials = nullptr;
    const Texture* preview = nullptr;
    const FloorBank* floor = nullptr;
    // Objects, enemies, enemy effects, bomb, shots; a source exists when it has a bank.
    std::array<SpriteLayer, sprite_layer_count> sprites{};
    const HudScreen* hud = nullptr;
    const InteractionScreen* interaction = nullptr;
    const MapScreen* map = nullptr;
    Tint tint;
    TintFunction apply_tint;
};

inline constexpr std::size_t object_sprite_layer = 0;
inline constexpr std::size_t enemy_sprite_layer = 1;
inline constexpr std::size_t enemy_effect_sprite_layer = 2;
inline constexpr std::size_t shot_sprite_layer = 4;

struct FrameComposer {
    explicit FrameComposer(platform::Renderer& renderer, ViewSettings settings = {});

    platform::Renderer* renderer;
    ViewSettings settings;
    std::unique_ptr<RenderWorkers> workers;

    platform::Texture output_texture;
    platform::Texture screen_texture; // 320x200, for full-screen interaction pictures
    // The world, with room below it for the panel rows of the composed picture; composition
    // paints into it and gives the world back afterwards.
    std::vector<std::uint32_t> world;
    std::size_t frame_pixels = 0; // the world's size with the panel rows
    PaintLog paint_log;
    std::vector<std::uint32_t> dos;
    std::vector<std::uint32_t> tinted;
    std::vector<std::uint32_t> saved_dos; // the frame under an open map
    bool saved = false;
    bool world_drawn = false;

    FrameLayout layout;
    bool hud = false;
    bool has_buffers = false;

    DepthSet depth;
    Fisheye fisheye;
    WallSegments segments;

    // Diagnostics, switched on by the game loop from the trace variables.
    platform::ShotTraceSwitch shot_trace;
    bool enemy_trace = false;
    unsigned enemy_trace_frame = 0;
    std::vector<std::uint32_t> layer_before; // the frame before a traced sprite layer
    std::vector<std::size_t> shot_pixels;    // world pixels the shot layer changed
    std::size_t enemy_pixels = 0;            // world pixels the enemy layer changed
};

// Draws the frame; false with the platform error set to the reason.
bool render_frame(FrameComposer& composer, const FrameInputs& inputs);

// The world pass of render_frame() alone, into the buffers the last frame configured: what a
// frame costs before the helmet, composition and tint. False before any frame.
bool render_world_pass(FrameComposer& composer, const FrameInputs& inputs);

// The composed picture tinted into the composer's tint buffer, which is returned; with
// `stored_order`, in the output texture's byte order.
std::span<const std::uint32_t> tint_picture(FrameComposer& composer,
                                            std::span<const std::uint32_t> picture,
                                            const Tint& tint, const TintFunction& apply,
                                            bool stored_order = false);

// The picture in the byte order the output texture keeps: itself when that is ours, otherwise
// swapped on the render threads into the tint buffer (in place when it is there already).
std::span<const std::uint32_t> in_stored_order(FrameComposer& composer,
                                               std::span<const std::uint32_t> picture);

// Shows a complete 320x200 picture in the game's 4:3 frame.
bool present_dos_frame(FrameComposer& composer, std::span<const std::uint32_t> picture);

// Makes the buffers and output texture for a layout when it differs from the current one.
bool configure_buffers(FrameComposer& composer, const FrameLayout& layout, bool hud,
                       platform::Size output);

// Draws a picture into the target, letterboxed to `aspect` (0: the whole output); `stored`:
// the pixels are already in the texture's stored byte order.
bool present_picture(platform::Renderer& renderer, platform::Texture& texture,
                     const ComposedFrame& picture, bool stored = false);

// Where a picture of this aspect lands in an output (0: the whole output).
platform::FRect letterbox(platform::Size output, double aspect);

} // namespace korvalen
