#pragma once

#include "cinematics/cinematic_audio.hpp"
#include "cinematics/cinematic_result.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/renderer_state_guard.hpp"
#include "platform/events.hpp"
#include "platform/renderer.hpp"
#include "platform/time.hpp"
#include "platform/window.hpp"

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace korvalen {

// What the host hands a scene's step. The scene keeps its own nominal DOS clock and turns the
// seconds into ticks and retraces itself.
struct SceneStep {
    double seconds = 0.0;
    // Key presses of the cinematic's window that the cinematic listens to, in order, since the
    // previous step (skip keys never arrive here).
    std::vector<platform::KeyboardEventData> keys;
};

// How a scene is given time. Time spent unfocused is never delivered, not even later.
// Every loop, the real seconds since the previous loop (0 while unfocused).
struct EveryLoopTime {};
// Real seconds gathered while focused and delivered together once at least `minimum()` seconds
// have gathered; the minimum may change with the scene.
struct GatheredTime {
    std::function<double()> minimum;
};
// One step per presented frame, `period_ns` after the previous present; between frames, and
// while unfocused, the loop only sleeps. Each step is given one period.
struct PacedFrames {
    std::uint64_t period_ns = 14'285'714; // 1/70 s
};
using SceneTiming = std::variant<EveryLoopTime, GatheredTime, PacedFrames>;

// A cinematic's scene logic, seen by the host. The logic itself is a plain record that never
// touches the platform; these function objects reach into it.
struct CinematicScene {
    std::function<void(const SceneStep&)> step;
    // The scene has reached its "finished" number: the host releases the keys and leaves.
    std::function<bool()> finished;
    // Puts the current picture into the screen: the index canvas and palette, or the RGBA
    // buffer itself with ScreenPicture::Rgba.
    std::function<void(CinematicScreen&)> draw;
    // Moves the scene's pending sound commands out; drained after every step. May be empty.
    std::function<std::vector<SoundCommand>()> take_sounds;
};

enum class ScreenPicture { IndexCanvas, Rgba };
// The elevator and the boarding judge focus by the keyboard focus, the others by the window.
enum class FocusSource { WindowFlags, KeyboardFocus };

struct CinematicHostOptions {
    SceneTiming timing;
    ScreenPicture picture = ScreenPicture::IndexCanvas;
    // Space and E end the cinematic with Skipped.
    bool skippable = false;
    // Which other key presses reach the scene; none when empty.
    std::function<bool(const platform::KeyboardEventData&)> passes_key;
    // Sees every event the loop drains, in order, before the loop acts on it: for a scene that
    // keeps its own key and focus state (key releases, a confirm guard).
    std::function<void(const platform::Event&)> on_event;
    FocusSource focus = FocusSource::WindowFlags;
    RendererStateGuard::Keyboard keyboard_on_restore = RendererStateGuard::Keyboard::Keep;
    // Told of every change of focus (true: regained), for sounds the host does not own.
    std::function<void(bool)> focus_changed;
    // Steady nanoseconds; tests drive the loop with their own clock.
    std::function<std::uint64_t()> now = platform::ticks_ns;
};

// The loop every cinematic that owns the window shares: takes the renderer over (and gives it
// back on every way out), then drains events, steps the scene, sends its sounds to `audio` (when
// given) and presents, until the scene finishes, a skip key or a quit ends it. Platform failures
// and whatever the scene throws propagate: the cinematic's entry catches them with
// catch_cinematic_failure.
CinematicResult run_cinematic(platform::Window& window, platform::Renderer& renderer,
                              const CinematicHostOptions& options, const CinematicScene& scene,
                              CinematicAudio* audio = nullptr);

} // namespace korvalen
