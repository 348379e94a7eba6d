#pragma once

#include "actors/enemy_system.hpp"
#include "actors/shots.hpp"
#include "cinematics/death_presentation.hpp"
#include "formats/level_file.hpp"
#include "formats/texture_bank.hpp"
#include "game/animation.hpp"
#include "game/bomb.hpp"
#include "game/modal_screen.hpp"
#include "interaction/hud.hpp"
#include "interaction/hud_assets.hpp"
#include "interaction/interaction_assets.hpp"
#include "interaction/interaction_state.hpp"
#include "interaction/map_screen.hpp"
#include "interaction/surge.hpp"
#include "player/player_state.hpp"
#include "render/object_sprites.hpp"
#include "render/segment_grid.hpp"
#include "render/tint.hpp"
#include "render/wall_materials.hpp"
#include "world/camera.hpp"
#include "world/collision_segments.hpp"
#include "world/doors.hpp"
#include "world/movement.hpp"
#include "world/player_mover.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvalen {

// Owns all run-time state of the game, and nothing of the window, renderer, composer, render
// workers or audio device: those belong to the host loop. Level-specific members are replaced
// together at level entry. The mover refers to the session's lists, so a session stays where
// it was made.
struct GameSession {
    GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The level and what is derived from it.
    std::optional<LevelFile> level_file;
    Camera camera;
    bool camera_valid = false;
    std::vector<CollisionSegment> collision_segments;
    std::vector<Door> doors;
    std::optional<SegmentGrid> segment_grid; // none: every ray scans every wall
    WallMaterialSet wall_materials;          // its state is the window title
    WallClock wall_clock;
    std::optional<FloorBank> floor_textures; // none: flat floor and ceiling
    std::optional<ObjectSet> objects;        // none: the level shows no objects
    ObjectClocks object_clocks;
    std::optional<EnemySystem> enemies; // none: play goes on without enemies
    // Firing needs both the shots' pictures and the helmet's, which hold the weapons.
    std::optional<ShotSystem> shots;
    std::optional<HudAssets> hud; // none: the world alone, without the helmet
    HudStatus hud_status;         // what the helmet shows, as the last frame left it
    std::vector<InteractiveWall> interactive_walls;
    // The interfaces' pictures; without them terminals still work but draw nothing, and the
    // inventory does not open.
    std::optional<InteractionAssets> interaction_assets;

    // Play.
    PlayerState player; // kept across levels
    PlayerMover mover;  // the game clock and the per-frame collision lists
    MovementIntent intent;
    // Fixed when play starts: a session that began without a camera keeps the overview.
    bool view3d = false;
    bool colored_lights = true;
    Tint light_tint; // of the lamp nearest the player's last step
    std::uint64_t last_frame_ms = 0;
    std::optional<ModalScreen> modal;
    bool door_sound_latch = false; // a door near the player is moving and has been heard
    bool stance = false;           // which foot steps next: it sets where the bob starts again
    SurgeState surge;              // power surges that darken the view
    InteractionState interaction;  // the open interface, and the whole game's terminal flags
    bool ignore_locker_codes = false;
    Detonation bomb;                   // the charge dropped with the mine; it runs on across levels
    BombImages bomb_images;            // in the level's colours
    std::uint16_t generator_timer = 0; // ticks towards the generators' next round
    // Generator sectors destroyed by blasts, by level index: the enemies and objects of a level
    // are loaded afresh at every entry, so the machines stay destroyed through this.
    std::unordered_map<std::uint32_t, std::vector<std::uint16_t>> destroyed_generators;
    std::optional<MapAssets> map_assets; // none: the map key only logs that it is missing
    MapState map;
    // Levels left during play, as they were left; a new game forgets them.
    std::unordered_map<std::uint32_t, Level> level_cache;
    // What a death shows, loaded with the helmet; without it a death goes straight to the menu.
    std::optional<DeathResources> death_resources;
    DeathState death;
    bool ending_played = false; // the ending plays once a game
};

// Firing is possible: the weapons' pictures loaded.
inline bool weapons_available(const GameSession& session) {
    return session.shots.has_value() && session.hud.has_value();
}

// A terminal, interaction screen, map, code screen or death presentation is up. The
// interfaces' own state says when one of them is open.
inline bool modal_up(const GameSession& session) {
    return session.modal.has_value() || session.interaction.open || death_active(session.death);
}

// Gameplay input counts: the 3D view, the player alive and no screen up. The dead no longer
// move or use anything.
inline bool gameplay_active(const GameSession& session) {
    return session.view3d && alive(session.player) && !modal_up(session);
}

} // namespace korvalen
