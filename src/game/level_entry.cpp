#include "game/level_entry.hpp"

#include "actors/enemy_report.hpp"
#include "actors/generators.hpp"
#include "game/hud_status.hpp"
#include "game/key_help.hpp"
#include "game/level_assets.hpp"
#include "game/map_flow.hpp"
#include "interaction/terminals.hpp"
#include "platform/log.hpp"
#include "platform/message_box.hpp"
#include "platform/time.hpp"
#include "world/initial_camera.hpp"
#include "world/world_summary.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <sstream>
#include <stdexcept>

namespace korvalen {
namespace {

// Everything per level, built aside so that a failure leaves the session's level whole.
struct StagedLevel {
    LevelFile file;
    Camera camera;
    bool camera_valid = false;
    std::vector<CollisionSegment> collision_segments;
    std::vector<Door> doors;
    std::optional<SegmentGrid> segment_grid;
    WallMaterialSet wall_materials;
    std::optional<FloorBank> floor_textures;
    std::optional<ObjectSet> objects;
    std::optional<EnemySystem> enemies;
    std::optional<ShotSystem> shots;
    std::optional<HudAssets> hud;
    std::string hud_failure;
    std::vector<InteractiveWall> interactive_walls;
    std::array<std::optional<std::uint16_t>, zone_count> zone_codes{};
    std::optional<InteractionAssets> interaction_assets;
    std::optional<MapAssets> map_assets;
    BombImages bomb_images;
};

void place_camera(StagedLevel& staged, std::ostream& err) {
    try {
        staged.camera = initial_camera(staged.file.level);
        staged.camera_valid = true;
    } catch (const std::exception& failure) {
        err << "3D view unavailable: " << failure.what() << '\n';
        staged.camera = Camera{};
        staged.camera_valid = false;
    }
}

// Objects are decoration and pickups: without them the level is still playable.
void load_level_objects(StagedLevel& staged, const std::filesystem::path& data_folder,
                        std::ostream& out, std::ostream& err) {
    try {
        ObjectSet objects;
        load_objects(objects, staged.file.level, data_folder);
        staged.objects = std::move(objects);
        out << object_summary_line(*staged.objects);
    } catch (const std::exception& failure) {
        err << "Sprites unavailable: " << failure.what() << '\n';
    }
}

// Play goes on without enemies, but the player is told: the level would be empty otherwise.
void load_level_enemies(StagedLevel& staged, const std::filesystem::path& data_folder,
                        std::ostream& out, std::ostream& err) {
    try {
        EnemySystem enemies;
        load_monster_bank(enemies, staged.file.level, data_folder);
        staged.enemies = std::move(enemies);
        out << enemy_summary_line(*staged.enemies);
        platform::log(enemy_load_log_line(*staged.enemies));
    } catch (const std::exception& failure) {
        const EnemyLoadFailure report = enemy_load_failure(failure.what());
        err << report.error_line;
        err.flush();
        platform::log_error(report.log_line);
        platform::show_simple_message_box(platform::MessageBoxKind::Error, report.box_title,
                                          report.box_text);
    }
}

// Without the helmet's pictures the world is shown alone.
void load_level_hud(StagedLevel& staged, const std::filesystem::path& data_folder,
                    std::ostream& err) {
    try {
        staged.hud = load_hud_assets(data_folder, staged.file.level.pal_bank);
    } catch (const std::exception& failure) {
        staged.hud_failure = failure.what();
        err << "HUD unavailable: " << staged.hud_failure << '\n';
    }
}

// Without the weapons' pictures (the helmet holds those of the weapon in hand) the player
// plays on unarmed.
void load_level_weapons(StagedLevel& staged, const std::filesystem::path& data_folder,
                        std::ostream& err) {
    constexpr const char* unarmed = "Weapon graphics unavailable; firing disabled: ";
    if (!staged.hud) {
        err << unarmed << staged.hud_failure << '\n';
        return;
    }
    try {
        staged.shots = load_shot_banks(data_folder, staged.file.level.pal_bank);
    } catch (const std::exception& failure) {
        err << unarmed << failure.what() << '\n';
    }
}

// The wall bank (with its animation panels) and the floor and ceiling; both degrade to flat
// colours.
void load_level_textures(StagedLevel& staged, const std::filesystem::path& data_folder,
                         std::ostream& out, std::ostream& err) {
    const Level& level = staged.file.level;
    load_wall_materials(staged.wall_materials, data_folder, level.dalle_bank, level.pal_bank, out,
                        err);
    try {
        staged.floor_textures = load_floor_bank(data_folder, level.dalle_bank, level.pal_bank);
    } catch (const std::exception& failure) {
        err << "Floor and ceiling textures unavailable: " << failure.what()
            << ". Using flat floor and ceiling colors.\n";
    }
}

// The codes of the zones whose words the level's control panels show: the level's own, and
// those of other levels named by its zone list. A level that cannot be read shows none.
void stage_interaction(StagedLevel& staged, const std::filesystem::path& lab_path) {
    const Level& level = staged.file.level;
    if (level.index >= static_cast<std::uint32_t>(zone_count)) {
        throw std::runtime_error("Invalid map zone");
    }
    staged.interactive_walls = build_interactive_walls(level);
    staged.zone_codes[level.index] = level.zone_access_code;
    for (const std::uint16_t zone : level.zone_code_list) {
        if (zone >= zone_count || zone == level.index || staged.zone_codes[zone]) {
            continue;
        }
        try {
            staged.zone_codes[zone] = load_level(lab_path, zone).level.zone_access_code;
        } catch (const std::exception&) {
            // that zone's words stay unknown: its panel shows no code
        }
    }
}

// The interfaces' pictures are the same on every level: loaded once, at the first entry.
void load_interaction_pictures(StagedLevel& staged, const std::filesystem::path& data_folder,
                               std::ostream& err) {
    try {
        staged.interaction_assets = load_interaction_assets(data_folder);
    } catch (const std::exception& failure) {
        err << "Original interaction resources unavailable: " << failure.what() << '\n';
    }
}

// The plans and the compass are the same on every level too; without them the map stays shut.
void load_map_pictures(StagedLevel& staged, const std::filesystem::path& data_folder,
                       std::ostream& err) {
    try {
        staged.map_assets = load_map_assets(data_folder);
    } catch (const std::exception& failure) {
        err << "Original map unavailable: " << failure.what() << '\n';
    }
}

StagedLevel stage_level(const std::filesystem::path& lab_path, std::uint32_t index,
                        std::ostream& out, std::ostream& err, bool need_interaction_pictures,
                        std::optional<PlayerStart> start, const Level* remembered) {
    StagedLevel staged;
    staged.file = load_level(lab_path, index);
    if (remembered) {
        staged.file.level = *remembered;
    }
    if (start) {
        staged.file.level.player_start = start;
    }
    const Level& level = staged.file.level;
    staged.collision_segments = build_collision_segments(level);
    staged.doors = build_doors(level);
    staged.segment_grid = build_segment_grid(level);
    stage_interaction(staged, lab_path);
    place_camera(staged, err);
    out << door_count_line(staged.doors.size());
    const std::filesystem::path data_folder = lab_path.parent_path() / "DATA";
    load_level_objects(staged, data_folder, out, err);
    load_level_enemies(staged, data_folder, out, err);
    load_level_hud(staged, data_folder, err);
    load_level_weapons(staged, data_folder, err);
    load_level_textures(staged, data_folder, out, err);
    staged.bomb_images = load_bomb_images(data_folder, level.pal_bank);
    // A level changed to must show its walls; the first level plays on in flat colours.
    if (start && staged.wall_materials.textures.empty()) {
        throw std::runtime_error("Missing destination wall textures");
    }
    if (need_interaction_pictures) {
        load_interaction_pictures(staged, data_folder, err);
        load_map_pictures(staged, data_folder, err);
    }
    return staged;
}

// The level's enemies and objects come fresh from its files: the machines a blast destroyed on
// an earlier visit are marked again and their objects taken away.
void keep_generators_destroyed(GameSession& session) {
    const auto found = session.destroyed_generators.find(session.level_file->level.index);
    if (!session.enemies || found == session.destroyed_generators.end()) {
        return;
    }
    for (GeneratorSite& site : session.enemies->generators) {
        if (std::find(found->second.begin(), found->second.end(), site.sector) !=
            found->second.end()) {
            site.destroyed = true;
        }
    }
    if (session.objects) {
        remove_destroyed_generators(*session.objects, *session.enemies);
    }
}

void commit_level(GameSession& session, StagedLevel&& staged, std::uint64_t now_ns) {
    session.level_file = std::move(staged.file);
    session.camera = staged.camera;
    session.camera_valid = staged.camera_valid;
    session.collision_segments = std::move(staged.collision_segments);
    session.doors = std::move(staged.doors);
    session.segment_grid = std::move(staged.segment_grid);
    session.wall_materials = std::move(staged.wall_materials);
    session.wall_clock = WallClock{};
    session.floor_textures = std::move(staged.floor_textures);
    session.objects = std::move(staged.objects);
    session.object_clocks = ObjectClocks{};
    session.enemies = std::move(staged.enemies);
    keep_generators_destroyed(session);
    session.bomb_images = std::move(staged.bomb_images);
    session.shots = std::move(staged.shots);
    session.hud = std::move(staged.hud);
    session.door_sound_latch = false;
    session.interactive_walls = std::move(staged.interactive_walls);
    if (staged.interaction_assets) {
        session.interaction_assets = std::move(staged.interaction_assets);
    }
    if (staged.map_assets) {
        session.map_assets = std::move(staged.map_assets);
    }
    close_map(session);
    enter_level_interaction(session.interaction, session.level_file->level, staged.zone_codes);
    platform::log("I: toggle inventory; E: interact/confirm; WASD/arrows: navigate; Z: heal; X: "
                  "oxygen; Escape: cancel zone keypad or open port menu; Backspace: close "
                  "interface.");
    session.mover.init(&session.level_file->level, session.collision_segments, session.doors,
                       now_ns);
    // The helmet shows the new level before its first frame has run.
    if (session.hud) {
        session.hud_status = assemble_hud_status(session);
    }
}

void write_summary_tail(const GameSession& session, std::ostream& out) {
    const LevelFile& file = *session.level_file;
    if (session.camera_valid) {
        out << initial_camera_line(session.camera);
    }
    out << level_bank_lines(file.level, file.level_count);
    out << level_size_lines(file.level);
    out << key_help_text();
    out << "Entity sectors use zero-based indices.\n";
    out << entity_lines(file.level);
    out << '\n';
    out.flush();
}

} // namespace

bool enter_level(GameSession& session, const std::filesystem::path& lab_path, std::uint32_t index,
                 std::ostream& out, std::ostream& err, std::uint64_t now_ns,
                 std::optional<PlayerStart> start, const Level* remembered,
                 const std::function<bool()>& before_commit) {
    StagedLevel staged = stage_level(lab_path, index, out, err,
                                     !session.interaction_assets.has_value(), start, remembered);
    if (before_commit && !before_commit()) {
        return false;
    }
    commit_level(session, std::move(staged), now_ns);
    return true;
}

void load_death_presentation(GameSession& session, const std::filesystem::path& data_folder) {
    if (!session.hud) {
        return;
    }
    try {
        session.death_resources = load_death_resources(data_folder);
    } catch (const std::exception& failure) {
        platform::log("Original death presentation unavailable: %s", failure.what());
    }
}

bool initialize_world(GameSession& session, const std::filesystem::path& lab_path,
                      std::ostream& out, std::ostream& err) {
    // The summary opens with the session's own line, so the level's lines wait until the level
    // file has been read.
    std::ostringstream level_lines;
    try {
        enter_level(session, lab_path, 0, level_lines, err, platform::ticks_ns());
    } catch (const std::exception& failure) {
        err << "GAME.LAB load failed: " << failure.what() << '\n';
        return false;
    }
    out << "Player vitals: original initial health=1000, oxygen=288000; 160 nominal "
           "ticks/second during active 3D simulation.\n";
    out << level_lines.str();
    write_summary_tail(session, out);
    return true;
}

} // namespace korvalen
