#include "game/draw_frame.hpp"

#include "game/overview.hpp"
#include "platform/core.hpp"
#include "render/shot_trace.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace korvalen {
namespace {

// The bomb sequence shakes and flashes the view; until it is part of the session, nothing does.
std::optional<ViewShake> bomb_shake(const GameSession&) {
    return std::nullopt;
}

int bomb_flash(const GameSession&) {
    return 0;
}

// How far the level-22 story doors have darkened the picture, in percent; they arrive with the
// level transitions.
int story_door_fade(const GameSession&) {
    return 0;
}

bool draw_view(GameSession& session, platform::Renderer& renderer, const Camera& camera,
               bool view3d, bool modal, const Tint& tint) {
    const Level& level = session.level_file->level;
    if (!view3d) {
        return draw_overview(renderer, level, session.camera_valid ? &session.camera : nullptr);
    }
    if (!session.camera_valid) {
        return draw_overview(renderer, level, nullptr);
    }
    if (!session.frame_composer) {
        return platform::set_error("Frame composer not started");
    }
    FrameInputs inputs = frame_inputs(session, camera);
    inputs.tint = modal ? Tint{} : tint;
    try {
        return render_frame(*session.frame_composer, inputs);
    } catch (const std::exception& failure) {
        return platform::set_error(failure.what());
    }
}

} // namespace

Camera view_camera(const Camera& camera, bool camera_valid, bool modal,
                   const std::optional<ViewShake>& shake) {
    Camera view = camera;
    if (camera_valid && !modal && shake) {
        view.x += shake->dx;
        view.y += shake->dy;
        view.eye_height =
            std::clamp(view.eye_height + shake->dz, crouched_eye_height, standing_eye_height);
    }
    return view;
}

Tint flashed_tint(const Tint& tint, int flash) {
    if (flash == 0) {
        return tint;
    }
    return {flash, 63, 63, 63, tint.optics};
}

void darken_picture(std::span<std::uint32_t> pixels, int percent) {
    const auto keep = static_cast<std::uint32_t>(100 - std::clamp(percent, 0, 100));
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t r = (pixel >> 24) * keep / 100;
        const std::uint32_t g = ((pixel >> 16) & 0xFF) * keep / 100;
        const std::uint32_t b = ((pixel >> 8) & 0xFF) * keep / 100;
        pixel = r << 24 | g << 16 | b << 8 | 0xFF;
    }
}

bool apply_story_fade(GameSession& session, bool view3d, bool modal) {
    if (!session.level_file || !session.camera_valid || !view3d || modal ||
        !session.frame_composer) {
        return true;
    }
    const int fade = story_door_fade(session);
    if (fade == 0) {
        return true;
    }
    std::vector<std::uint32_t> picture = session.frame_composer->dos;
    darken_picture(picture, fade);
    return present_dos_frame(*session.frame_composer, picture);
}

FrameInputs frame_inputs(const GameSession& session, const Camera& camera) {
    FrameInputs inputs;
    inputs.level = session.level_file ? &session.level_file->level : nullptr;
    inputs.camera = camera;
    inputs.doors = session.doors;
    inputs.materials = wall_materials_or_none(session.wall_materials);
    inputs.preview = preview_texture(session.wall_materials);
    inputs.floor = session.floor_textures ? &*session.floor_textures : nullptr;
    if (session.objects) {
        inputs.sprites[object_sprite_layer] = {&session.objects->sprites,
                                               &session.objects->instances};
    }
    if (session.enemies) {
        inputs.sprites[enemy_sprite_layer] = {&session.enemies->sprites, &session.enemies->scene};
    }
    return inputs;
}

bool draw_frame(GameSession& session, platform::Renderer& renderer, bool view3d, bool modal,
                Tint& tint) {
    const Camera camera =
        view_camera(session.camera, session.camera_valid, modal, bomb_shake(session));
    const int flash = bomb_flash(session);
    tint = flashed_tint(tint, flash);
    if (!renderer.set_draw_color(0, 0, 0, 255) || !renderer.clear()) {
        return false;
    }
    if (session.level_file && !draw_view(session, renderer, camera, view3d, modal, tint)) {
        return false;
    }
    if (!apply_story_fade(session, view3d, modal)) {
        return false;
    }
    const bool tracing = shot_trace().enabled;
    if (tracing) {
        // The weapon's muzzle flash, barrel and shot sprites come with the shots.
        shot_line("render", "view3d=%d modal=%d flash=%d barrel=%u sprites=%zu", view3d ? 1 : 0,
                  modal ? 1 : 0, 0, 0u, std::size_t{0});
    }
    const bool presented = renderer.present();
    if (tracing) {
        shot_line("present", "ok=%d", presented ? 1 : 0);
    }
    return presented;
}

} // namespace korvalen
