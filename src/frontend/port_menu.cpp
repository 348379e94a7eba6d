/*
 * Runs the port menu as a blocking loop: each pass drains the events, checks whether a confirmed
 * code has been shown long enough, advances the animation, then draws and presents a frame.
 * Accepted input passes through one wrapper that snapshots the model before and after the change,
 * and the difference decides the sound, the save and the selection pulse. The model holds the
 * working settings, which are copied to the caller's object when a value changes. The renderer's
 * state is saved before the run is built and put back after it is destroyed.
 */
#include "frontend/port_menu.hpp"

#include "audio/audio_output.hpp"
#include "frontend/controller_keys.hpp"
#include "frontend/display_mode.hpp"
#include "frontend/menu_audio.hpp"
#include "frontend/menu_font.hpp"
#include "frontend/menu_frame.hpp"
#include "platform/core.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/renderer.hpp"
#include "platform/time.hpp"
#include "platform/window.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr double longest_frame_step = 0.06; // seconds the animation may advance in one frame
// Waited after each presented frame, so the loop does not spin when presenting returns at once.
constexpr std::uint32_t frame_wait_ms = 16;

// Puts the renderer back as the caller had it, however the menu ends.
class RendererStateGuard {
public:
    explicit RendererStateGuard(platform::Renderer& renderer) : renderer_(renderer) {}
    ~RendererStateGuard() {
        // Nothing is saved when one of the queries failed, and then nothing was changed either.
        if (saved_) {
            renderer_.set_logical_presentation(
                saved_->presentation.width, saved_->presentation.height, saved_->presentation.mode);
            renderer_.set_scale(saved_->scale.x, saved_->scale.y);
            renderer_.set_draw_blend_mode(saved_->blend);
            renderer_.set_draw_color(saved_->color);
        }
    }
    RendererStateGuard(const RendererStateGuard&) = delete;
    RendererStateGuard& operator=(const RendererStateGuard&) = delete;

    bool save_and_prepare() {
        const auto presentation = renderer_.logical_presentation();
        const auto scale = renderer_.scale();
        const auto blend = renderer_.draw_blend_mode();
        const auto color = renderer_.draw_color();
        // All four values are needed for a full restore, so one that cannot be read stops the menu
        // before the renderer is touched.
        if (!presentation || !scale || !blend || !color) {
            return false;
        }
        // Stored before the first setter runs, so that the destructor also undoes a preparation
        // that fails half way.
        saved_ = Saved{*presentation, *scale, *blend, *color};
        return renderer_.set_logical_presentation(menu_logical_width, menu_logical_height,
                                                  platform::LogicalPresentationMode::Letterbox) &&
               renderer_.set_scale(1.0f, 1.0f) &&
               renderer_.set_draw_blend_mode(platform::BlendMode::Blend);
    }

private:
    struct Saved {
        platform::LogicalPresentation presentation;
        platform::FPoint scale;
        platform::BlendMode blend;
        platform::Color color;
    };
    platform::Renderer& renderer_;
    std::optional<Saved> saved_;
};

// A font that cannot be loaded does not stop the menu: the failure is logged and the frame is
// drawn with a null font. An empty folder throws on purpose, to share that path.
std::optional<MenuFont> load_font(platform::Renderer& renderer,
                                  const std::filesystem::path& data_folder) {
    try {
        if (data_folder.empty()) {
            throw std::runtime_error("no data folder");
        }
        return MenuFont::load(renderer, data_folder);
    } catch (const std::exception& e) {
        platform::log_warn("Port menu font fallback: %s", e.what());
        return std::nullopt;
    }
}

// Turns the 0..100 setting into a gain: 75 gives 0.75.
float volume_gain(const UserSettings& settings) {
    return static_cast<float>(settings.master_volume) / 100.0f;
}

// One run of the menu: its model, font, sounds and clocks, and the rules that tie input to them.
class PortMenuRun {
public:
    PortMenuRun(platform::Window& window, platform::Renderer& renderer,
                const std::filesystem::path& data_folder, bool paused, UserSettings& settings,
                const std::filesystem::path& settings_path, AudioOutput* game_audio,
                const PortMenuOptions& options)
        : window_(window), renderer_(renderer), settings_(settings), settings_path_(settings_path),
          game_audio_(game_audio), clock_(options.clock_ns) {
        // Calling an empty std::function throws, so the platform's clock has to be in place before
        // the first reading below.
        if (!clock_) {
            clock_ = [] { return platform::ticks_ns(); };
        }
        model_.paused = paused;
        // Input edits this copy; the caller's settings follow in set_up_video and keep_settings.
        model_.settings = settings;
        // A failed creation is not reported here: run() tests the backdrop before its first frame.
        backdrop_ = MenuBackdrop::create(renderer);
        font_ = load_font(renderer, data_folder);
        audio_.open(data_folder, volume_gain(settings));
        set_up_video();
        // Read before the loop so that the first frame measures from here and not from zero. The
        // same reading seeds the noise when the options give no seed.
        previous_ns_ = clock_();
        frame_ = menu_frame_seeds(options.noise_seed.value_or(clock_seed(previous_ns_)));
        // Focus events only report changes, so the starting state has to be asked for.
        focused_ = window.has_keyboard_focus();
    }

    MenuOutcome run() {
        if (!backdrop_) {
            return {failed()};
        }
        for (;;) {
            platform::Event event;
            while (platform::poll_event(event)) {
                // The first result ends the menu at once and leaves later events in the queue;
                // run_port_menu flushes the key and mouse input among them.
                if (const std::optional<MenuResult> result = handle(event)) {
                    return {*result};
                }
            }
            // A refused code also gives null here, and the loop then carries on with whatever page
            // the model shows.
            if (const Continuation* chosen = confirmation_over()) {
                return {MenuResult::Continuation, chosen};
            }
            advance_animation();
            if (!draw_menu_frame(renderer_, backdrop_, font_ ? &*font_ : nullptr, model_, frame_)) {
                return {failed()};
            }
            renderer_.present();
            platform::delay(frame_wait_ms);
        }
    }

private:
    static MenuResult failed() {
        platform::log_error("Port menu rendering failed: %s", platform::get_error().c_str());
        return MenuResult::Failure;
    }

    static std::uint32_t clock_seed(std::uint64_t ns) {
        // Folds the upper half of the clock onto the lower so that both count, then keeps 32 bits:
        // 0x100000002 gives 2 ^ 1 = 3 before mixing.
        return menu_noise_mix(static_cast<std::uint32_t>(ns ^ (ns >> 32)));
    }

    bool ours(const platform::Event& event) const { return event.window_id == window_.id(); }

    // Quit ends the menu whatever window it names, while close and focus events count only for the
    // menu's own window. Player input is dropped while that window lacks the focus.
    std::optional<MenuResult> handle(platform::Event& event) {
        using platform::EventType;
        switch (event.type) {
        case EventType::Quit:
            return MenuResult::Exit;
        case EventType::WindowCloseRequested:
            return ours(event) ? std::optional(MenuResult::Exit) : std::nullopt;
        case EventType::WindowFocusGained:
        case EventType::WindowFocusLost:
            if (ours(event)) {
                focused_ = event.type == EventType::WindowFocusGained;
            }
            return std::nullopt;
        case EventType::RenderDeviceReset:
            // The chosen VSync is set again on the renderer after its device was reset.
            apply_vsync(renderer_, settings_);
            return std::nullopt;
        case EventType::KeyDown:
        case EventType::TextInput:
        case EventType::MouseMotion:
        case EventType::MouseButtonDown:
            return focused_ ? player_input(event) : std::nullopt;
        case EventType::ControllerButtonDown:
            // A button with a menu key is turned into an event for this window and then takes the
            // same path as the keyboard.
            if (std::optional<platform::Event> key = menu_key_for_button(event, window_.id())) {
                return focused_ ? player_input(*key) : std::nullopt;
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    std::optional<MenuResult> player_input(platform::Event& event) {
        if (event.type == platform::EventType::KeyDown) {
            return input(
                [&] { return handle_menu_key(model_, event.key.scancode, event.key.repeat); });
        }
        if (event.type == platform::EventType::TextInput) {
            return input([&] {
                type_code_text(model_, event.text);
                return std::optional<MenuResult>();
            });
        }
        // Whatever is neither a key nor text is taken for a mouse event, so handle() must let no
        // other types through.
        return mouse(event);
    }

    std::optional<MenuResult> mouse(platform::Event& event) {
        // The conversion rewrites the event's position into the 640x400 units that the row tests
        // use, so it has to come before x and y are read. If it fails, the event is dropped.
        if (!ours(event) || !renderer_.convert_event_to_render_coordinates(event)) {
            return std::nullopt;
        }
        if (event.type == platform::EventType::MouseMotion) {
            return input([&] {
                hover_menu(model_, event.motion.x, event.motion.y);
                return std::optional<MenuResult>();
            });
        }
        if (event.button.button != platform::mouse_button_left) {
            return std::nullopt;
        }
        return input([&] { return click_menu(model_, event.button.x, event.button.y); });
    }

    // Wraps a change to the model between two snapshots. The result is returned only after
    // after_input has run, so the input that ends the menu still gets its sound and its save.
    template <typename Change>
    std::optional<MenuResult> input(Change change) {
        const MenuSnapshot before = snapshot_menu(model_);
        const std::optional<MenuResult> result = change();
        after_input(before);
        return result;
    }

    void after_input(const MenuSnapshot& before) {
        // Applied before the second snapshot, so that the comparison and the save see the state
        // after the switch.
        apply_video_choice(window_, model_);
        follow_code_entry();
        const MenuCue cue = menu_cue(before, snapshot_menu(model_));
        if (cue == MenuCue::ValueChange) {
            keep_settings();
        }
        if (const std::optional<MenuSound> sound = menu_sound_for(cue, now_ms(), gate_)) {
            audio_.play(*sound);
        }
        if (cue != MenuCue::None) {
            // Kept in animation time, not clock time, so the pulse stands still with the animation
            // while the window has no focus.
            last_change_ = frame_.time;
        }
    }

    // A value changed: the caller's settings follow, the volume is heard at once, and the file
    // is written (the code page changes nothing worth keeping).
    void keep_settings() {
        // Copied first because the gain and the file below are both taken from settings_.
        settings_ = model_.settings;
        if (model_.page == MenuPage::Audio) {
            audio_.set_gain(volume_gain(settings_));
            if (game_audio_ != nullptr) {
                game_audio_->set_volume(volume_gain(settings_));
            }
        }
        if (model_.page != MenuPage::Code) {
            save_settings(settings_, settings_path_,
                          [](std::string_view line) { platform::log_warn(line); });
        }
    }

    // The stored resolution may name one this display does not offer: the menu shows, and the
    // file keeps, the one really in force.
    void set_up_video() {
        // The stored choice is turned into a video state, and the selection found there is written
        // back to the model.
        model_.video = read_video_state(window_, renderer_, model_.settings);
        settings_from_selection(model_.video, model_.settings);
        // Has to be compared before settings_ is overwritten below, or the two would always match.
        // The file is rewritten only when there is a difference.
        const bool corrected = model_.settings.resolution != settings_.resolution ||
                               model_.settings.native != settings_.native;
        settings_ = model_.settings;
        if (corrected) {
            save_settings(settings_, settings_path_,
                          [](std::string_view line) { platform::log_warn(line); });
        }
    }

    // Typing is on while the code page waits for a code, and the wait after a confirmation is
    // timed from its first frame.
    void follow_code_entry() {
        const bool typing = code_entry_open(model_);
        // Text input is switched only when its state differs from what the page needs, so this can
        // run after every input.
        if (typing != window_.text_input_active()) {
            if (typing) {
                window_.start_text_input();
            } else {
                window_.stop_text_input();
            }
        }
        if (!model_.code.confirmed) {
            // The start time is set once per confirmation, so further input during the wait does
            // not begin the two seconds again.
            confirmed_ns_.reset();
        } else if (!confirmed_ns_) {
            confirmed_ns_ = clock_();
        }
    }

    const Continuation* confirmation_over() {
        if (!confirmed_ns_) {
            return nullptr;
        }
        const double waited = static_cast<double>(clock_() - *confirmed_ns_) / 1e9;
        if (waited < code_confirmation_seconds) {
            return nullptr;
        }
        // Leaving the page is treated like player input, so it gets its cue. after_input also
        // clears the start time once the model is no longer confirmed; otherwise this would run
        // again on the next frame.
        const MenuSnapshot before = snapshot_menu(model_);
        const Continuation* chosen = finish_code_confirmation(model_);
        after_input(before);
        return chosen;
    }

    void advance_animation() {
        const std::uint64_t now = clock_();
        const double elapsed = static_cast<double>(now - previous_ns_) / 1e9;
        // Updated without focus too, so that the time spent away is not added on return.
        previous_ns_ = now;
        if (focused_) {
            // A stall of 0.5 seconds moves the animation by 0.06 only, so it does not jump.
            frame_.time += std::min(elapsed, longest_frame_step);
        }
        frame_.since_change = frame_.time - last_change_;
    }

    std::uint64_t now_ms() const { return clock_() / 1'000'000; }

    platform::Window& window_;
    platform::Renderer& renderer_;
    UserSettings& settings_;
    // Held by reference like the settings, so the caller's path has to outlive the run.
    const std::filesystem::path& settings_path_;
    AudioOutput* game_audio_;
    std::function<std::uint64_t()> clock_;
    MenuModel model_;
    MenuBackdrop backdrop_;
    std::optional<MenuFont> font_;
    MenuAudio audio_;
    HoverGate gate_;
    MenuFrameState frame_;
    double last_change_ = 0.0;
    std::uint64_t previous_ns_ = 0;
    // Set only while a confirmation is being shown.
    std::optional<std::uint64_t> confirmed_ns_;
    bool focused_ = false;
};

} // namespace

MenuOutcome run_port_menu(platform::Window& window, platform::Renderer& renderer,
                          const std::filesystem::path& data_folder, bool paused,
                          UserSettings& settings, const std::filesystem::path& settings_path,
                          AudioOutput* game_audio, const PortMenuOptions& options) {
    // Tested before the guard is built, since the guard calls the renderer straight away.
    if (!window || !renderer) {
        return {MenuResult::Failure};
    }
    // Declared before the run, so it is destroyed later and restores the renderer on the failure
    // return as well.
    RendererStateGuard guard(renderer);
    if (!guard.save_and_prepare()) {
        return {MenuResult::Failure};
    }
    MenuOutcome outcome;
    {
        PortMenuRun run(window, renderer, data_folder, paused, settings, settings_path, game_audio,
                        options);
        // The outcome is copied out because the block's end destroys the run with its backdrop,
        // font and sounds, before the clean-up below.
        outcome = run.run();
    }
    // The menu can end with typing still on, for instance when the player quits from the code
    // page.
    window.stop_text_input();
    // Keys and clicks meant for the menu must not reach whatever comes next.
    platform::reset_keyboard();
    platform::flush_events(platform::EventType::KeyDown, platform::EventType::TextInput);
    platform::flush_events(platform::EventType::MouseMotion, platform::EventType::MouseWheel);
    return outcome;
}

} // namespace korvalen
