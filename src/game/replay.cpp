/*
 * Runs a recording through the game's own frame step and writes the state it ends in as text.
 * play_recording prepares the session with begin_playback, then for each frame applies the
 * restarts due before it and calls play_frame. play_frame steps the session and repeats what
 * followed the step: a death, the ending, a story door or a lift ride. Times and cinematic results
 * come from the recording, so no cinematic is shown here. end_state_dump changes nothing in the
 * session and prints its lines in a fixed order, so two dumps can be compared line by line.
 */
#include "game/replay.hpp"

#include "actors/enemy_report.hpp"
#include "game/frame_step.hpp"
#include "game/level_change.hpp"
#include "game/level_entry.hpp"
#include "game/story_transitions.hpp"

#include <cstdio>
#include <map>
#include <span>
#include <sstream>
#include <string_view>

namespace korvalen {
namespace {

// Control characters as \r, \n or \xHH, so that a text stays on its line.
std::string escaped_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\') {
            // Doubled so that a backslash followed by n in the text cannot be mistaken for an
            // escaped line feed.
            escaped += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The test above is made on the unsigned value. Where char is signed, a byte from 0x80
            // up would otherwise be negative, count as a control character and be escaped. Byte
            // 0x07 becomes \x07, four characters and the terminator, which fits the buffer.
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Puts a space before each word, so callers write their label without one after it: 0x1 and 0xABCD
// give " 0001 abcd". An empty list adds nothing to the line.
std::string hex_words(std::span<const std::uint16_t> words) {
    std::string text;
    char word[8];
    for (const std::uint16_t value : words) {
        std::snprintf(word, sizeof word, " %04x", value);
        text += word;
    }
    return text;
}

// The sector number is printed only when has_sector is set; otherwise the line says none, so a
// leftover number cannot show up as a difference.
void dump_camera(const Camera& camera, bool valid, std::ostream& out) {
    out << "camera valid=" << flag_text(valid) << " x=" << exact_text(camera.x)
        << " y=" << exact_text(camera.y) << " angle=" << exact_text(camera.angle)
        << " eye=" << exact_text(camera.eye_height) << " tick_time=" << exact_text(camera.tick_time)
        << " speed=" << exact_text(camera.speed) << " bob=" << camera.bob_phase
        << " sector=" << (camera.has_sector ? std::to_string(camera.sector) : std::string("none"))
        << '\n';
}

void dump_objects(const GameSession& session, std::ostream& out) {
    const ObjectClocks& clocks = session.object_clocks;
    out << "walls clock=" << exact_text(session.wall_clock.seconds) << '\n';
    out << "object_clocks tick=" << clocks.tick << " fast=" << exact_text(clocks.fast_accumulator)
        << " drop=" << exact_text(clocks.drop_accumulator) << '\n';
    // A session without objects prints "objects none", which stays distinct from a level whose
    // list is empty, printed as "objects 0:".
    if (!session.objects) {
        out << "objects none\n";
        return;
    }
    out << "objects " << session.objects->instances.size() << ':';
    for (const SceneSprite& sprite : session.objects->instances) {
        out << ' ' << sprite.image << '@' << exact_text(sprite.z);
    }
    out << '\n';
}

void dump_enemies(const GameSession& session, std::ostream& out) {
    if (!session.enemies) {
        out << "enemies none\n";
        return;
    }
    out << "enemies " << session.enemies->enemies.size() << '\n';
    for (const EnemyRecord& enemy : session.enemies->enemies) {
        // The record is dumped in its word form, so what enemy_to_words leaves out does not show
        // in the dump.
        const EnemyWords words = enemy_to_words(enemy);
        out << "enemy" << hex_words(words) << '\n';
    }
}

// Enumerations are written as their numbers, so reordering their values changes the dump although
// the game behaves the same.
void dump_player(const PlayerState& player, std::ostream& out) {
    out << "player health=" << player.health << " oxygen=" << player.oxygen
        << " fraction=" << exact_text(player.oxygen_fraction)
        << " death=" << static_cast<int>(player.death_cause)
        << " reported=" << static_cast<int>(player.reported_death)
        << " was_running=" << flag_text(player.was_running) << " battery=" << player.battery
        << " battery_use=" << static_cast<int>(player.battery_use) << " weapon=" << player.weapon
        << " ammo=" << player.ammo << '\n';
    out << "alerts " << player.alerts.entries.size() << ':';
    for (const Alert& alert : player.alerts.entries) {
        out << ' ' << static_cast<int>(alert.type) << '@' << exact_text(alert.age);
    }
    out << '\n';
    // These are the texts as alert_texts makes them from the entries above. Escaping keeps each on
    // its own line even when it contains line breaks.
    for (const std::string& text : alert_texts(player.alerts)) {
        out << "alert_text " << escaped_text(text) << '\n';
    }
}

void dump_hud(const HudStatus& hud, std::ostream& out) {
    out << "hud health=" << hud.health << " oxygen=" << hud.oxygen << " weapon=" << hud.weapon
        << " shown=" << flag_text(hud.weapon_shown) << " flash=" << flag_text(hud.flash)
        << " barrel=" << hud.barrel << " ammo=" << hud.ammo << " radar=" << hud.radar_phase << '/'
        << flag_text(hud.radar_on) << " battery=" << hud.battery << '/'
        << flag_text(hud.battery_in_use) << " bottle=" << flag_text(hud.bottle_present)
        << " cards=" << hud.card_count << " injectors=" << hud.injector_count
        << " blips=" << hud.blip_count << ':';
    // Runs to blip_count rather than over the whole of blips, so entries beyond the count are not
    // printed. The count must not exceed the size of blips.
    for (std::size_t i = 0; i < hud.blip_count; ++i) {
        const RadarBlip& blip = hud.blips[i];
        out << ' ' << blip.x << ',' << blip.y << ',' << blip.intensity;
    }
    out << '\n';
}

// Takes the system by reference, so the caller has to test that the session has enemies first.
void dump_enemy_system(const EnemySystem& system, std::ostream& out) {
    out << "enemy_system accumulator=" << exact_text(system.tick_accumulator)
        << " primed=" << flag_text(system.primed) << " ticks=" << system.tick_count
        << " hurt=" << system.hurt_timer << " hit_sounds=" << system.shot_sound_toggle
        << " final_dead=" << flag_text(system.final_enemy_dead) << '\n';
}

void dump_shots(const ShotSystem& shots, std::ostream& out) {
    out << "shots frame_rate=" << shots.frame_rate << " counted=" << shots.frames_counted
        << " cooldown=" << shots.cooldown << " barrel=" << shots.barrel
        << " last_weapon=" << shots.last_weapon << " rate_timer=" << exact_text(shots.rate_timer)
        << " steps=" << exact_text(shots.step_accumulator)
        << " flash=" << exact_text(shots.flash_time)
        << " latched=" << flag_text(shots.trigger_latched)
        << " pending=" << flag_text(shots.press_pending)
        << " timing=" << flag_text(shots.timing_started) << " sprites=" << shots.sprites.size()
        << '\n';
    // Each slot gets a line whatever its state, so a line's position among them tells the slot,
    // and a value left in an idle slot shows up too.
    for (const Shot& shot : shots.slots) {
        out << "shot " << static_cast<int>(shot.state) << ' ' << shot.weapon << ' ' << shot.phase
            << ' ' << exact_text(shot.x) << ' ' << exact_text(shot.y) << ' '
            << exact_text(shot.angle) << ' ' << exact_text(shot.traveled) << ' '
            << exact_text(shot.lateral) << ' ' << exact_text(shot.vertical) << ' '
            << exact_text(shot.z) << ' ' << flag_text(shot.hit_wall) << '\n';
    }
}

void dump_bomb(const GameSession& session, std::ostream& out) {
    const Detonation& b = session.bomb;
    const BombEffects& e = b.effects;
    out << "bomb phase=" << static_cast<int>(b.phase) << " counter=" << b.counter
        << " shake=" << b.shake << " sector=" << b.sector << " x=" << b.x << " y=" << b.y
        << " seed=" << b.seed << " sprites=" << b.sprites.size() << '\n';
    out << "bomb_effects detonated=" << flag_text(e.detonated)
        << " burnt_out=" << flag_text(e.burnt_out) << " shaking=" << flag_text(e.shaking)
        << " image=" << e.image << " size=" << e.size << " flash=" << e.flash
        << " shake=" << e.shake_dx << ',' << e.shake_dy << ',' << e.shake_dz << '\n';
    out << "generators_destroyed";
    // Copied into a std::map so that levels come out in ascending order, whatever order the
    // session's container has. The copy lives until the loop ends. Level 3 with sector 5 and level
    // 1 with sectors 2 and 7 print as " 1:2,7 3:5".
    for (const auto& [level, sectors] :
         std::map(session.destroyed_generators.begin(), session.destroyed_generators.end())) {
        // A level with an empty list prints nothing, the same as a level that has no entry, since
        // both mean that nothing was destroyed there.
        if (sectors.empty()) {
            continue;
        }
        out << ' ' << level << ':';
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            out << (i == 0 ? "" : ",") << sectors[i];
        }
    }
    out << '\n';
    out << "map open=" << flag_text(session.map.open) << " zone=" << session.map.zone << '\n';
}

// Besides the interaction itself this writes the carried items, the interactive walls and a
// running death, and ends with dump_bomb. The message and death lines appear only when there is
// something to report, so the number of lines varies with the state.
void dump_interaction(const GameSession& session, std::ostream& out) {
    const PlayerState& player = session.player;
    out << "items cards=" << player.cards[0] << ',' << player.cards[1] << ',' << player.cards[2]
        << " injectors=" << player.injectors[0] << ',' << player.injectors[1]
        << " bottle=" << player.oxygen_bottle << " mine=" << player.mine << '\n';
    const InteractionState& s = session.interaction;
    out << "interaction open=" << flag_text(s.open) << " mode=" << static_cast<int>(s.mode)
        << " cursor=" << s.cursor << " step=" << s.step << '/' << s.step_frame
        << " typed=" << (s.typed.empty() ? std::string("-") : s.typed) << " zone=" << s.zone_index
        << " panel=" << s.panel_zone << '/' << s.panel_timer
        << " security_off=" << s.security_off_count << '/' << flag_text(s.all_security_off)
        << " seized=";
    // One digit per flag without separators, so the position in the row is the index: 0100 means
    // that the second flag is set.
    for (const bool seized : s.seized) {
        out << (seized ? '1' : '0');
    }
    out << " expired=";
    for (const bool expired : s.panel_expired) {
        out << (expired ? '1' : '0');
    }
    out << '\n';
    if (!s.message.empty()) {
        out << "interaction_message " << escaped_text(s.message) << '\n';
    }
    out << "interactive_walls " << session.interactive_walls.size() << ':';
    for (const InteractiveWall& wall : session.interactive_walls) {
        // std::hex stays in force on the stream, so std::dec has to follow, or the numbers written
        // later would come out in hexadecimal. A content of 26 prints as 1a.
        out << ' ' << std::hex << static_cast<int>(wall.kind) << '/' << wall.content << std::dec;
    }
    out << '\n';
    if (death_active(session.death)) {
        const DeathState& d = session.death;
        out << "death kind=" << static_cast<int>(d.kind) << " stage=" << static_cast<int>(d.stage)
            << " frames=" << d.frame_count << " movie=" << d.movie_frame
            << " revealed=" << d.revealed << " ticks=" << exact_text(d.ticks)
            << " ready=" << flag_text(d.ready_for_key) << '\n';
    }
    dump_bomb(session, out);
}

} // namespace

namespace {

// The recorded results of the frame's cinematics, in the order the game played them; a frame
// recorded before they were kept finished them all.
class RecordedCinematics {
public:
    // Keeps a reference to the frame's list and not a copy, so the frame must outlive the reader.
    explicit RecordedCinematics(const FrameInput& frame) : results_(frame.cinematics) {}
    CinematicResult next() {
        return next_ < results_.size() ? results_[next_++] : CinematicResult::Finished;
    }
    bool more() const { return next_ < results_.size(); }

private:
    const std::vector<CinematicResult>& results_;
    std::size_t next_ = 0;
};

// What the game did after the frame's step: a story door's cinematic and its consequences, then
// a lift ride. False when the game ended there.
bool replay_transitions(GameSession& session, const FrameInput& frame, const FrameReport& report,
                        const std::filesystem::path& lab_path) {
    // One reader serves the whole frame. The door takes its results first and the ride goes on
    // from where the door stopped, so changing the order of the calls would hand results to the
    // wrong cinematic.
    RecordedCinematics cinematics(frame);
    // The flag is set before the ending begins, so a later frame that reports the same death does
    // not start it again. This branch returns, so a story door or a ride reported in the same
    // frame is not looked at.
    if (report.final_enemy_dead && !session.ending_played) {
        session.ending_played = true;
        begin_ending(session, frame.ns);
        session.last_frame_ms = frame.ms;
        const CinematicResult result = cinematics.next();
        return result != CinematicResult::QuitRequested && result != CinematicResult::Failed;
    }
    // Takes the messages of level loading, and its content is not used.
    std::ostringstream quiet;
    std::optional<ElevatorRequest> ride_request = report.level_request;
    if (report.story_door != StoryDoor::None) {
        begin_story_transition(session, frame.ns);
        const CinematicResult result = cinematics.next();
        // Remains false for a Communication door. For the other doors, two recorded Finished
        // results make it true. With a single one, more() is false and the default Finished of
        // next() is not taken for a flight. If the boarding did not finish, the tests stop early
        // and further results stay unread.
        bool left = false;
        if (report.story_door == StoryDoor::Communication) {
            end_communication(session, frame.ns);
        } else {
            // The flight follows only a boarding that launched; both must finish.
            left = result == CinematicResult::Finished && cinematics.more() &&
                   cinematics.next() == CinematicResult::Finished;
            end_shuttle(session, left, frame.ns);
        }
        session.last_frame_ms = frame.ms;
        // Tested after the end call above, so the transition that was begun is ended even when the
        // player quit during the cinematic.
        if (result == CinematicResult::QuitRequested || result == CinematicResult::Failed) {
            return false;
        }
        if (left && !lab_path.empty()) {
            // The flight already changes the level in this frame, so a lift ride requested in the
            // same step is dropped.
            ride_request.reset();
            if (change_level(session, lab_path, shuttle_arrival(), false, nullptr, quiet, quiet,
                             frame.ns) != LevelChangeResult::Changed) {
                return false;
            }
            session.last_frame_ms = frame.ms;
        }
    }
    // Without the installation a ride cannot be served; the recording plays on where it is.
    if (!ride_request || lab_path.empty()) {
        return true;
    }
    // The callback ignores the number it is given and answers with the next recorded result, so
    // the ride takes the course it took in the game.
    const LevelChangeResult rode = ride(session, lab_path, *ride_request, frame.ms, frame.ns, quiet,
                                        quiet, [&cinematics](int) { return cinematics.next(); });
    // Stayed lets playback go on, since a ride that leaves the player on the level does not end
    // the game. Other results stop it.
    return rode == LevelChangeResult::Changed || rode == LevelChangeResult::Stayed;
}

} // namespace

namespace {

// An empty code restarts without a continuation and a known code restarts from its continuation.
// An unknown code leaves the session alone, as does an empty lab_path, because there is no level
// file to load from.
void restart_from(GameSession& session, const std::filesystem::path& lab_path,
                  const std::string& code, std::uint64_t ms, std::uint64_t ns) {
    const Continuation* continuation = code.empty() ? nullptr : find_continuation(code);
    if (!lab_path.empty() && (code.empty() || continuation)) {
        std::ostringstream quiet;
        restart_game(session, lab_path, continuation, ms, ns, quiet, quiet);
    }
}

} // namespace

// The settings and the death presentation are put in place before a restart by code, and
// start_play comes last so that it acts on the level the recording begins in.
void begin_playback(GameSession& session, const Recording& recording,
                    const std::filesystem::path& lab_path) {
    session.colored_lights = recording.colored_lights;
    session.ignore_locker_codes = recording.ignore_locker_codes;
    if (!lab_path.empty()) {
        // The data folder is looked for beside the level file: a lab_path of game/GAME.LAB gives
        // game/DATA.
        load_death_presentation(session, lab_path.parent_path() / "DATA");
    }
    // Here an empty code means no restart, unlike in the recording's list of restarts. The session
    // is then played as the caller prepared it, so its level must already be loaded.
    if (!recording.code.empty()) {
        restart_from(session, lab_path, recording.code, recording.start_ms, recording.start_ns);
    }
    start_play(session, recording.start_ms, recording.start_ns);
}

// False means that the game ended in this frame, and the caller must not play further frames. The
// step has been applied by then, so the session holds the state at that end.
bool play_frame(GameSession& session, const FrameInput& frame,
                const std::filesystem::path& lab_path) {
    const FrameReport report = step_frame(session, frame);
    // The game starts it from its last picture; the states do not depend on the picture.
    if (report.death_due != DeathKind::None) {
        const std::vector<std::uint32_t> picture(death_pixel_count, 0x000000FF);
        death_start(session.death, *session.death_resources, report.death_due, picture);
    }
    return replay_transitions(session, frame, report, lab_path);
}

void play_recording(GameSession& session, const Recording& recording,
                    const std::filesystem::path& lab_path) {
    begin_playback(session, recording, lab_path);
    // Moves through the restarts alongside the frames, so the list must be in ascending order of
    // before_frame. With restarts before frames 0, 5 and 5, the first is applied ahead of frame 0
    // and the other two, in list order, ahead of frame 5. An entry out of order would not be
    // matched and would hold back those after it.
    std::size_t next_restart = 0;
    for (std::size_t i = 0; i < recording.frames.size(); ++i) {
        for (; next_restart < recording.restarts.size() &&
               recording.restarts[next_restart].before_frame == i;
             ++next_restart) {
            const Restart& r = recording.restarts[next_restart];
            restart_from(session, lab_path, r.code, r.ms, r.ns);
        }
        if (!play_frame(session, recording.frames[i], lab_path)) {
            return; // the game ended there
        }
    }
}

// Each part of the state has its own labelled line or group of lines, and parts that the session
// may lack are tested before they are read. Changing a label or the order makes new dumps differ
// from stored ones.
std::string end_state_dump(const GameSession& session) {
    std::ostringstream out;
    dump_camera(session.camera, session.camera_valid, out);
    const GameClock& clock = session.mover.clock();
    out << "clock ticks=" << clock.ticks << " remainder=" << clock.remainder
        << " paused=" << flag_text(clock.paused) << " active=" << flag_text(session.mover.active())
        << '\n';
    // Without a level the connections line is missing altogether, where other absent parts print
    // none.
    if (session.level_file) {
        const std::vector<std::uint16_t>& states = session.level_file->level.connection_states;
        out << "connections " << states.size() << ':' << hex_words(states) << '\n';
    }
    // Only the numbers of segments and faces are written, so a change in their positions alone
    // does not show here.
    out << "collision solid=" << session.mover.solid_segments().size()
        << " door_faces=" << session.mover.door_faces().size() << '\n';
    out << "light_tint " << session.light_tint.percent << ' ' << session.light_tint.red << ' '
        << session.light_tint.green << ' ' << session.light_tint.blue << '\n';
    dump_objects(session, out);
    dump_player(session.player, out);
    dump_interaction(session, out);
    dump_enemies(session, out);
    // No else branch is needed, because dump_enemies has already written "enemies none" for this
    // case.
    if (session.enemies) {
        dump_enemy_system(*session.enemies, out);
        out << enemy_effects_dump(*session.enemies);
    }
    if (session.shots) {
        dump_shots(*session.shots, out);
    } else {
        out << "shots none\n";
    }
    if (session.hud) {
        dump_hud(session.hud_status, out);
    } else {
        out << "hud none\n";
    }
    const SurgeState& surge = session.surge;
    out << "surge countdown=" << surge.countdown << " seed=" << surge.seed
        << " darkness=" << surge.darkness << " fraction=" << exact_text(surge.fraction)
        << " active=" << flag_text(surge.active) << '\n';
    out << "sound door_latch=" << flag_text(session.door_sound_latch)
        << " stance=" << flag_text(session.stance) << '\n';
    return out.str();
}

} // namespace korvalen
