#include "game/game_loop.hpp"

#include "game/draw_frame.hpp"
#include "game/event_pass.hpp"
#include "game/input_controller.hpp"
#include "platform/core.hpp"
#include "platform/display.hpp"
#include "platform/events.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "render/render_workers.hpp"
#include "render/shot_trace.hpp"
#include "world/door_tracking.hpp"
#include "world/player_mover.hpp"
#include "world/point_location.hpp"
#include "world/push_out.hpp"

#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

namespace korvalen {
namespace {

struct GameLoop {
    GameSession& session;
    platform::Window& window;
    platform::Renderer& renderer;
    UserSettings& settings;
    int& exit_code;
    // Fixed when the loop starts: a session that began without a camera keeps the overview.
    bool view3d = false;
    bool running = true;
    std::uint64_t last_frame_ms = 0;
    std::uint64_t presented_frames = 0;
    std::optional<std::uint64_t> exit_after_frames;
    std::filesystem::path settings_path;
    PlayerMover mover;
    std::unique_ptr<InputController> input;
};

void log_render(RenderLogLevel level, std::string_view message) {
    if (level == RenderLogLevel::Warning) {
        platform::log_warn(message);
    } else {
        platform::log(message);
    }
}

void trace_renderer(const GameLoop& loop) {
    const std::optional<int> vsync = loop.renderer.vsync();
    const std::optional<platform::DisplayMode> mode =
        platform::current_display_mode(loop.window.display());
    shot_line("renderer", "name=%s vsync=%d known=%d refresh_hz=%.3f", loop.renderer.name().c_str(),
              vsync.value_or(0), vsync ? 1 : 0,
              mode ? static_cast<double>(mode->refresh_rate) : 0.0);
}

void set_up(GameLoop& loop) {
    GameSession& session = loop.session;
    session.frame_composer =
        std::make_unique<FrameComposer>(loop.renderer, view_settings(loop.settings));
    FrameComposer& composer = *session.frame_composer;
    composer.shot_trace = shot_trace();
    composer.enemy_trace = platform::getenv("KORVALEN_ENEMY_TRACE").has_value();
    if (session.level_file) {
        composer.workers = start_render_workers(log_render);
        prepare_level_view(composer, session.level_file->level);
    }
    Level* level = session.level_file ? &session.level_file->level : nullptr;
    loop.mover.init(level, session.collision_segments, session.doors, platform::ticks_ns());
    loop.input = std::make_unique<InputController>(loop.window, loop.mover);
    loop.input->set_control_scheme(loop.settings.classic_controls ? ControlScheme::Classic
                                                                  : ControlScheme::Modern);
    loop.view3d = session.camera_valid;
    const std::optional<std::string> exit_after = platform::getenv("KORVALEN_EXIT_AFTER_FRAMES");
    loop.exit_after_frames = parse_exit_after_frames(exit_after ? exit_after->c_str() : nullptr);
    loop.last_frame_ms = platform::ticks_ms();
    if (shot_trace().enabled) {
        trace_renderer(loop);
    }
}

// The player is always alive and no interface exists yet: play is the 3D view.
bool gameplay_active(const GameLoop& loop) {
    return loop.view3d;
}

EventPassStatus event_status(const GameLoop& loop) {
    EventPassStatus status;
    status.playing = gameplay_active(loop);
    status.gameplay_keys = true;
    status.can_use = loop.session.camera_valid;
    return status;
}

bool handle_events(GameLoop& loop) {
    EventPassHooks hooks;
    hooks.status = [&loop] { return event_status(loop); };
    const EventOutcome outcome =
        handle_game_events({loop.window, *loop.input, loop.settings, loop.settings_path, hooks});
    return outcome.running;
}

// Keeps each step of the player out of the solid objects of the sector it starts in.
CameraCallback obstacle_push_out(const GameSession& session) {
    if (!session.level_file) {
        return {};
    }
    const Level* level = &session.level_file->level;
    return [level](const Camera& before, Camera& proposed) {
        const Vec2 from{before.x, before.y};
        const PointLocation at = locate_point(*level, from, sector_hint(before));
        if (at.found) {
            const PushOut out =
                push_out_of_objects(*level, at.sector, from, {proposed.x, proposed.y});
            proposed.x = out.position.x;
            proposed.y = out.position.y;
        }
    };
}

bool move_player(GameLoop& loop, double dt, bool modal) {
    GameSession& session = loop.session;
    loop.input->set_camera_callback(obstacle_push_out(session));
    Camera* camera = session.camera_valid ? &session.camera : nullptr;
    if (!loop.input->update(camera, gameplay_active(loop), modal ? 0.0 : dt, false)) {
        platform::log("Player input failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    return true;
}

// The player's sector and the doors, after the frame's movement from `before`.
void track_doors(GameLoop& loop, Vec2 before, bool active, std::uint64_t now_ns) {
    GameSession& session = loop.session;
    if (gameplay_active(loop) && session.camera_valid) {
        track_sector_and_doors(loop.mover, before, session.camera);
    }
    if (active) {
        loop.mover.advance_doors(now_ns);
    } else {
        loop.mover.rebuild_collision_lists();
    }
}

double take_frame_time(GameLoop& loop) {
    const std::uint64_t now = platform::ticks_ms();
    const double dt = static_cast<double>(now - loop.last_frame_ms) / 1000.0;
    loop.last_frame_ms = now;
    return dt;
}

void trace_update(const GameLoop& loop, double dt, unsigned ticks, bool active) {
    const GameSession& session = loop.session;
    const unsigned level = session.level_file ? session.level_file->level.index + 1 : 0;
    shot_line("update",
              "dt_ms=%.3f gameplay_ticks=%u active=%d modal=%d held=%d pressed=%d level=%u",
              dt * 1000.0, ticks, active ? 1 : 0, 0, 0, 0, level);
}

// Test hook: with KORVALEN_EXIT_AFTER_FRAMES=N the window is asked to close after N presented
// frames, so whole-program tests end a headless run the way a player closes the window.
void request_close_after_test_frames(GameLoop& loop) {
    ++loop.presented_frames;
    if (loop.exit_after_frames && loop.presented_frames == *loop.exit_after_frames) {
        platform::Event close;
        close.type = platform::EventType::WindowCloseRequested;
        close.window_id = loop.window.id();
        platform::push_event(close);
    }
}

bool run_frame(GameLoop& loop) {
    if (shot_trace().enabled) {
        ++shot_trace_frame();
    }
    if (!handle_events(loop)) {
        return false;
    }
    const double dt = take_frame_time(loop);
    const bool modal = false;
    advance_wall_animation(loop.session.wall_materials, modal ? 0.0 : dt);
    advance_session_objects(loop.session, modal ? 0.0 : dt);
    const Vec2 before{loop.session.camera.x, loop.session.camera.y};
    if (!move_player(loop, dt, modal)) {
        return false;
    }
    std::uint64_t now_ns = platform::ticks_ns();
    const bool active = loop.mover.set_running(gameplay_active(loop), now_ns);
    const unsigned ticks = active ? loop.mover.advance_and_read(now_ns) : 0u;
    track_doors(loop, before, active, now_ns);
    if (shot_trace().enabled) {
        trace_update(loop, dt, ticks, active);
    }
    now_ns = platform::ticks_ns();
    loop.mover.advance_and_reset(now_ns);
    loop.session.frame_composer->settings = view_settings(loop.settings);
    Tint tint;
    if (!draw_frame(loop.session, loop.renderer, loop.view3d, modal, tint)) {
        platform::log("Rendering failed: %s", platform::get_error().c_str());
        loop.exit_code = 1;
        return false;
    }
    request_close_after_test_frames(loop);
    return true;
}

} // namespace

void run_game_loop(GameSession& session, platform::Window& window, platform::Renderer& renderer,
                   const std::filesystem::path& lab_path, const std::filesystem::path& data_folder,
                   UserSettings& settings, const std::filesystem::path& settings_path,
                   int& exit_code) {
    // Level changes read GAME.LAB and the data folder.
    (void)lab_path;
    (void)data_folder;
    GameLoop loop{session, window, renderer,     settings,      exit_code,     false,  true,
                  0,       0,      std::nullopt, settings_path, PlayerMover{}, nullptr};
    set_up(loop);
    while (loop.running) {
        loop.running = run_frame(loop);
    }
}

void advance_session_objects(GameSession& session, double dt) {
    if (!session.objects) {
        return;
    }
    try {
        advance_object_animation(*session.objects, session.object_clocks, dt);
        advance_object_drops(*session.objects, session.object_clocks, dt);
    } catch (const std::exception& failure) {
        session.objects->animated = false;
        platform::log_warn("Object animation stopped: %s", failure.what());
    }
}

std::string session_window_title(const GameSession& session) {
    return window_title(session.wall_materials);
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

std::optional<std::uint64_t> parse_exit_after_frames(const char* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    std::uint64_t frames = 0;
    const char* end = value + std::strlen(value);
    const auto [rest, error] = std::from_chars(value, end, frames);
    if (error != std::errc() || rest != end || frames == 0) {
        return std::nullopt;
    }
    return frames;
}

} // namespace korvalen
