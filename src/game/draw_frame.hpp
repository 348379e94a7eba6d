#pragma once

#include <functional>

// One presented picture per frame: the 3D view (or the overview when no camera could be placed),
// then present.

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

// While a story door of level 22 opens, the DOS picture darkened by its measure replaces the
// view at 4:3. False with the platform error set when presenting failed.
bool apply_story_fade(const GameSession& session, FrameComposer& composer);

// Draws and presents the frame with the session's view (3D or overview) and its screen, if one
// is up; `tint` is the frame's tint; `overlay` draws over the finished picture before it is
// presented (the continuation code's box). False with the platform error set when drawing
// failed.
bool draw_frame(const GameSession& session, FrameComposer& composer, platform::Renderer& renderer,
                const Tint& tint, const std::function<bool(platform::Renderer&)>& overlay = {});
// draw_frame() up to the present: the picture drawn, uploaded and queued on the renderer.
bool draw_picture(const GameSession& session, FrameComposer& composer, platform::Renderer& renderer,
                  const Tint& tint, const std::function<bool(platform::Renderer&)>& overlay = {});

// The parts of a frame that come from the screen that is up.
struct ScreenLayers {
    InteractionScreen interaction;
    MapScreen map;
};
ScreenLayers screen_layers(const GameSession& session);

// The composer's view of the session: every part that is not loaded is passed as none. The
// screen layers point into `screens`.
FrameInputs frame_inputs(const GameSession& session, const Camera& camera,
                         const ScreenLayers& screens);

} // namespace korvalen
