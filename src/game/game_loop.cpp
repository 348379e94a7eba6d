#include "game/game_loop.hpp"

#include "audio/audio_output.hpp"
#include "audio/effects.hpp"
#include "cinematics/cinematic_result.hpp"
#include "cinematics/communication.hpp"
#include "cinematics/death_presentation.hpp"
#include "cinematics/elevator_ride.hpp"
#include "cinematics/ending.hpp"
#include "cinematics/shuttle.hpp"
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
#include "game/level_entry.hpp"
#include "game/replay.hpp"
#include "game/screenshot.hpp"
#include "game/story_transitions.hpp"
#include "platform/core.hpp"
#include "platform/display.hpp"
#include "platform/events.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/shot_trace.hpp"
#include "platform/time.hpp"
#include "render/frame_composer.hpp"
#include "render/render_workers.hpp"
#include "text/localization.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <span>
#include <string_view>
#include <utility>

namespace korvalen {
namespace {

// The frames of this run, kept whole until the loop ends and then written in one piece, so a
// recording on disk is never half written.
struct Recorder {
    std::filesystem::path path;
    std::string text;
};

// A recording shown in the window: its frames replace the player's input, at their own pace.
struct Playback {
    Recording recording;
    std::size_t next = 0;         // the frame to play next
    std::size_t next_restart = 0; // the menu restart to make next
    std::uint64_t wall_start_ms = 0;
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
    std::optional<Playback> playback;
    ShownCodes shown_codes;                // continuation codes this game has shown
    std::optional<CodeScreen> code_screen; // a code waiting for a key
    std::pair<std::uint64_t, std::uint64_t> code_offered_at; // the offering frame's ms and ns
    std::uint64_t door_sounds_completed = 0;
    bool menu_due = false; // the game is over or won: the menu opens on the next frame
    bool surge_trace = false;
};

float master_gain(const UserSettings& settings) {
    return static_cast<float>(settings.master_volume) / 100.0f;
}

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

void start_recording(HostLoop& loop, std::uint64_t ms, std::uint64_t ns, std::string code) {
    const std::optional<std::string> path = platform::getenv("KORVALEN_RECORD");
    if (!path || path->empty()) {
        return;
    }
    Recording header;
    header.start_ms = ms;
    header.start_ns = ns;
    header.colored_lights = loop.session.colored_lights;
    header.ignore_locker_codes = loop.session.ignore_locker_codes;
    header.code = std::move(code);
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
    load_death_presentation(session, loop.data_folder);
    start_play(session, platform::ticks_ms(), platform::ticks_ns());
    loop.input.set_controls(load_controls(controls_path(loop.settings_path),
                                          [](std::string_view line) { platform::log_warn(line); }));
    loop.input.set_control_scheme(loop.settings.classic_controls ? ControlScheme::Classic
                                                                 : ControlScheme::Modern);
    if (platform::shot_trace().enabled) {
        trace_renderer(loop);
    }
}

void restart(HostLoop& loop, const Continuation* code, std::uint64_t ms, std::uint64_t ns);

// The next frame of the recording played back, once its time has come; its restarts first.
FrameInput next_played_frame(HostLoop& loop) {
    Playback& playback = *loop.playback;
    const Recording& recording = playback.recording;
    for (; playback.next_restart < recording.restarts.size() &&
           recording.restarts[playback.next_restart].before_frame == playback.next;
         ++playback.next_restart) {
        const Restart& r = recording.restarts[playback.next_restart];
        restart(loop, r.code.empty() ? nullptr : find_continuation(r.code), r.ms, r.ns);
    }
    FrameInput input = recording.frames[playback.next++];
    const std::uint64_t due = input.ms - std::min(input.ms, recording.start_ms);
    const std::uint64_t now = platform::ticks_ms();
    const std::uint64_t elapsed = now - playback.wall_start_ms;
    if (due > elapsed) {
        platform::delay(static_cast<std::uint32_t>(std::min<std::uint64_t>(due - elapsed, 1000)));
    } else if (elapsed - due > 100) {
        // A cinematic, a screen or a slow frame held the show: go on from here, not in a rush.
        playback.wall_start_ms = now - due;
    }
    return input;
}

// The devices read into this frame's input, or the recording's frame while one is played back;
// none when the system refused the mouse mode.
std::optional<FrameInput> read_frame_input(HostLoop& loop, EventOutcome&& outcome) {
    if (loop.playback) {
        return next_played_frame(loop);
    }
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
    // Only the death presentation listens to the bare keyboard; other frames keep it out of
    // the recording.
    if (death_active(session.death)) {
        input.key_pressed = outcome.key_pressed;
        const platform::KeyboardState& keys = platform::keyboard_state();
        input.any_key_held = std::find(keys.begin(), keys.end(), true) != keys.end();
        input.keyboard_focus = loop.window.has_keyboard_focus();
    }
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
    if (report.stop_all_sounds) {
        loop.audio.stop_all();
    }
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

// The death presentation's picture at 4:3 in place of the game's, then its wait.
bool draw_death(HostLoop& loop) {
    const DeathState& death = loop.session.death;
    if (!loop.renderer.set_draw_color(0, 0, 0, 255) || !loop.renderer.clear() ||
        !present_dos_frame(loop.composer, death_output(death)) || !loop.renderer.present()) {
        platform::log("Death presentation failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    platform::delay(static_cast<std::uint32_t>(death_frame_wait_ms(death)));
    return true;
}

bool draw(HostLoop& loop) {
    loop.composer.settings = view_settings(loop.settings);
    if (death_active(loop.session.death) && !loop.code_screen) {
        return draw_death(loop);
    }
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

// What a lift's cinematic or a level change left the loop to do. False ends the loop (with exit
// code 1 unless the window was closed).
bool after_level_change(HostLoop& loop, LevelChangeResult result) {
    GameSession& session = loop.session;
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    loop.window.set_title(session_window_title(session));
    switch (result) {
    case LevelChangeResult::Changed:
    case LevelChangeResult::Stayed:
        return true;
    case LevelChangeResult::Quit:
        return false;
    case LevelChangeResult::LoadFailed:
    case LevelChangeResult::Failed:
        break;
    }
    loop.exit_code = 1;
    return false;
}

// A new game or a code: play starts again from a fresh frame; a level that cannot be loaded
// keeps the game where it was.
void restart(HostLoop& loop, const Continuation* code, std::uint64_t ms, std::uint64_t ns) {
    if (restart_game(loop.session, loop.lab_path, code, ms, ns, std::cout, std::cerr)) {
        loop.shown_codes.reset();
        if (code) {
            mark_code_shown(loop.shown_codes, *code);
        }
        if (loop.recorder) {
            loop.recorder->text +=
                replay_restart_line({0, ms, ns, code ? std::string(code->code) : std::string()});
        }
    }
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    loop.window.set_title(session_window_title(loop.session));
}

void restart(HostLoop& loop, const Continuation* code) {
    restart(loop, code, platform::ticks_ms(), platform::ticks_ns());
}

// After a lift ride or the shuttle, the code of the place reached, once a game.
void offer_code(HostLoop& loop, std::uint32_t level, std::uint32_t sector,
                const FrameInput& record) {
    const Continuation* code = code_for_arrival(loop.shown_codes, level, sector);
    if (code == nullptr) {
        return;
    }
    loop.code_screen.emplace(*code);
    loop.code_offered_at = {record.ms, record.ns};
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
        // Any controller button counts as the key the box waits for.
        if (platform::is_controller_button(event)) {
            event =
                platform::key_event_for_button(event, platform::Scancode::Return, loop.window.id());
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
        // Play goes on from the time of the frame that offered the code, as a recording (which
        // never waits for the box) goes on.
        loop.session.mover.set_running(false, loop.code_offered_at.second);
        loop.session.last_frame_ms = loop.code_offered_at.first;
        return true;
    }
    if (!draw(loop)) {
        return false;
    }
    platform::delay(16);
    return true;
}

// The lift's cinematic in the game's window and with its sounds; its result joins the frame's
// record.
RideCinematic ride_cinematic(HostLoop& loop, FrameInput& record) {
    return [&loop, &record](int floor_distance) {
        const CinematicResult result =
            play_elevator_cinematic(loop.window, loop.renderer, loop.data_folder, floor_distance,
                                    elevator_sounds(loop.audio));
        record.cinematics.push_back(result);
        return result;
    };
}

// After a story cinematic or the ending: fresh keys, and play goes on from the frame's own time,
// as after a ride, so a recording replays it exactly. False ends the loop: the window was closed,
// or the cinematic failed (exit code 1).
bool back_from_cinematic(HostLoop& loop, CinematicResult result, const FrameInput& record) {
    platform::reset_keyboard();
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    loop.session.last_frame_ms = record.ms;
    if (result == CinematicResult::Failed) {
        loop.exit_code = 1;
    }
    return result != CinematicResult::QuitRequested && result != CinematicResult::Failed;
}

// A fired story door of level 22: its cinematic, then the player where the story leaves them,
// or on level 23 when the shuttle left. False ends the loop.
bool run_story_door(HostLoop& loop, StoryDoor door, FrameInput& record, bool& left) {
    GameSession& session = loop.session;
    loop.audio.stop_all();
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    begin_story_transition(session, record.ns);
    CinematicResult result = CinematicResult::Finished;
    left = false;
    if (door == StoryDoor::Communication) {
        result = play_communication(
            loop.window, loop.data_folder, [&loop](std::span<const std::uint32_t> picture) {
                return present_dos_frame(loop.composer, picture) && loop.renderer.present();
            });
        record.cinematics.push_back(result);
        end_communication(session, record.ns);
    } else {
        BoardingContext context;
        for (std::size_t slot = 0; slot < context.held_objects.size(); ++slot) {
            context.held_objects[slot] = static_cast<std::uint16_t>(session.player.cards[slot]);
        }
        context.all_security_off = session.interaction.all_security_off;
        const ShuttleOutcome shuttle = play_shuttle(loop.window, loop.renderer, loop.data_folder,
                                                    context, master_gain(loop.settings));
        result = shuttle.result;
        left = shuttle.left;
        // The boarding's result, then the flight's when the player launched.
        record.cinematics.push_back(left ? CinematicResult::Finished : result);
        if (left) {
            record.cinematics.push_back(result);
        }
        end_shuttle(session, left, record.ns);
    }
    if (!back_from_cinematic(loop, result, record)) {
        return false;
    }
    if (left) {
        const LevelRequest arrival = shuttle_arrival();
        platform::log("Shuttle complete: destination level %u, sector %u, local (%u,%u), angle "
                      "%u, floor %u",
                      arrival.level + 1, arrival.sector, static_cast<unsigned>(arrival.x),
                      static_cast<unsigned>(arrival.y), static_cast<unsigned>(arrival.angle),
                      static_cast<unsigned>(arrival.to_floor));
        const LevelChangeResult changed = change_level(session, loop.lab_path, arrival, false,
                                                       nullptr, std::cout, std::cerr, record.ns);
        session.last_frame_ms = record.ms;
        if (!after_level_change(loop, changed)) {
            return false;
        }
        offer_code(loop, arrival.level, arrival.sector, record);
    }
    return true;
}

// The death presentation from the last picture the game presented.
bool start_death(HostLoop& loop, DeathKind kind) {
    GameSession& session = loop.session;
    try {
        if (kind == DeathKind::ShipExplosion) {
            try {
                ensure_ship_explosion(*session.death_resources, loop.data_folder);
            } catch (const std::exception& failure) {
                platform::log("Ship explosion unavailable: %s", failure.what());
            }
        }
        death_start(session.death, *session.death_resources, kind, loop.composer.dos,
                    game_over_translation(current_language()));
    } catch (const std::exception& failure) {
        platform::log("Death presentation failed: %s", failure.what());
        loop.exit_code = 1;
        return false;
    }
    loop.input.release_mouse();
    return true;
}

// The level's last enemy has died: the ending, once a game, from the last picture; then the
// menu, as after a game over. False ends the loop.
bool run_ending(HostLoop& loop, FrameInput& record) {
    GameSession& session = loop.session;
    session.ending_played = true;
    loop.audio.stop_all();
    loop.input.reset_input();
    loop.interaction_keys = InteractionKeys{};
    begin_ending(session, record.ns);
    EndingEntry entry;
    entry.rgba = loop.composer.dos;
    entry.canvas.assign(death_pixel_count, 0);
    const CinematicResult result = play_original_ending(
        loop.window, loop.renderer, loop.data_folder, std::move(entry), master_gain(loop.settings));
    record.cinematics.push_back(result);
    if (!back_from_cinematic(loop, result, record)) {
        return false;
    }
    loop.menu_due = true;
    return true;
}

// The frame's line of the recording, written however the frame ends.
struct FrameRecord {
    HostLoop& loop;
    FrameInput frame;
    FrameRecord(HostLoop& loop, FrameInput frame) : loop(loop), frame(std::move(frame)) {}
    FrameRecord(const FrameRecord&) = delete;
    FrameRecord& operator=(const FrameRecord&) = delete;
    ~FrameRecord() {
        if (loop.recorder) {
            loop.recorder->text += replay_frame_line(frame);
        }
    }
};

// After the step: the shuttle or the communication, then a ride chosen at a lift (which a
// departing shuttle replaces). False ends the loop.
bool run_transitions(HostLoop& loop, const FrameReport& report, FrameInput& record) {
    std::optional<ElevatorRequest> ride_request = report.level_request;
    if (report.story_door != StoryDoor::None) {
        bool left = false;
        if (!run_story_door(loop, report.story_door, record, left)) {
            return false;
        }
        if (left) {
            ride_request.reset();
        }
    }
    if (!ride_request) {
        return true;
    }
    const LevelChangeResult rode =
        ride(loop.session, loop.lab_path, *ride_request, record.ms, record.ns, std::cout, std::cerr,
             ride_cinematic(loop, record));
    if (!after_level_change(loop, rode)) {
        return false;
    }
    if (rode == LevelChangeResult::Changed && ride_request->elevator) {
        offer_code(loop, static_cast<std::uint32_t>(ride_request->level),
                   static_cast<std::uint32_t>(ride_request->sector), record);
    }
    return true;
}

// KORVALEN_PLAYBACK=FILE: the recording's game from its start, in the window. False, with the
// exit code 1, when it cannot be read.
bool start_playback(HostLoop& loop, const std::string& path) {
    Recording recording;
    try {
        recording = load_recording(path);
    } catch (const std::exception& failure) {
        platform::log("Playback of %s failed: %s", path.c_str(), failure.what());
        loop.exit_code = 1;
        return false;
    }
    loop.session.colored_lights = recording.colored_lights;
    loop.session.ignore_locker_codes = recording.ignore_locker_codes;
    if (!recording.code.empty()) {
        restart(loop, find_continuation(recording.code), recording.start_ms, recording.start_ns);
    }
    start_play(loop.session, recording.start_ms, recording.start_ns);
    platform::log("Playback: %zu frames from %s", recording.frames.size(), path.c_str());
    loop.playback = Playback{std::move(recording), 0, 0, platform::ticks_ms()};
    return true;
}

bool run_frame(HostLoop& loop) {
    if (loop.code_screen) {
        return run_code_screen_frame(loop);
    }
    if (loop.playback && loop.playback->next == loop.playback->recording.frames.size()) {
        platform::log("Playback finished after %zu frames", loop.playback->next);
        return false;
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
    const bool screenshot = outcome.screenshot_requested;
    if (outcome.mute_toggled) {
        loop.audio.toggle_mute();
    }
    outcome.menu_requested = outcome.menu_requested || std::exchange(loop.menu_due, false);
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
            restart(loop, outcome.continuation);
            return true;
        }
    }
    const std::optional<FrameInput> input = read_frame_input(loop, std::move(outcome));
    if (!input) {
        platform::log("Player input failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    FrameRecord record{loop, *input};
    const FrameReport report = step_frame(loop.session, *input);
    if (platform::shot_trace().enabled) {
        trace_update(loop, *input, report);
    }
    take_report(loop, *input, report);
    if (report.bomb_failure) {
        platform::log("Bomb presentation failed: %s", report.bomb_failure->c_str());
        loop.exit_code = 1;
        return false;
    }
    if (report.death_due != DeathKind::None && !start_death(loop, report.death_due)) {
        return false;
    }
    loop.menu_due = report.death_menu;
    if (report.final_enemy_dead && !loop.session.ending_played) {
        return run_ending(loop, record.frame);
    }
    if (!run_transitions(loop, report, record.frame)) {
        return false;
    }
    if (screenshot) {
        loop.renderer.keep_next_presented();
    }
    if (!draw(loop)) {
        return false;
    }
    if (screenshot) {
        save_presented_screenshot(loop.renderer, loop.settings_path);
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
    if (const std::optional<std::string> played = platform::getenv("KORVALEN_PLAYBACK")) {
        if (!start_playback(loop, *played)) {
            return;
        }
    } else {
        // A code typed at start-up: its level on the first frame, without any cinematic.
        // A level that cannot be loaded keeps level 1, as a restart does.
        if (continuation) {
            restart(loop, continuation);
        }
        const std::uint64_t ms = platform::ticks_ms();
        const std::uint64_t ns = platform::ticks_ns();
        start_play(session, ms, ns);
        start_recording(loop, ms, ns,
                        continuation ? std::string(continuation->code) : std::string());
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
