/*
 * Drives a cinematic from start to result. Each pass asks the scene whether it has finished,
 * drains the event queue, then lets the chosen timing decide whether to step. Accepted key presses
 * wait in a pending list until the next step takes them. Focus ties the parts together: losing it
 * pauses the audio and withholds time, and regaining it restarts the time base.
 */
#include "cinematics/cinematic_host.hpp"

#include "cinematics/cinematic_input.hpp"
#include "platform/input.hpp"

#include <optional>
#include <utility>

namespace korvalen {
namespace {

double to_seconds(std::uint64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e9;
}

// Settles only the initial state; later changes come from window events, whichever source is
// chosen.
bool starts_focused(const platform::Window& window, FocusSource focus) {
    if (focus == FocusSource::KeyboardFocus) {
        return platform::keyboard_focus() == window.id();
    }
    return platform::has_any(window.flags(), platform::WindowFlags::InputFocus);
}

class HostLoop {
public:
    // The options and the scene are kept by reference and must outlive the loop. The due time
    // starts at the current time, so the first paced frame comes at once.
    HostLoop(const platform::Window& window, platform::Renderer& renderer,
             const CinematicHostOptions& options, const CinematicScene& scene,
             CinematicAudio* audio)
        : window_id_(window.id()), renderer_(renderer), options_(options), scene_(scene),
          audio_(audio), screen_(make_cinematic_screen(renderer)),
          focused_(starts_focused(window, options.focus)), last_ns_(options.now()),
          due_ns_(last_ns_) {
        // Needed because set_focus acts only on a change, so a start without focus would otherwise
        // leave the sound running.
        if (audio_ != nullptr) {
            audio_->pause(!focused_);
        }
    }

    CinematicResult run() {
        while (true) {
            // Asked before events, so a finished scene wins over a skip or quit still in the
            // queue.
            if (scene_.finished && scene_.finished()) {
                platform::reset_keyboard();
                return CinematicResult::Finished;
            }
            if (const std::optional<CinematicResult> ended = drain_events()) {
                return *ended;
            }
            std::visit([this](const auto& timing) { advance(timing); }, options_.timing);
        }
    }

private:
    // Empties the queue, or returns at the first event that ends the cinematic and leaves the
    // later ones queued.
    std::optional<CinematicResult> drain_events() {
        platform::Event event;
        while (poll_cinematic_event(event, window_id_)) {
            if (options_.on_event) {
                options_.on_event(event);
            }
            switch (window_event_effect(event, window_id_)) {
            case WindowEventEffect::Quit:
                return CinematicResult::QuitRequested;
            case WindowEventEffect::FocusLost:
                set_focus(false);
                continue;
            case WindowEventEffect::FocusGained:
                set_focus(true);
                continue;
            case WindowEventEffect::None:
                break;
            }
            // Tested before passes_key, so the press that skips is never also handed to the scene.
            if (options_.skippable && is_skip_key(event, window_id_)) {
                reset_keyboard_input();
                return CinematicResult::Skipped;
            }
            if (event.type == platform::EventType::KeyDown && event.window_id == window_id_ &&
                options_.passes_key && options_.passes_key(event.key)) {
                pending_keys_.push_back(event.key);
            }
        }
        return std::nullopt;
    }

    // Regaining focus moves the time base to now, so the time away is never delivered.
    void set_focus(bool focused) {
        if (focused == focused_) {
            return;
        }
        focused_ = focused;
        if (audio_ != nullptr) {
            audio_->pause(!focused);
        }
        if (options_.focus_changed) {
            options_.focus_changed(focused);
        }
        if (focused) {
            last_ns_ = options_.now();
            due_ns_ = last_ns_;
        }
    }

    // Real time since the previous call, none while unfocused; a clock that goes back gives 0.
    double take_elapsed() {
        const std::uint64_t now = options_.now();
        const std::uint64_t elapsed = now > last_ns_ ? now - last_ns_ : 0;
        // Moved on even while unfocused, which discards that time instead of saving it up.
        last_ns_ = now;
        return focused_ ? to_seconds(elapsed) : 0.0;
    }

    void advance(const EveryLoopTime&) {
        step(take_elapsed());
        present_and_yield();
    }

    // With a minimum of 0.05 and loops of 0.02 s, the third loop steps with the full 0.06 and the
    // sum restarts at 0. Without a minimum every focused loop steps. The picture is presented
    // either way.
    void advance(const GatheredTime& timing) {
        gathered_ += take_elapsed();
        if (focused_ && gathered_ >= (timing.minimum ? timing.minimum() : 0.0)) {
            step(std::exchange(gathered_, 0.0));
        }
        present_and_yield();
    }

    void advance(const PacedFrames& timing) {
        if (!focused_ || options_.now() < due_ns_) {
            platform::delay(1);
            return;
        }
        step(to_seconds(timing.period_ns));
        present();
        // Counted from after the present, so a slow frame delays the next one and no burst of
        // catch-up steps follows.
        due_ns_ = options_.now() + timing.period_ns;
    }

    void step(double seconds) {
        SceneStep input;
        input.seconds = seconds;
        // Emptied before the scene runs, so each press is delivered once; loops that do not step
        // leave the keys waiting.
        input.keys = std::exchange(pending_keys_, {});
        scene_.step(input);
        if (scene_.take_sounds) {
            // Taken even without a player, so commands do not pile up in the scene.
            const std::vector<SoundCommand> sounds = scene_.take_sounds();
            if (audio_ != nullptr && !sounds.empty()) {
                audio_->send(sounds);
            }
        }
    }

    void present() {
        if (scene_.draw) {
            scene_.draw(screen_);
        }
        if (options_.picture == ScreenPicture::IndexCanvas) {
            present_canvas(renderer_, screen_);
        } else {
            present_rgba(renderer_, screen_);
        }
    }

    // The loops are paced by the scenes' clocks, not by sleeping to a frame time; the short
    // sleep only keeps a loop from spinning flat out.
    void present_and_yield() {
        present();
        platform::delay(1);
    }

    std::uint32_t window_id_;
    platform::Renderer& renderer_;
    const CinematicHostOptions& options_;
    const CinematicScene& scene_;
    CinematicAudio* audio_;
    CinematicScreen screen_;
    bool focused_;
    std::uint64_t last_ns_;
    std::uint64_t due_ns_;
    double gathered_ = 0.0;
    std::vector<platform::KeyboardEventData> pending_keys_;
};

} // namespace

CinematicResult run_cinematic(platform::Window& window, platform::Renderer& renderer,
                              const CinematicHostOptions& options, const CinematicScene& scene,
                              CinematicAudio* audio) {
    // Built before the renderer is changed, so it can record the earlier state. It is destroyed
    // after the loop and its texture, also when an exception passes through.
    const RendererStateGuard guard(renderer, options.keyboard_on_restore);
    take_over_renderer(renderer);
    HostLoop loop(window, renderer, options, scene, audio);
    return loop.run();
}

} // namespace korvalen
