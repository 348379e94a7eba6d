#pragma once

// One presented picture per frame: the 3D view (or the overview when no camera could be placed),
// the story-door fade, then present.

#include "game/game_session.hpp"
#include "platform/renderer.hpp"
#include "render/frame_composer.hpp"
#include "world/camera.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace korvalen {

// How far the bomb's blast throws the view this frame.
struct ViewShake {
    double dx = 0.0;
    double dy = 0.0;
    double dz = 0.0;
};

// The camera the view is drawn from: a copy of the player's, shaken while the bomb shakes it
// and no interface screen is up. The eye stays within the crouched and standing heights.
Camera view_camera(const Camera& camera, bool camera_valid, bool modal,
                   const std::optional<ViewShake>& shake);

// The frame's tint under the bomb's white flash (0: no flash).
Tint flashed_tint(const Tint& tint, int flash);

// Every colour byte c becomes c x (100 - percent) / 100; alpha becomes opaque.
void darken_picture(std::span<std::uint32_t> pixels, int percent);

// While a story door of level 22 opens, the game picture darkens; true when nothing had to be
// done or the darkened picture was shown.
bool apply_story_fade(GameSession& session, bool view3d, bool modal);

// Draws and presents the frame. `view3d` is fixed for the whole loop; `modal` is set while an
// interface screen is up; `tint` is the frame's tint, changed by the bomb's flash. False with
// the platform error set when drawing failed.
bool draw_frame(GameSession& session, platform::Renderer& renderer, bool view3d, bool modal,
                Tint& tint);

// The composer's view of the session: every part that is not loaded is passed as none.
FrameInputs frame_inputs(const GameSession& session, const Camera& camera);

} // namespace korvalen
