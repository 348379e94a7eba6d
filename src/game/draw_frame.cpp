/*
 * Builds one picture from the session and presents it. draw_frame calls draw_picture and presents
 * only when that succeeds; draw_picture clears the target, draws the 3D view or the overview,
 * applies the story fade and lets the caller's overlay draw last. The session is only read here,
 * while the composer keeps the composed pixels that the fade works from. A step that fails returns
 * false, which ends the frame early.
 */
#include "game/draw_frame.hpp"

#include "game/overview.hpp"
#include "game/story_doors.hpp"
#include "interaction/hud.hpp"
#include "interaction/interaction_draw.hpp"
#include "interaction/tints.hpp"
#include "platform/core.hpp"
#include "platform/shot_trace.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <exception>

namespace korvalen {
namespace {

// Reads the effects left by the bomb's last advance. An empty result tells view_camera to leave
// the camera where it is.
std::optional<ViewShake> bomb_shake(const Detonation& bomb) {
    const BombEffects& e = bomb.effects;
    if (!e.shaking) {
        return std::nullopt;
    }
    return ViewShake{static_cast<double>(e.shake_dx), static_cast<double>(e.shake_dy),
                     static_cast<double>(e.shake_dz)};
}

HudScreen hud_screen(const GameSession& session) {
    if (!session.hud) {
        return {};
    }
    const HudAssets& assets = *session.hud;
    const HudStatus& status = session.hud_status;
    // Both callbacks hold references into the session, so the result must not outlive it or its
    // HUD assets.
    return {
        [&assets, &status](std::span<std::uint32_t> dos) { return draw_hud(assets, status, dos); },
        [&assets](int row, PanelSide side) { return hud_edge_color(assets, row, side); }};
}

bool draw_view(const GameSession& session, FrameComposer& composer, platform::Renderer& renderer,
               const Camera& camera, const Tint& tint) {
    const Level& level = session.level_file->level;
    // Without the 3D view the overview gets the camera if there is a valid one. A 3D view without
    // a valid camera falls back to the overview with no camera at all.
    if (!session.view3d) {
        return draw_overview(renderer, level, session.camera_valid ? &session.camera : nullptr);
    }
    if (!session.camera_valid) {
        return draw_overview(renderer, level, nullptr);
    }
    // The inputs point at this object and at the HUD below, so both must stay alive until
    // render_frame returns.
    const ScreenLayers screens = screen_layers(session);
    FrameInputs inputs = frame_inputs(session, camera, screens);
    const HudScreen hud = hud_screen(session);
    if (session.hud) {
        inputs.hud = &hud;
    }
    // A screen that is up gets the default tint, so neither the bomb's flash nor the caller's tint
    // colours it.
    inputs.tint = modal_up(session) ? Tint{} : tint;
    inputs.apply_tint = apply_tint;
    try {
        // Composing may throw; the exception is caught here and its text goes to the platform
        // error, so callers deal with a return value only.
        return render_frame(composer, inputs);
    } catch (const std::exception& failure) {
        return platform::set_error(failure.what());
    }
}

} // namespace

// Returns true when there is nothing to fade, since false means a failed draw. It must run after
// the view is drawn, because it starts from the composer's finished picture.
bool apply_story_fade(const GameSession& session, FrameComposer& composer) {
    if (!session.level_file || !session.camera_valid || !session.view3d || modal_up(session)) {
        return true;
    }
    const int fade = story_door_fade(session.level_file->level, sector_hint(session.camera));
    if (fade == 0) {
        return true;
    }
    // The darkening works on a copy, so the composer's own picture stays at full brightness.
    std::vector<std::uint32_t> picture = composer.dos;
    darken_picture(picture, fade);
    return present_dos_frame(composer, picture);
}

Camera view_camera(const Camera& camera, bool camera_valid, bool modal,
                   const std::optional<ViewShake>& shake) {
    // The shake moves a copy. Applied to the session's camera, the offsets would add up from frame
    // to frame and carry the player along.
    Camera view = camera;
    if (camera_valid && !modal && shake) {
        view.x += shake->dx;
        view.y += shake->dy;
        // The vertical offset can be as large as -32, so the eye is held between crouching and
        // standing height.
        view.eye_height =
            std::clamp(view.eye_height + shake->dz, crouched_eye_height, standing_eye_height);
    }
    return view;
}

// A flash replaces the tint's colour and strength entirely, and only the optics setting is carried
// over. With flash 0 the tint passes through unchanged.
Tint flashed_tint(const Tint& tint, int flash) {
    if (flash == 0) {
        return tint;
    }
    return {flash, 63, 63, 63, tint.optics};
}

// At 25 percent, 75 is kept and a channel of 200 becomes 150. Multiplying before dividing matters,
// as 75 / 100 would be 0 in integers. Percentages outside 0..100 are clamped, and the lowest byte,
// the alpha, is set to opaque.
void darken_picture(std::span<std::uint32_t> pixels, int percent) {
    const auto keep = static_cast<std::uint32_t>(100 - std::clamp(percent, 0, 100));
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t r = (pixel >> 24) * keep / 100;
        const std::uint32_t g = ((pixel >> 16) & 0xFF) * keep / 100;
        const std::uint32_t b = ((pixel >> 8) & 0xFF) * keep / 100;
        pixel = r << 24 | g << 16 | b << 8 | 0xFF;
    }
}

// Fills at most one layer. An open interaction with its assets loaded comes before a modal screen,
// which is then not looked at.
ScreenLayers screen_layers(const GameSession& session) {
    ScreenLayers layers;
    if (session.interaction.open && session.interaction_assets) {
        // The step says whether the picture covers the whole screen (the pickup) or the view.
        layers.interaction = {[&session](std::span<std::uint32_t> dos) {
                                  // Runs later, when the frame is composed, and reads the session
                                  // through a reference; the layers are therefore valid only as
                                  // long as the session is.
                                  draw_interaction(*session.interaction_assets, dos,
                                                   session.interaction, session.player,
                                                   current_language());
                                  return true;
                              },
                              session.interaction.step, true};
        return layers;
    }
    if (!session.modal) {
        return layers;
    }
    const ModalScreen& screen = *session.modal;
    // The map has a layer of its own; every other kind of modal screen shares the interaction
    // layer and brings its own state for it.
    if (screen.kind == ModalKind::Map) {
        layers.map = {screen.draw, true};
    } else {
        layers.interaction = {screen.draw, screen.interaction_state, true};
    }
    return layers;
}

// Collects pointers into the session and the screens without taking ownership, so both must
// outlive the inputs. Parts the session lacks stay null or keep their default.
FrameInputs frame_inputs(const GameSession& session, const Camera& camera,
                         const ScreenLayers& screens) {
    FrameInputs inputs;
    inputs.level = session.level_file ? &session.level_file->level : nullptr;
    inputs.camera = camera;
    inputs.doors = session.doors;
    inputs.grid = session.segment_grid ? &*session.segment_grid : nullptr;
    inputs.materials = wall_materials_or_none(session.wall_materials);
    inputs.preview = preview_texture(session.wall_materials);
    inputs.floor = session.floor_textures ? &*session.floor_textures : nullptr;
    if (session.objects) {
        inputs.sprites[object_sprite_layer] = {&session.objects->sprites,
                                               &session.objects->instances};
    }
    if (session.enemies) {
        inputs.sprites[enemy_sprite_layer] = {&session.enemies->sprites, &session.enemies->scene};
        inputs.sprites[enemy_effect_sprite_layer] = {&session.enemies->sprites,
                                                     &session.enemies->death_effect.sprites};
    }
    // The images are empty when the level's bomb pictures could not be loaded; the layer then
    // stays unset instead of pairing a sprite with no picture.
    if (!session.bomb_images.sprites.empty()) {
        inputs.sprites[bomb_sprite_layer] = {&session.bomb_images.sprites, &session.bomb.sprites};
    }
    if (session.shots) {
        inputs.sprites[shot_sprite_layer] = {&session.shots->images, &session.shots->sprites};
    }
    if (screens.interaction.active) {
        inputs.interaction = &screens.interaction;
    }
    if (screens.map.open) {
        inputs.map = &screens.map;
    }
    return inputs;
}

bool draw_picture(const GameSession& session, FrameComposer& composer, platform::Renderer& renderer,
                  const Tint& tint, const std::function<bool(platform::Renderer&)>& overlay) {
    const bool screen_up = modal_up(session);
    const Camera camera =
        view_camera(session.camera, session.camera_valid, screen_up, bomb_shake(session.bomb));
    // Without a level this black background is all there is beneath the overlay.
    if (!renderer.set_draw_color(0, 0, 0, 255) || !renderer.clear()) {
        return false;
    }
    if (session.level_file && !draw_view(session, composer, renderer, camera,
                                         flashed_tint(tint, session.bomb.effects.flash))) {
        return false;
    }
    if (!apply_story_fade(session, composer)) {
        return false;
    }
    const bool tracing = platform::shot_trace().enabled;
    if (tracing) {
        // The shot system may be absent, in which case the trace line reports zeros for it.
        const ShotSystem* shots = session.shots ? &*session.shots : nullptr;
        platform::shot_line("render", "view3d=%d modal=%d flash=%d barrel=%u sprites=%zu",
                            session.view3d ? 1 : 0, screen_up ? 1 : 0,
                            shots && flash_active(*shots) ? 1 : 0,
                            shots ? static_cast<unsigned>(shots->barrel) : 0u,
                            shots ? shots->sprites.size() : std::size_t{0});
    }
    // The overlay comes last so that it lies on top of the view and the fade. Having none counts
    // as success.
    return !overlay || overlay(renderer);
}

bool draw_frame(const GameSession& session, FrameComposer& composer, platform::Renderer& renderer,
                const Tint& tint, const std::function<bool(platform::Renderer&)>& overlay) {
    // A picture that failed part way is not presented.
    if (!draw_picture(session, composer, renderer, tint, overlay)) {
        return false;
    }
    const bool tracing = platform::shot_trace().enabled;
    // Presented before the trace line is written, because that line reports the result.
    const bool presented = renderer.present();
    if (tracing) {
        platform::shot_line("present", "ok=%d", presented ? 1 : 0);
    }
    return presented;
}

} // namespace korvalen
