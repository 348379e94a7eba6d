/*
 * Takes one frame from a level and camera to a letterboxed picture on the renderer. render_frame
 * picks the route: plain lines, a full-screen interaction picture, a map over a frozen frame, or a
 * freshly drawn world. A fresh world goes through draw_world, then draw_screens when there is a
 * HUD, then compose_and_present, which composes, tints or reorders bytes, and uploads.
 * configure_buffers has to come before draw_world, because it makes the output texture and sets
 * the pixel count the world buffer is grown to. The steps share one FrameComposer: composition
 * paints into its world buffer and the paint is undone after the upload, while saved_dos and
 * world_drawn let an open map reuse the last frame.
 */
#include "render/frame_composer.hpp"

#include "platform/core.hpp"
#include "platform/log.hpp"
#include "render/sprite_pass.hpp"
#include "render/world_lines.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {
namespace {

bool fail(const char* message) {
    return platform::set_error(message);
}

// Returns an empty texture when creation or either mode setting fails, so callers need only one
// test. Without blending the picture replaces what is under it whatever its alpha bytes hold, and
// nearest scaling keeps pixel edges hard when it is stretched.
platform::Texture make_picture_texture(platform::Renderer& renderer, int width, int height) {
    platform::Texture texture =
        platform::Texture::create(renderer, platform::PixelFormat::Rgba8888,
                                  platform::TextureAccess::Streaming, width, height);
    if (texture && (!texture.set_blend_mode(platform::BlendMode::None) ||
                    !texture.set_scale_mode(platform::ScaleMode::Nearest))) {
        return {};
    }
    return texture;
}

// The callbacks hold the renderer by reference, so the canvas must not outlive it. Each one sets
// the colour before it draws, and a failed colour change skips the draw and reports false.
LineCanvas line_canvas(platform::Renderer& renderer) {
    LineCanvas canvas;
    canvas.output_size = [&renderer](int& width, int& height) {
        const std::optional<platform::Size> size = renderer.output_size();
        if (!size) {
            return false;
        }
        width = size->width;
        height = size->height;
        return true;
    };
    canvas.fill_rect = [&renderer](int x, int y, int width, int height, Rgb color) {
        return renderer.set_draw_color(color.r, color.g, color.b) &&
               renderer.fill_rect({static_cast<float>(x), static_cast<float>(y),
                                   static_cast<float>(width), static_cast<float>(height)});
    };
    canvas.draw_line = [&renderer](float x0, float y0, float x1, float y1, Rgb color) {
        return renderer.set_draw_color(color.r, color.g, color.b) &&
               renderer.draw_line(x0, y0, x1, y1);
    };
    return canvas;
}

// A layer counts as soon as it has a bank, even if its sprite list is null or empty.
bool has_sprite_source(const FrameInputs& inputs) {
    return std::any_of(inputs.sprites.begin(), inputs.sprites.end(),
                       [](const SpriteLayer& layer) { return layer.bank != nullptr; });
}

// With nothing to texture and nothing to draw over it, the plain line view is enough.
bool draws_lines_only(const FrameInputs& inputs) {
    return inputs.preview == nullptr && inputs.materials == nullptr && inputs.floor == nullptr &&
           !has_sprite_source(inputs) && inputs.hud == nullptr;
}

// Compares only the length both pictures share. Positions are appended, not replaced, so the
// caller must clear the list between frames; pass null to get the count alone.
std::size_t count_changed(std::span<const std::uint32_t> before,
                          std::span<const std::uint32_t> after,
                          std::vector<std::size_t>* positions) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] != after[i]) {
            ++count;
            if (positions != nullptr) {
                positions->push_back(i);
            }
        }
    }
    return count;
}

// The enemy trace takes precedence: while it is on, shot pixels are not traced, so the two never
// compete for layer_before.
bool traces_shot_pixels(const FrameComposer& composer) {
    return composer.shot_trace.enabled && composer.shot_trace.pixels && !composer.enemy_trace;
}

// Records what the enemy and shot layers change, for the trace lines.
SpriteLayerHook trace_hook(FrameComposer& composer) {
    // An empty hook when neither trace is on, which spares normal frames the full framebuffer copy
    // made below.
    if (!composer.enemy_trace && !traces_shot_pixels(composer)) {
        return {};
    }
    return [&composer](std::size_t layer, int phase, std::vector<std::uint32_t>& framebuffer) {
        const bool enemies = layer == enemy_sprite_layer && composer.enemy_trace;
        const bool shots = layer == shot_sprite_layer && traces_shot_pixels(composer);
        if (!enemies && !shots) {
            return;
        }
        // Phase 0 keeps a copy of the picture before the layer is drawn; a later phase for the
        // same layer compares against that copy, so the two calls must come in this order.
        if (phase == 0) {
            composer.layer_before = framebuffer;
        } else if (enemies) {
            composer.enemy_pixels = count_changed(composer.layer_before, framebuffer, nullptr);
        } else {
            count_changed(composer.layer_before, framebuffer, &composer.shot_pixels);
        }
    };
}

// Enemy sprites whose image lands at least partly inside the world framebuffer.
std::size_t count_projected(const WorldView& view, const SpriteLayer& layer) {
    if (layer.bank == nullptr || layer.sprites == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    for (const SceneSprite& sprite : *layer.sprites) {
        // The index picks an image from the bank just below, so one past the end has to be skipped
        // first.
        if (sprite.image >= layer.bank->size()) {
            continue;
        }
        const SpriteProjection projection =
            project_sprite(sprite, (*layer.bank)[sprite.image], view);
        if (projection.valid && !sprite_box(projection, view.width, view.height).empty()) {
            ++count;
        }
    }
    return count;
}

void log_enemy_trace(FrameComposer& composer, const WorldView& view, const FrameInputs& inputs) {
    const unsigned frame = ++composer.enemy_trace_frame;
    // Logs each of the first 120 frames, then one in 120: frame 120 is logged, 121 to 239 are not,
    // 240 is. The counter also advances on the frames that are skipped.
    if (frame > 120 && frame % 120 != 0) {
        return;
    }
    const SpriteLayer& enemies = inputs.sprites[enemy_sprite_layer];
    platform::log("ENEMY TRACE: frame=%u world=%dx%d fisheye=%d workers=%d bank_images=%zu "
                  "instances=%zu projected=%zu changed_pixels=%zu",
                  frame, view.width, view.height, composer.settings.fisheye ? 1 : 0,
                  composer.workers ? 1 : 0, enemies.bank != nullptr ? enemies.bank->size() : 0,
                  enemies.sprites != nullptr ? enemies.sprites->size() : 0,
                  count_projected(view, enemies), composer.enemy_pixels);
}

// The returned function refers to the material set and the preview without copying them, so both
// must stay alive until the world has been rendered. With neither present the result is empty.
WallMaterialFunction material_function(const FrameInputs& inputs) {
    if (inputs.materials == nullptr && inputs.preview == nullptr) {
        return {};
    }
    // Stands in when there is only a preview texture. It is static because the returned function
    // keeps a reference to it after this call ends.
    static const WallMaterialSet no_materials;
    const WallMaterialSet& set = inputs.materials != nullptr ? *inputs.materials : no_materials;
    const Texture* preview = inputs.preview;
    return [&set, preview](const WallHit& hit) { return wall_material(set, preview, hit); };
}

// Enough pixels for a part of the tint to outweigh handing it to a thread.
constexpr std::size_t tint_grain = 64 * 1024;

// Whether the output texture keeps the other byte order, so pixels are swapped on their way.
bool swaps_bytes(const FrameComposer& composer) {
    return composer.output_texture.stored_format() != composer.output_texture.format();
}

// Each pixel's four bytes reversed, from `in` to `out` (which may be the same).
void swap_bytes(std::span<const std::uint32_t> in, std::span<std::uint32_t> out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Bytes swapped within 16-bit lanes, then the lanes within each pixel.
    for (; i + 4 <= in.size(); i += 4) {
        // Unaligned loads and stores are needed because a band can start at any pixel. Each group
        // is read completely before it is written, so swapping in place works.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
        // For a pixel 0x11223344 this step gives 0x22114433, and exchanging the two 16-bit halves
        // in the shuffles below gives 0x44332211.
        __m128i w = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        w = _mm_shufflelo_epi16(w, _MM_SHUFFLE(2, 3, 0, 1));
        w = _mm_shufflehi_epi16(w, _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + i), w);
    }
#endif
    // Finishes the zero to three pixels left over from the groups of four, or does the whole span
    // when SSE2 is not available.
    for (; i < in.size(); ++i) {
        out[i] = __builtin_bswap32(in[i]);
    }
}

// Rebuilds the wall segments for this camera and door state, gathers the render parameters, and
// renders into composer.world. It needs a non-null level and a layout already set by
// configure_buffers.
bool draw_world(FrameComposer& composer, const FrameInputs& inputs) {
    build_wall_segments(*inputs.level, {inputs.camera.x, inputs.camera.y}, inputs.doors,
                        composer.segments);
    const FrameLayout& layout = composer.layout;
    const WorldView view = make_world_view(inputs.camera, layout.world_width, layout.world_height,
                                           layout.reference_width);
    WorldRenderParams params;
    params.walls = composer.segments.walls;
    params.door_faces = composer.segments.door_faces;
    params.grid = inputs.grid;
    params.material = material_function(inputs);
    // A null floor bank turns textured floors off, so the setting works without the caller
    // changing its inputs.
    params.floor_textures = composer.settings.floor_and_ceiling ? inputs.floor : nullptr;
    if (has_sprite_source(inputs)) {
        params.sprite_layers.assign(inputs.sprites.begin(), inputs.sprites.end());
    }
    params.fisheye = composer.settings.fisheye ? &composer.fisheye : nullptr;
    params.layer_hook = trace_hook(composer);
    // The trace hook appends to shot_pixels during rendering, so last frame's results must be
    // dropped before render_world runs.
    composer.shot_pixels.clear();
    composer.enemy_pixels = 0;
    if (!render_world(view, params, composer.world, composer.depth, composer.workers.get())) {
        return false;
    }
    // Brings the buffer to the size of the composed picture, so that composition has its panel
    // rows below the world. Growing a vector keeps the pixels already drawn.
    composer.world.resize(composer.frame_pixels);
    if (composer.enemy_trace) {
        log_enemy_trace(composer, view, inputs);
    }
    return true;
}

// How many of the pixels the shot layer changed still show in the composed picture.
void trace_coverage(const FrameComposer& composer, const ComposedFrame& frame) {
    // The world sits at the top-left of every composed picture with the same row length.
    std::size_t shown = 0;
    // layer_before holds the world as it was just before composition, so an equal pixel is one
    // that was not visibly painted over. A pixel painted with its own colour also counts as shown.
    for (const std::size_t i : composer.shot_pixels) {
        if (i < frame.pixels.size() && i < composer.layer_before.size() &&
            frame.pixels[i] == composer.layer_before[i]) {
            ++shown;
        }
    }
    platform::shot_line("coverage", "world=%zu composed=%zu", composer.shot_pixels.size(), shown);
}

bool compose_and_present(FrameComposer& composer, const FrameInputs& inputs, bool tinted) {
    const bool coverage = traces_shot_pixels(composer);
    if (coverage) {
        // Must be copied before compose_frame, which paints into composer.world; afterwards the
        // uncovered picture would be gone.
        composer.layer_before = composer.world;
    }
    ComposedFrame frame = compose_frame(
        composer.world, composer.layout, composer.hud, composer.dos,
        inputs.hud != nullptr ? inputs.hud->edge_color : PanelEdgeColor{}, composer.paint_log);
    if (frame.error != nullptr) {
        return fail(frame.error);
    }
    if (coverage) {
        trace_coverage(composer, frame);
    }
    // Both branches yield pixels in the texture's stored byte order, which is why present_picture
    // is told they are stored. The tint branch swaps in the same pass instead of walking the
    // picture twice.
    if (tinted && inputs.tint.active() && inputs.apply_tint) {
        frame.pixels = tint_picture(composer, frame.pixels, inputs.tint, inputs.apply_tint, true);
    } else {
        frame.pixels = in_stored_order(composer, frame.pixels);
    }
    const bool presented =
        present_picture(*composer.renderer, composer.output_texture, frame, true);
    // Has to wait until after the upload, since frame.pixels may still point into the world
    // buffer. The presentation result is held back so the world is restored even when presenting
    // fails, leaving it ready to be composed again under an open map.
    restore_world(composer.world, composer.paint_log);
    return presented;
}

// Shows the interaction picture alone: no world is rendered, and the output texture and its layout
// stay as they are because this route has its own 320x200 texture.
bool present_full_screen_interaction(FrameComposer& composer,
                                     const InteractionScreen& interaction) {
    composer.dos.resize(dos_pixel_count);
    if (!interaction.draw || !interaction.draw(composer.dos)) {
        return fail("Invalid original interaction framebuffer");
    }
    composer.saved = false;
    // Made on first use and then kept; after a failure it stays empty, so the next call tries
    // again.
    if (!composer.screen_texture) {
        composer.screen_texture = make_picture_texture(*composer.renderer, dos_width, dos_height);
        if (!composer.screen_texture) {
            return false;
        }
    }
    return present_picture(*composer.renderer, composer.screen_texture,
                           {composer.dos, dos_width, dos_height, dos_aspect, nullptr});
}

// The map is drawn every frame over the picture that was on screen when it opened.
bool present_frozen_map(FrameComposer& composer, const FrameInputs& inputs) {
    // On the first frozen frame, dos still holds the last frame's screens, so it is saved before
    // the map draws. It is already saved when the map was open during the last full frame.
    if (!composer.saved) {
        composer.saved_dos = composer.dos;
        composer.saved = true;
    }
    // Starting from the saved picture each time keeps the previous frame's map drawing from piling
    // up under the new one.
    composer.dos = composer.saved_dos;
    if (!inputs.map->draw || !inputs.map->draw(composer.dos)) {
        return fail("Invalid original map framebuffer");
    }
    return compose_and_present(composer, inputs, false);
}

// Builds the DOS frame from back to front: the reduced world, the HUD, an active interaction, then
// the map. Each draws over what came before, so the order decides what covers what. The caller
// must have checked that inputs.hud is not null.
bool draw_screens(FrameComposer& composer, const FrameInputs& inputs) {
    reduce_world(composer.world, composer.layout, view_samples(composer.layout), composer.dos);
    if (!inputs.hud->draw || !inputs.hud->draw(composer.dos)) {
        return fail("Invalid HUD framebuffer");
    }
    const InteractionScreen* interaction = inputs.interaction;
    if (interaction != nullptr && interaction->active &&
        (!interaction->draw || !interaction->draw(composer.dos))) {
        return fail("Invalid original interaction framebuffer");
    }
    if (inputs.map != nullptr && inputs.map->open) {
        // Saved after the HUD and interaction but before the map, so later frozen frames start
        // from a picture without the map in it.
        composer.saved_dos = composer.dos;
        composer.saved = true;
        if (!inputs.map->draw || !inputs.map->draw(composer.dos)) {
            return fail("Invalid original map framebuffer");
        }
    }
    return true;
}

void log_video(const FrameComposer& composer, platform::Size output) {
    platform::log("TAMBER VIDEO: salida SDL=%dx%d; selector=%dx%d; mundo 3D=%dx%d; HUD DOS=320x200",
                  output.width, output.height, composer.settings.selected_width,
                  composer.settings.selected_height, composer.layout.world_width,
                  composer.layout.world_height);
}

} // namespace

FrameComposer::FrameComposer(platform::Renderer& renderer, ViewSettings settings)
    : renderer(&renderer), settings(settings) {}

bool configure_buffers(FrameComposer& composer, const FrameLayout& layout, bool hud,
                       platform::Size output) {
    // Only the HUD flag, world size and native flag decide whether the buffers can stay. The
    // layout is stored either way, because its other fields, such as the scale, may change without
    // needing a new texture.
    const bool same = composer.has_buffers && composer.hud == hud &&
                      composer.layout.world_width == layout.world_width &&
                      composer.layout.world_height == layout.world_height &&
                      composer.layout.native == layout.native;
    composer.layout = layout;
    if (same) {
        return true;
    }
    // Cleared before the texture is made, so a failed attempt is not mistaken for a match and the
    // next call tries again.
    composer.has_buffers = false;
    composer.output_texture = make_picture_texture(*composer.renderer, layout.world_width,
                                                   output_texture_height(layout, hud));
    if (!composer.output_texture) {
        return false;
    }
    composer.hud = hud;
    if (hud) {
        composer.dos.resize(dos_pixel_count);
    } else {
        composer.dos.clear();
    }
    // Falls back to the bare world size when the layout has no composed size. The width is widened
    // before multiplying, so the product is not computed in int.
    const PictureSize frame =
        composed_size(layout, hud).value_or(PictureSize{layout.world_width, layout.world_height});
    composer.frame_pixels = static_cast<std::size_t>(frame.width) * frame.height;
    // A world drawn for other buffers cannot be composed into these ones.
    composer.saved = false;
    // With this cleared, an open map cannot take the frozen route until a full frame has been
    // drawn at the new size.
    composer.world_drawn = false;
    composer.has_buffers = true;
    if (hud) {
        log_video(composer, output);
    }
    if (composer.shot_trace.enabled) {
        platform::shot_line("layout", "output=%dx%d world=%dx%d scale=%d native=%d fisheye=%d",
                            output.width, output.height, layout.world_width, layout.world_height,
                            layout.scale, layout.native ? 1 : 0, composer.settings.fisheye ? 1 : 0);
    }
    return true;
}

// Tests run from cheapest to most specific, and each early route skips the work below it. A null
// level or an output without area counts as success with nothing drawn; a failed size query does
// not.
bool render_frame(FrameComposer& composer, const FrameInputs& inputs) {
    if (inputs.level == nullptr) {
        return true;
    }
    if (draws_lines_only(inputs)) {
        return render_world_lines(line_canvas(*composer.renderer), inputs.camera, *inputs.level,
                                  inputs.doors, inputs.grid);
    }
    // The positive-size test comes first so that the product below is meaningful: a 64x64 preview
    // must carry exactly 4096 texels.
    if (inputs.preview != nullptr &&
        (inputs.preview->width <= 0 || inputs.preview->height <= 0 ||
         inputs.preview->texels.size() !=
             static_cast<std::size_t>(inputs.preview->width) * inputs.preview->height)) {
        return fail("Invalid wall texture dimensions or pixel count");
    }
    const std::optional<platform::Size> output = composer.renderer->output_size();
    if (!output) {
        return false;
    }
    if (output->width < 1 || output->height < 1) {
        return true;
    }
    const bool hud = inputs.hud != nullptr;
    // Checked before the layout so that these states neither resize buffers nor render a world
    // nobody would see.
    if (hud && inputs.interaction != nullptr &&
        is_full_screen_interaction(inputs.interaction->state)) {
        return present_full_screen_interaction(composer, *inputs.interaction);
    }
    const FrameLayout layout =
        compute_layout(output->width, output->height, hud, composer.settings);
    if (!configure_buffers(composer, layout, hud, *output)) {
        return false;
    }
    // The frozen route needs a complete earlier HUD frame in the current buffers. If there is
    // none, the code falls through, renders the world once and draws the map in draw_screens.
    if (hud && inputs.map != nullptr && inputs.map->open && composer.world_drawn) {
        return present_frozen_map(composer, inputs);
    }
    // A full frame is about to replace the DOS picture, so the copy kept for an earlier map no
    // longer applies.
    composer.saved = false;
    if (!draw_world(composer, inputs)) {
        return fail("Invalid fisheye world framebuffer");
    }
    if (!hud) {
        return compose_and_present(composer, inputs, false);
    }
    if (!draw_screens(composer, inputs)) {
        return false;
    }
    // Set only after the world and all screens succeeded, since present_frozen_map reuses both
    // composer.world and composer.dos.
    composer.world_drawn = true;
    return compose_and_present(composer, inputs, true);
}

// The returned span views composer.tinted, so it holds only until the next call that resizes or
// rewrites that buffer.
std::span<const std::uint32_t> tint_picture(FrameComposer& composer,
                                            std::span<const std::uint32_t> picture,
                                            const Tint& tint, const TintFunction& apply,
                                            bool stored_order) {
    composer.tinted.resize(picture.size());
    // Every pixel is tinted on its own, so bands of rows share out over the render threads; a
    // band is swapped into the texture's order while it is still in the cache.
    const std::span<std::uint32_t> out = composer.tinted;
    const bool swap = stored_order && swaps_bytes(composer);
    parallel_for(composer.workers.get(), picture.size(), tint_grain,
                 [&](std::size_t begin, std::size_t end) {
                     // Input and output use the same pixel range, and ranges of different bands do
                     // not share output pixels, so threads need no locking here.
                     const std::span<std::uint32_t> band = out.subspan(begin, end - begin);
                     apply(picture.subspan(begin, end - begin), band, tint);
                     if (swap) {
                         swap_bytes(band, band);
                     }
                 });
    return composer.tinted;
}

std::span<const std::uint32_t> in_stored_order(FrameComposer& composer,
                                               std::span<const std::uint32_t> picture) {
    if (!swaps_bytes(composer)) {
        return picture;
    }
    // When the picture already is the tint buffer, the size does not change, so its storage stays
    // put and the swap below runs in place.
    composer.tinted.resize(picture.size());
    const std::span<std::uint32_t> out = composer.tinted;
    parallel_for(composer.workers.get(), picture.size(), tint_grain,
                 [&](std::size_t begin, std::size_t end) {
                     swap_bytes(picture.subspan(begin, end - begin),
                                out.subspan(begin, end - begin));
                 });
    return composer.tinted;
}

bool render_world_pass(FrameComposer& composer, const FrameInputs& inputs) {
    return composer.has_buffers && draw_world(composer, inputs);
}

// Takes exactly 64,000 pixels. It configures the buffers as for a HUD frame one DOS screen wide,
// then uploads in the normal byte order, leaving any swap to the texture's plain update.
bool present_dos_frame(FrameComposer& composer, std::span<const std::uint32_t> picture) {
    if (picture.size() != dos_pixel_count) {
        return fail("Invalid presentation framebuffer");
    }
    const std::optional<platform::Size> output = composer.renderer->output_size();
    if (!output) {
        return false;
    }
    const FrameLayout layout{dos_width, dos_view_height, static_cast<double>(dos_width), 1,
                             composer.settings.native};
    if (!configure_buffers(composer, layout, true, *output)) {
        return false;
    }
    composer.dos.assign(picture.begin(), picture.end());
    return present_picture(*composer.renderer, composer.output_texture,
                           {composer.dos, dos_width, dos_height, dos_aspect, nullptr});
}

// Takes the full height if the resulting width fits, otherwise the full width, and centres the
// rest. At 4:3, a 1920x1080 output gives 1440x1080 at x 240; a 1024x1280 output gives 1024x768 at
// y 256. The zero test also avoids dividing by a zero aspect.
platform::FRect letterbox(platform::Size output, double aspect) {
    const auto width = static_cast<double>(output.width);
    const auto height = static_cast<double>(output.height);
    if (aspect == 0.0) {
        return {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    }
    const double w = std::min(height * aspect, width);
    const double h = w / aspect;
    return {static_cast<float>((width - w) / 2.0), static_cast<float>((height - h) / 2.0),
            static_cast<float>(w), static_cast<float>(h)};
}

bool present_picture(platform::Renderer& renderer, platform::Texture& texture,
                     const ComposedFrame& picture, bool stored) {
    // The whole texture is updated, so the picture must match its size exactly; nothing is cropped
    // or scaled at this point.
    if (picture.width != texture.width() || picture.height != texture.height()) {
        return fail("Invalid presentation framebuffer");
    }
    // Bytes per row: four for each pixel, with no padding between rows.
    const int pitch = picture.width * 4;
    if (!(stored ? texture.update_stored(picture.pixels, pitch)
                 : texture.update(picture.pixels, pitch))) {
        return false;
    }
    const std::optional<platform::Size> output = renderer.output_size();
    if (!output) {
        return false;
    }
    return renderer.draw_texture(texture, std::nullopt, letterbox(*output, picture.aspect));
}

} // namespace korvalen
