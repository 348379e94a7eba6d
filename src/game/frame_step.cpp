#include "game/frame_step.hpp"

#include "actors/enemy_behaviour.hpp"
#include "actors/generators.hpp"
#include "game/bomb.hpp"
#include "game/hud_status.hpp"
#include "game/level_assets.hpp"
#include "interaction/tints.hpp"
#include "platform/log.hpp"
#include "platform/shot_trace.hpp"
#include "world/door_tracking.hpp"
#include "world/point_location.hpp"
#include "world/push_out.hpp"

#include <cmath>
#include <exception>

namespace korvalen {
namespace {

constexpr MovementParams player_movement{};
// Below this eye height the player is crouching and cannot run.
constexpr double run_eye_height = 150.0;

ObjectImages object_images(const ObjectSet& objects) {
    ObjectImages images;
    images.bank = static_cast<std::uint16_t>(objects.bank);
    images.current_image = [&objects](std::uint64_t sector,
                                      std::uint64_t entity) -> std::optional<unsigned> {
        const std::optional<std::size_t> instance = find_object_instance(objects, sector, entity);
        if (!instance) {
            return std::nullopt;
        }
        return static_cast<unsigned>(objects.instances[*instance].image);
    };
    return images;
}

// The screen up advances with the frame; one that closes itself is gone.
void advance_modal(GameSession& session, double dt) {
    if (session.modal && session.modal->advance && !session.modal->advance(dt)) {
        session.modal.reset();
    }
}

// The interfaces take the frame's requests and run their steps. A wall's interface that closes
// leaves the player a step back from it, so the next use is a deliberate one.
void run_interfaces(GameSession& session, const FrameInput& input, double dt, FrameReport& report) {
    if (!session.level_file) {
        return;
    }
    InteractionState& state = session.interaction;
    const bool wall_was_open = state.open && state.mode != InteractionMode::Inventory;
    InteractionWorld world{session.level_file->level,      session.interactive_walls,
                           session.mover.solid_segments(), session.camera,
                           session.ignore_locker_codes,    session.interaction_assets.has_value()};
    const bool allowed = session.view3d && session.camera_valid;
    interaction_input(state, input.interaction, session.player, world, allowed, dt,
                      report.interface_sounds);
    if (state.mine_used) {
        state.mine_used = false;
        if (session.camera.has_sector && session.camera.sector < world.level.sectors.size()) {
            const Sector& sector = world.level.sectors[session.camera.sector];
            place_bomb(session.bomb, static_cast<std::uint16_t>(session.camera.sector),
                       static_cast<int>(std::lround(session.camera.x - sector.origin_x)),
                       static_cast<int>(std::lround(session.camera.y - sector.origin_y)));
            raise_alert(session.player.alerts, AlertType::BombWarning);
            report.bomb_placed = true;
        }
    }
    report.level_request = std::move(state.level_request);
    state.level_request.reset();
    if (wall_was_open && !state.open && !report.level_request && session.camera_valid &&
        alive(session.player)) {
        step_back(session.camera, session.mover.solid_segments(), player_movement,
                  camera_callback(session));
    }
}

// A bank too small for one of its later animation frames only shows up on that frame: its
// objects then stay as they are and the game goes on.
void advance_objects(GameSession& session, double dt) {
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

// The player is stopped by enemies, as by walls.
AfterStepCallback enemy_blocking(GameSession& session) {
    if (!session.enemies || !session.level_file) {
        return {};
    }
    return [&session](Vec2 step_start, Camera& camera) {
        Vec2 end{camera.x, camera.y};
        block_player(*session.enemies, session.level_file->level, step_start, end,
                     session.mover.solid_segments());
        camera.x = end.x;
        camera.y = end.y;
    };
}

// Walks the player by the frame's intent. The enemies' update calls it for each slice of time
// between their ticks, so the two move in step; the frame calls it directly for the time the
// enemies did not take. Either way every second of the frame is walked exactly once.
struct PlayerWalk {
    GameSession& session;
    std::optional<MovementIntent> intent;
    CameraCallback camera_hook;
    AfterStepCallback after_step;
    double walked = 0.0;
    FrameReport& report;

    void operator()(double seconds) {
        walked += seconds;
        if (!intent) {
            return;
        }
        const MoveReport moved =
            move_player(session.camera, *intent, seconds, session.mover.solid_segments(),
                        camera_hook, after_step);
        report.footsteps += moved.footsteps;
        report.running = report.running || moved.running;
        intent->mouse_dx = 0.0; // the mouse turned the view once, on the first slice
    }
};

PlayerWalk player_walk(GameSession& session, const FrameInput& input, FrameReport& report) {
    session.intent = input.movement.value_or(MovementIntent{});
    std::optional<MovementIntent> intent = input.movement;
    // The dead and an unplaced camera do not walk.
    if (!session.camera_valid || !alive(session.player)) {
        intent.reset();
    }
    return {session, intent, camera_callback(session), enemy_blocking(session), 0.0, report};
}

// The enemies take the player's walk this frame: they will run their ticks.
bool enemies_walk_player(const GameSession& session, bool active) {
    return active && session.enemies && session.enemies->primed &&
           !session.enemies->final_enemy_dead && alive(session.player);
}

void take_game_events(GameSession& session, const FrameInput& input) {
    for (const GameEvent event : input.events) {
        if (event == GameEvent::FocusChanged) {
            session.player.was_running = false;
        }
    }
}

// Shots in flight arrive with the weapons; recordings can already carry their hits.
void apply_shot_hits(GameSession& session, const FrameInput& input) {
    if (!session.enemies) {
        return;
    }
    for (const ShotHit& hit : input.shot_hits) {
        damage_enemy(*session.enemies, hit.enemy, hit.weapon, hit.angle);
    }
}

void update_enemies_for_frame(GameSession& session, double dt, bool active, PlayerWalk& walk) {
    if (!session.enemies || !session.level_file) {
        return;
    }
    const std::optional<ObjectImages> images =
        session.objects ? std::optional(object_images(*session.objects)) : std::nullopt;
    const EnemyWorld world{session.level_file->level, session.doors, session.mover.solid_segments(),
                           images ? &*images : nullptr};
    PlayerState& player = session.player;
    const EnemyTarget target{session.camera, [&player] { return alive(player); },
                             [&player](int points) { damage(player, points); }};
    update_enemies(*session.enemies, world, target, dt, active,
                   [&walk](double seconds) { walk(seconds); });
}

// Trace lines carry the frame's own time, so that a replay writes the same ones.
ShotTrace shot_trace_for(const FrameInput& input) {
    if (!platform::shot_trace().enabled) {
        return {};
    }
    const std::uint64_t ns = input.ns;
    return [ns](const char* event, const std::string& details) {
        platform::shot_line_at(ns, event, details);
    };
}

FireResult update_weapons(GameSession& session, const FrameInput& input, double dt, bool active) {
    if (!weapons_available(session)) {
        return FireResult::Nothing;
    }
    PlayerState& player = session.player;
    const ShotWorld world{session.collision_segments, session.mover.door_faces(),
                          session.enemies ? &*session.enemies : nullptr};
    const ShotWeapon weapon{player.weapon, player.ammo,
                            [&player] { return consume_round(player); }};
    return update_shots(*session.shots, session.camera, world, weapon,
                        {input.fire.held, input.fire.pressed}, active, dt, shot_trace_for(input));
}

// Enemies, shots and the doors the enemies push, while the simulation runs.
void simulate(GameSession& session, const FrameInput& input, double dt, bool active,
              PlayerWalk& walk, FrameReport& report) {
    update_enemies_for_frame(session, dt, active, walk);
    if (active && session.enemies && session.level_file) {
        run_generators(*session.enemies, session.level_file->level, session.camera, report.ticks,
                       session.generator_timer);
    }
    report.fire = update_weapons(session, input, dt, active);
    if (!active) {
        return;
    }
    apply_shot_hits(session, input);
    if (session.enemies) {
        apply_door_pushes(session.mover, session.enemies->door_pushes, session.camera);
    }
}

// The charge runs on the game's ticks; what its blast destroyed stays destroyed for the level.
void run_bomb(GameSession& session, FrameReport& report) {
    if (!report.active || !session.level_file || !session.camera_valid) {
        return;
    }
    Level& level = session.level_file->level;
    const BombWorld world{level,
                          session.camera,
                          session.player,
                          session.enemies ? &*session.enemies : nullptr,
                          session.objects ? &*session.objects : nullptr,
                          &session.bomb_images};
    try {
        const std::vector<std::uint16_t> destroyed = update_bomb(session.bomb, world, report.ticks);
        std::vector<std::uint16_t>& kept = session.destroyed_generators[level.index];
        kept.insert(kept.end(), destroyed.begin(), destroyed.end());
    } catch (const std::exception& failure) {
        report.bomb_failure = failure.what();
    }
    report.bomb_detonated = session.bomb.effects.detonated;
}

// Running while walking doubles the air used.
PlayerUpdate update_vitals(GameSession& session, const FrameReport& report) {
    PlayerFrame frame;
    frame.seconds = report.dt;
    frame.running = report.active;
    frame.extra = report.moved > 0.0 && report.running ? 1 : 0;
    frame.ticks = report.ticks;
    // The death presentation plays the death's sound itself.
    frame.silent = session.death_resources.has_value();
    return update_player(session.player, frame);
}

constexpr std::uint32_t surge_alarm_sound = 14;

// Surges follow the game clock and stay hidden while the player is dead or a screen is up;
// while one runs the helmet warns every frame.
SurgeStep advance_power_surge(GameSession& session, const FrameReport& report) {
    const bool suppress = !alive(session.player) || modal_up(session);
    const SurgeStep step = advance_surge(session.surge, report.active ? report.dt : 0.0, suppress);
    if (step.active) {
        raise_alert(session.player.alerts, AlertType::PowerSurge);
    }
    return step;
}

// One step of a running death presentation per frame, and only while the window has the
// keyboard: its sound and silence go to the host.
void run_death_presentation(GameSession& session, const FrameInput& input, double dt,
                            FrameReport& report) {
    DeathState& death = session.death;
    if (!session.death_resources || !death_active(death) || death_over(death) ||
        !input.keyboard_focus) {
        return;
    }
    death_step(death, *session.death_resources, dt, input.key_pressed, input.any_key_held);
    if (take_sound_request(death)) {
        if (const std::optional<int> effect = death_sound_effect(death.kind)) {
            report.sound_requests.push_back({static_cast<std::uint32_t>(*effect)});
        }
    }
    report.stop_all_sounds = take_stop_request(death);
}

DeathKind death_kind(DeathCause cause) {
    switch (cause) {
    case DeathCause::Killed:
        return DeathKind::Wounds;
    case DeathCause::Suffocated:
        return DeathKind::Oxygen;
    case DeathCause::Alive:
        break;
    }
    return DeathKind::None;
}

// Once the player is dead: the presentation is due, or its game over (or a death nothing
// shows) opens the menu.
void check_death(const GameSession& session, FrameReport& report) {
    if (alive(session.player)) {
        return;
    }
    if (!session.death_resources || death_over(session.death)) {
        report.death_menu = true;
    } else if (!death_active(session.death)) {
        report.death_due = death_kind(session.player.death_cause);
    }
}

// The communication's door is asked first, the shuttle's second, while the game runs.
StoryDoor fired_story_door(GameSession& session, bool active) {
    if (!active || !alive(session.player) || !session.level_file || !session.camera_valid) {
        return StoryDoor::None;
    }
    const std::optional<std::uint32_t> sector =
        session.camera.has_sector ? std::optional(session.camera.sector) : std::nullopt;
    Level& level = session.level_file->level;
    if (communication_door_fired(level, sector)) {
        return StoryDoor::Communication;
    }
    return shuttle_door_fired(level, sector) ? StoryDoor::Shuttle : StoryDoor::None;
}

constexpr std::uint32_t fire_failed_sound = 0;
constexpr std::uint32_t footstep_sound = 7;
constexpr std::uint32_t door_sound = 27;
constexpr std::uint32_t killed_sound = 25;
constexpr std::uint32_t suffocated_sound = 26;
constexpr std::uint32_t bomb_countdown_sound = 29;
constexpr std::uint32_t bomb_blast_sound = 17;

// A door near the player is moving (its opening between 1 and 59): one of the doors of the
// player's sector, or any when the sector is not known.
bool door_moving_nearby(const GameSession& session) {
    if (!session.level_file) {
        return false;
    }
    const Level& level = session.level_file->level;
    for (const Door& door : session.doors) {
        const std::uint16_t state = level.connection_states[door.state_index];
        const int opening = state & connection_position_mask;
        if (opening < 1 || opening > 59) {
            continue;
        }
        if (!session.camera.has_sector || session.camera.sector >= level.sectors.size()) {
            return true;
        }
        for (const Wall& wall : level.sectors[session.camera.sector].walls) {
            if (wall.link == door.state_index && wall.type >= 0x1000 && wall.type <= 0x1FFF) {
                return true;
            }
        }
    }
    return false;
}

std::vector<SoundRequest> frame_sounds(GameSession& session, const FrameReport& report) {
    std::vector<SoundRequest> sounds;
    for (const std::uint32_t effect : report.interface_sounds) {
        sounds.push_back({effect});
    }
    if (report.fire == FireResult::Fired) {
        sounds.push_back({static_cast<std::uint32_t>(session.player.weapon + 1)});
    } else if (report.fire != FireResult::Nothing) {
        sounds.push_back({fire_failed_sound, false, true});
    }
    if (report.footsteps > 0) {
        sounds.push_back({footstep_sound, false, true});
    }
    for (const std::uint32_t code : report.sounds) {
        sounds.push_back({code, true});
    }
    if (report.vitals.start_death_sound) {
        sounds.push_back({static_cast<std::uint32_t>(*report.vitals.start_death_sound)});
    }
    if (report.vitals.stop_death_sound) {
        sounds.push_back({killed_sound, false, false, true});
        sounds.push_back({suffocated_sound, false, false, true});
    }
    if (report.surge.changed) {
        SoundRequest alarm{surge_alarm_sound};
        alarm.stop = !report.surge.active;
        sounds.push_back(alarm);
    }
    if (report.bomb_placed) {
        sounds.push_back({bomb_countdown_sound, true});
    }
    if (report.bomb_detonated) {
        sounds.push_back({bomb_blast_sound, true});
    }
    const bool door_moving = door_moving_nearby(session);
    if (door_moving && !session.door_sound_latch) {
        sounds.push_back({door_sound});
    }
    session.door_sound_latch = door_moving;
    return sounds;
}

} // namespace

void start_play(GameSession& session, std::uint64_t ms, std::uint64_t ns) {
    Level* level = session.level_file ? &session.level_file->level : nullptr;
    session.mover.init(level, session.collision_segments, session.doors, ns);
    session.view3d = session.camera_valid;
    session.last_frame_ms = ms;
}

FrameReport step_frame(GameSession& session, const FrameInput& input) {
    FrameReport report;
    // A clock that went back gives no time rather than an enormous one.
    const std::uint64_t elapsed_ms =
        input.ms > session.last_frame_ms ? input.ms - session.last_frame_ms : 0;
    report.dt = static_cast<double>(elapsed_ms) / 1000.0;
    session.last_frame_ms = input.ms;
    const double dt = report.dt;
    take_game_events(session, input);

    const bool screen_up = modal_up(session);
    run_death_presentation(session, input, dt, report);
    advance_modal(session, dt);
    run_interfaces(session, input, dt, report);
    advance_wall_animation(session.wall_materials, session.wall_clock, screen_up ? 0.0 : dt);
    advance_objects(session, screen_up ? 0.0 : dt);

    // Whether the simulation runs is known before the walk, which the enemies may take over.
    const bool gameplay = gameplay_active(session);
    report.active = session.mover.set_running(gameplay, input.ns);
    report.ticks = report.active ? session.mover.advance_and_read(input.ns) : 0;

    const Vec2 before{session.camera.x, session.camera.y};
    const double walk_time = screen_up ? 0.0 : dt;
    PlayerWalk walk = player_walk(session, input, report);
    if (!enemies_walk_player(session, report.active)) {
        walk(walk_time);
    }
    simulate(session, input, dt, report.active, walk, report);
    report.firing_possible = report.active && weapons_available(session);
    if (walk.walked < walk_time && alive(session.player)) {
        walk(walk_time - walk.walked); // beyond the enemies' frame cap, or after the last died
    }

    if (gameplay && alive(session.player) && session.camera_valid) {
        report.locked_door = track_sector_and_doors(session.mover, before, session.camera);
        if (report.locked_door) {
            raise_alert(session.player.alerts, AlertType::PortalLocked);
        }
    }
    if (report.active) {
        session.mover.advance_doors(input.ns);
    } else {
        session.mover.rebuild_collision_lists();
    }
    report.moved = std::hypot(session.camera.x - before.x, session.camera.y - before.y);
    run_bomb(session, report);

    report.vitals = update_vitals(session, report);
    report.surge = advance_power_surge(session, report);
    report.story_door = fired_story_door(session, report.active);
    if (session.enemies) {
        report.sounds = take_sound_events(*session.enemies);
        report.hurt = hurt_active(*session.enemies);
        report.final_enemy_dead = session.enemies->final_enemy_dead;
    }
    // After the death presentation's own sounds.
    const std::vector<SoundRequest> sounds = frame_sounds(session, report);
    report.sound_requests.insert(report.sound_requests.end(), sounds.begin(), sounds.end());
    check_death(session, report);
    if (session.hud) {
        session.hud_status = assemble_hud_status(session);
    }
    session.mover.advance_and_reset(input.ns);
    return report;
}

MoveReport move_player(Camera& camera, const MovementIntent& intent, double dt,
                       std::span<const CollisionSegment> segments,
                       const CameraCallback& camera_callback, const AfterStepCallback& after_step,
                       bool stance) {
    MoveReport report;
    const Camera before = camera;
    report.footsteps = move_camera(camera, intent, dt, player_movement, segments, stance,
                                   after_step, camera_callback);
    report.distance = std::hypot(camera.x - before.x, camera.y - before.y);
    report.running = !intent.frozen && intent.run && camera.eye_height >= run_eye_height &&
                     (intent.forward != 0.0 || intent.strafe != 0.0);
    return report;
}

CameraCallback camera_callback(GameSession& session) {
    if (!session.level_file) {
        return {};
    }
    return [&session](const Camera& before, Camera& proposed) {
        const Level& level = session.level_file->level;
        const Vec2 from{before.x, before.y};
        const PointLocation at = locate_point(level, from, sector_hint(before));
        if (!at.found) {
            return;
        }
        const Vec2 to{proposed.x, proposed.y};
        session.light_tint = light_tint(level, at.sector, to, session.colored_lights);
        const std::optional<ObjectImages> images =
            session.objects ? std::optional(object_images(*session.objects)) : std::nullopt;
        const PushOut out =
            push_out_of_objects(level, at.sector, from, to, images ? &*images : nullptr);
        proposed.x = out.position.x;
        proposed.y = out.position.y;
    };
}

Tint frame_tint(const GameSession& session) {
    const bool optics = session.player.battery_use == BatteryUse::Optics;
    const Tint surge = surge_tint(session.surge);
    // An enemy's hit shows as a red cast for as long as it hurts; a surge's darkness covers it.
    // The dead feel nothing: the enemies stop, and their hurt timer with them.
    if (session.enemies && hurt_active(*session.enemies) && alive(session.player) &&
        surge.percent == 0) {
        return {hurt_tint_percent, 63, 0, 0, optics};
    }
    return choose_tint(session.light_tint, surge, optics);
}

std::string session_window_title(const GameSession& session) {
    std::string title = window_title(session.wall_materials);
    if (!alive(session.player)) {
        title += " | DEAD";
    }
    return title;
}

} // namespace korvalen
