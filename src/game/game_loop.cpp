#include "game/game_loop.hpp"

#include "audio/audio_output.hpp"
#include "audio/effects.hpp"
#include "frontend/atomic_file.hpp"
#include "frontend/code_screen.hpp"
#include "frontend/continuation.hpp"
#include "frontend/controls_config.hpp"
#include "game/draw_frame.hpp"
#include "game/event_pass.hpp"
#include "game/frame_step.hpp"
#include "game/in_game_menu.hpp"
#include "game/input_controller.hpp"
#include "game/level_assets.hpp"
#include "game/level_change.hpp"
#include "game/replay.hpp"
#include "platform/core.hpp"
#include "platform/display.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/shot_trace.hpp"
#include "platform/time.hpp"
#include "render/frame_composer.hpp"
#include "render/render_workers.hpp"

#include <charconv>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <string_view>

namespace korvalen {
namespace {

// The frames of this run, kept whole until the loop ends and then written in one piece, so a
// recording on disk is never half written.
struct Recorder {
    std::filesystem::path path;
    std::string text;
};

struct HostLoop {
    HostLoop(GameSession& session, platform::Window& window, platform::Renderer& renderer,
             UserSettings& settings, const std::filesystem::path& settings_path,
             const std::filesystem::path& lab_path, const std::filesystem::path& data_folder,
             int& exit_code)
        : session(session), window(window), renderer(renderer), settings(settings),
          settings_path(settings_path), lab_path(lab_path), data_folder(data_folder),
          exit_code(exit_code), composer(renderer, view_settings(settings)), input(window) {}

    GameSession& session;
    platform::Window& window;
    platform::Renderer& renderer;
    UserSettings& settings;
    const std::filesystem::path& settings_path;
    const std::filesystem::path& lab_path;
    const std::filesystem::path& data_folder;
    int& exit_code;
    FrameComposer composer;
    InputController input;
    InteractionKeys interaction_keys;
    AudioOutput audio;
    std::optional<Recorder> recorder;
    ShownCodes shown_codes;                // continuation codes this game has shown
    std::optional<CodeScreen> code_screen; // a code waiting for a key
    std::uint64_t door_sounds_completed = 0;
    bool surge_trace = false;
};

void log_render(RenderLogLevel level, std::string_view message) {
    if (level == RenderLogLevel::Warning) {
        platform::log_warn(message);
    } else {
        platform::log(message);
    }
}

void trace_renderer(const HostLoop& loop) {
    const std::optional<int> vsync = loop.renderer.vsync();
    const std::optional<platform::DisplayMode> mode =
        platform::current_display_mode(loop.window.display());
    platform::shot_line("renderer", "name=%s vsync=%d known=%d refresh_hz=%.3f",
                        loop.renderer.name().c_str(), vsync.value_or(0), vsync ? 1 : 0,
                        mode ? static_cast<double>(mode->refresh_rate) : 0.0);
}

void start_recording(HostLoop& loop, std::uint64_t ms, std::uint64_t ns) {
    const std::optional<std::string> path = platform::getenv("KORVALEN_RECORD");
    if (!path || path->empty()) {
        return;
    }
    Recording header;
    header.start_ms = ms;
    header.start_ns = ns;
    header.colored_lights = loop.session.colored_lights;
    header.ignore_locker_codes = loop.session.ignore_locker_codes;
    loop.recorder = Recorder{*path, replay_header_text(header)};
}

void finish_recording(const HostLoop& loop) {
    if (!loop.recorder) {
        return;
    }
    const std::filesystem::path& path = loop.recorder->path;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    if (const auto failure = replace_file_atomically(path, temporary, loop.recorder->text)) {
        platform::log_warn("Recording not written to %s: %s", path.string().c_str(),
                           failure->c_str());
    }
}

void set_up(HostLoop& loop) {
    GameSession& session = loop.session;
    FrameComposer& composer = loop.composer;
    composer.shot_trace = platform::shot_trace();
    composer.enemy_trace = platform::getenv("KORVALEN_ENEMY_TRACE").has_value();
    loop.surge_trace = platform::getenv("KORVALEN_SURGE_TRACE").has_value();
    if (session.level_file) {
        composer.workers = start_render_workers(log_render);
    }
    session.colored_lights = loop.settings.colored_lights;
    session.ignore_locker_codes = loop.settings.ignore_locker_codes;
    loop.audio.set_volume(static_cast<float>(loop.settings.master_volume) / 100.0f);
    if (session.level_file) {
        loop.audio.open_audio(loop.data_folder, std::cout, std::cerr);
    }
    const std::uint64_t ms = platform::ticks_ms();
    const std::uint64_t ns = platform::ticks_ns();
    start_play(session, ms, ns);
    loop.input.set_controls(load_controls(controls_path(loop.settings_path),
                                          [](std::string_view line) { platform::log_warn(line); }));
    loop.input.set_control_scheme(loop.settings.classic_controls ? ControlScheme::Classic
                                                                 : ControlScheme::Modern);
    start_recording(loop, ms, ns);
    if (platform::shot_trace().enabled) {
        trace_renderer(loop);
    }
}

// The devices read into this frame's input; none when the system refused the mouse mode.
std::optional<FrameInput> read_frame_input(HostLoop& loop, EventOutcome&& outcome) {
    FrameInput input;
    input.ms = platform::ticks_ms();
    input.ns = platform::ticks_ns();
    const GameSession& session = loop.session;
    if (!loop.input.update(session.camera_valid, gameplay_active(session))) {
        return std::nullopt;
    }
    input.movement = loop.input.movement();
    input.fire = loop.input.read_fire();
    input.events = std::move(outcome.events);
    input.interaction = take_interaction_requests(loop.interaction_keys);
    return input;
}

void trace_update(const HostLoop& loop, const FrameInput& input, const FrameReport& report) {
    const GameSession& session = loop.session;
    const unsigned level = session.level_file ? session.level_file->level.index + 1 : 0;
    platform::shot_line(
        "update", "dt_ms=%.3f gameplay_ticks=%u active=%d modal=%d held=%d pressed=%d level=%u",
        report.dt * 1000.0, static_cast<unsigned>(report.ticks), report.firing_possible ? 1 : 0,
        modal_up(session) ? 1 : 0, input.fire.held ? 1 : 0, input.fire.pressed ? 1 : 0, level);
}

void log_door_sound(AudioOutput& audio, const char* what) {
    if (const std::optional<ClipStats> stats = audio.clip_stats(effect::door)) {
        if (std::string_view(what) == "request") {
            std::cout << "Door audio ID=27 request=" << stats->requests
                      << " decodedFrames=" << stats->frames_mixed << " repeat=off\n";
        } else {
            std::cout << "Door audio ID=27 totals: started=" << stats->started
                      << " completed=" << stats->completed
                      << " sourceFrames=" << stats->frames_mixed << " wraps=" << stats->loop_wraps
                      << "\n";
        }
    }
}

void play_sounds(HostLoop& loop, const std::vector<SoundRequest>& requests) {
    AudioOutput& audio = loop.audio;
    for (const SoundRequest& request : requests) {
        if (request.stop) {
            audio.stop(request.effect);
        } else if (!request.unless_playing || !audio.is_playing(request.effect)) {
            const bool started =
                audio.play(request.effect, request.restart_same ? play_restart : play_plain);
            if (started && request.effect == effect::door) {
                log_door_sound(audio, "request");
            }
        }
    }
    // The door effect's completions are counted on the audio thread; report each new one.
    if (const std::optional<ClipStats> stats = audio.clip_stats(effect::door)) {
        if (stats->completed != loop.door_sounds_completed) {
            loop.door_sounds_completed = stats->completed;
            log_door_sound(audio, "totals");
        }
    }
}

// What the frame asked of the host.
void take_report(HostLoop& loop, const FrameInput& input, const FrameReport& report) {
    play_sounds(loop, report.sound_requests);
    if (report.surge.changed && loop.surge_trace && alive(loop.session.player)) {
        platform::log(surge_trace_line(report.surge, input.ns, report.dt * 1000.0, report.ticks));
    }
    if (!report.vitals.log_line.empty()) {
        platform::log(report.vitals.log_line);
    }
    if (report.vitals.death_changed) {
        loop.window.set_title(session_window_title(loop.session));
    }
}

bool draw(HostLoop& loop) {
    loop.composer.settings = view_settings(loop.settings);
    std::function<bool(platform::Renderer&)> overlay;
    if (loop.code_screen) {
        overlay = [&loop](platform::Renderer& renderer) {
            return loop.code_screen->draw(renderer);
        };
    }
    if (!draw_frame(loop.session, loop.composer, loop.renderer, frame_tint(loop.session),
                    overlay)) {
        platform::log("Rendering failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    return true;
}

// The player moves to the request's place; the loop goes on from a fresh frame. A failed ride
// ends the game, a failed restart keeps the current level.
bool serve_level_request(HostLoop& loop, const LevelRequest& request, bool restart,
                         const CarriedPlayer* carried = nullptr) {
    GameSession& session = loop.session;
    const bool changed = change_level(session, loop.lab_path, request, restart, carried, std::cout,
                                      std::cerr, platform::ticks_ns());
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    session.last_frame_ms = platform::ticks_ms();
    if (!changed) {
        if (restart) {
            return true;
        }
        loop.exit_code = 1;
        return false;
    }
    if (restart) {
        loop.shown_codes.reset();
        session.surge = SurgeState{};
        session.light_tint = Tint{};
        start_play(session, platform::ticks_ms(), platform::ticks_ns());
    }
    loop.window.set_title(session_window_title(session));
    return true;
}

// After a lift ride, the code of the place reached, once a game.
void offer_code(HostLoop& loop, const ElevatorRequest& ride) {
    if (!ride.elevator) {
        return;
    }
    const Continuation* code =
        code_for_arrival(loop.shown_codes, static_cast<std::uint32_t>(ride.level),
                         static_cast<std::uint32_t>(ride.sector));
    if (code == nullptr) {
        return;
    }
    loop.code_screen.emplace(*code);
    loop.input.release_mouse();
    platform::reset_keyboard();
    platform::flush_events(platform::EventType::KeyDown, platform::EventType::KeyUp);
}

// One frame while the code is up: the game waits for a key; closing the window still works.
bool run_code_screen_frame(HostLoop& loop) {
    platform::Event event;
    while (platform::poll_event(event)) {
        if (event.type == platform::EventType::Quit ||
            (event.type == platform::EventType::WindowCloseRequested &&
             event.window_id == loop.window.id())) {
            return false;
        }
        if (event.window_id == loop.window.id() && loop.code_screen->take_input(event)) {
            break;
        }
    }
    if (!loop.code_screen->open()) {
        loop.code_screen.reset();
        loop.audio.stop_all();
        platform::reset_keyboard();
        loop.input.reset_input();
        loop.interaction_keys = InteractionKeys{};
        close_interaction(loop.session.interaction);
        loop.session.mover.set_running(false, platform::ticks_ns());
        loop.session.last_frame_ms = platform::ticks_ms();
        return true;
    }
    if (!draw(loop)) {
        return false;
    }
    platform::delay(16);
    return true;
}

CarriedPlayer carried_player(const CarriedState& state) {
    return {state.health, state.oxygen,  state.cards,  state.injectors, state.oxygen_bottle,
            state.mine,   state.battery, state.weapon, state.ammo};
}

// A continuation code: its level and place, the player as the code carries it.
bool continue_from(HostLoop& loop, const Continuation& code) {
    const LevelRequest request{
        code.level, code.sector, code.x, code.y, static_cast<std::uint16_t>(code.angle),
        0,          0,           false};
    const CarriedPlayer carried = carried_player(code.carried);
    const bool served = serve_level_request(loop, request, true, &carried);
    mark_code_shown(loop.shown_codes, code);
    return served;
}

bool run_frame(HostLoop& loop) {
    if (loop.code_screen) {
        return run_code_screen_frame(loop);
    }
    if (platform::shot_trace().enabled) {
        ++platform::shot_trace_frame();
    }
    EventOutcome outcome =
        handle_game_events({loop.window, loop.input, loop.settings, loop.settings_path,
                            loop.session, loop.interaction_keys});
    if (!outcome.running) {
        return false;
    }
    if (outcome.mute_toggled) {
        loop.audio.toggle_mute();
    }
    if (outcome.menu_requested) {
        InGameMenuContext menu{
            loop.session,       loop.window, loop.renderer, loop.data_folder, loop.settings,
            loop.settings_path, loop.input,  loop.audio,    loop.exit_code,   {}};
        run_in_game_menu(menu, outcome);
        loop.interaction_keys = InteractionKeys{};
        loop.session.ignore_locker_codes = loop.settings.ignore_locker_codes;
        if (!outcome.running) {
            return false;
        }
        if (outcome.restart) {
            return outcome.continuation ? continue_from(loop, *outcome.continuation)
                                        : serve_level_request(loop, new_game_request(), true);
        }
    }
    const std::optional<FrameInput> input = read_frame_input(loop, std::move(outcome));
    if (!input) {
        platform::log("Player input failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    if (loop.recorder) {
        loop.recorder->text += replay_frame_line(*input);
    }
    const FrameReport report = step_frame(loop.session, *input);
    if (platform::shot_trace().enabled) {
        trace_update(loop, *input, report);
    }
    take_report(loop, *input, report);
    if (report.level_request) {
        const bool rode = ride(loop.session, loop.lab_path, *report.level_request, input->ms,
                               input->ns, std::cout, std::cerr);
        loop.input.reset_input();
        loop.interaction_keys = InteractionKeys{};
        loop.window.set_title(session_window_title(loop.session));
        if (!rode) {
            loop.exit_code = 1;
            return false;
        }
        offer_code(loop, *report.level_request);
    }
    if (!draw(loop)) {
        return false;
    }
    return true;
}

} // namespace

void run_game_loop(GameSession& session, platform::Window& window, platform::Renderer& renderer,
                   const std::filesystem::path& lab_path, const std::filesystem::path& data_folder,
                   UserSettings& settings, const std::filesystem::path& settings_path,
                   int& exit_code, const Continuation* continuation) {
    HostLoop loop(session, window, renderer, settings, settings_path, lab_path, data_folder,
                  exit_code);
    set_up(loop);
    // A code typed at start-up: its level on the first frame, without any cinematic.
    if (continuation && !continue_from(loop, *continuation)) {
        finish_recording(loop);
        return;
    }
    while (run_frame(loop)) {
    }
    finish_recording(loop);
}

ViewSettings view_settings(const UserSettings& settings) {
    ViewSettings view;
    view.aspect = settings.aspect;
    view.fisheye = settings.fisheye;
    view.floor_and_ceiling = settings.floor_and_ceiling;
    view.colored_lights = settings.colored_lights;
    view.resolution = settings.resolution;
    view.native = settings.native;
    view.native_width = settings.native_width;
    view.native_height = settings.native_height;
    view.selected_width = settings.selected_width;
    view.selected_height = settings.selected_height;
    return view;
}

} // namespace korvalen
