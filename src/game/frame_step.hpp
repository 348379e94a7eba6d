#pragma once

// One frame of the simulation, as a function of the session and a value: nothing in here reads
// the platform's clock, keyboard or mouse. The host loop builds the value from the devices and
// draws afterwards; a replay builds it from a recording.

#include "actors/shots.hpp"
#include "game/frame_input.hpp"
#include "game/game_session.hpp"
#include "game/story_doors.hpp"
#include "interaction/surge.hpp"
#include "player/player_state.hpp"
#include "render/tint.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/movement.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvalen {

// A sound effect of the level's bank for the host to play or stop.
struct SoundRequest {
    std::uint32_t effect = 0;
    bool restart_same = false;   // restart a voice already playing it rather than take another
    bool unless_playing = false; // only when it is not already playing
    bool stop = false;           // fade it out instead
    friend bool operator==(const SoundRequest&, const SoundRequest&) = default;
};

// What the frame did and what the host must do about it: nothing in the step draws or plays.
struct FrameReport {
    double dt = 0.0;
    bool active = false; // the tick-driven simulation ran
    std::uint16_t ticks = 0;
    int footsteps = 0;
    double moved = 0.0;   // distance between the camera before and after the frame
    bool running = false; // the player ran this frame
    bool locked_door = false;
    std::vector<std::uint32_t> sounds;        // the enemies' sound events, distinct, in order
    std::vector<SoundRequest> sound_requests; // every sound of the frame, in order
    FireResult fire = FireResult::Nothing;
    bool firing_possible = false;  // input captured, the player alive and the weapons loaded
    PlayerUpdate vitals;           // a death to announce in the title, sound and log
    bool hurt = false;             // the player is being hurt by an enemy
    SurgeStep surge;               // a power surge: its darkness and whether it began or ended
    bool final_enemy_dead = false; // the level's last enemy has finished dying
    std::vector<std::uint32_t> interface_sounds;  // effects of the terminals and the inventory
    std::optional<ElevatorRequest> level_request; // a ride chosen at an elevator reader
    StoryDoor story_door = StoryDoor::None;       // a story door of level 22 has just fired
    // The player has just died and the death presentation is loaded: the host starts it from
    // the last picture it presented.
    DeathKind death_due = DeathKind::None;
    // The dead player's game is over (or nothing shows the death): the in-game menu is due.
    bool death_menu = false;
    bool stop_all_sounds = false; // the death presentation silences the game
    bool bomb_placed = false;     // the mine was used: the countdown starts
    bool bomb_detonated = false;
    // The bomb could not be shown: the game ends with this.
    std::optional<std::string> bomb_failure;
};

// The movement of one frame for the player.
struct MoveReport {
    int footsteps = 0;
    double distance = 0.0;
    bool running = false;
};

// Set-up of play: the mover starts stopped at `ns`, the first frame's time counts from `ms`, and
// the view (3D or overview) is fixed for the rest of the run.
void start_play(GameSession& session, std::uint64_t ms, std::uint64_t ns);

// Advances the session by one frame.
FrameReport step_frame(GameSession& session, const FrameInput& input);

// Walks the camera by the intent for dt, sliding along `segments`; `after_step` may correct
// each step.
MoveReport move_player(Camera& camera, const MovementIntent& intent, double dt,
                       std::span<const CollisionSegment> segments,
                       const CameraCallback& camera_callback,
                       const AfterStepCallback& after_step = {}, bool stance = false);

inline constexpr int hurt_tint_percent = 30;

// The tint the frame is presented with: the lamp near the player or the optics, reddened while
// an enemy's hit hurts the player, darkened through a power surge.
Tint frame_tint(const GameSession& session);

// The window title: the wall materials' state, and " | DEAD" once the player has died.
std::string session_window_title(const GameSession& session);

// Stores the lamp tint of each step and keeps it out of the solid objects, in their current
// images, of the sector it starts in. Empty without a level.
CameraCallback camera_callback(GameSession& session);

} // namespace korvalen
