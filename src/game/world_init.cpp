/*
 * Fills a session with the first level and reports on it while doing so. Only the level file is
 * essential: if it fails, initialization stops, while the camera, objects, enemies and floor
 * textures each catch their own failure, write a line to the error stream and leave an empty or
 * invalid value behind. The level goes in first because the later steps read it from the session.
 * The summary is written in two halves around the loaders, so their own lines land between them.
 */
#include "game/world_init.hpp"

#include "actors/enemy_report.hpp"
#include "game/key_help.hpp"
#include "platform/log.hpp"
#include "platform/message_box.hpp"
#include "render/wall_materials.hpp"
#include "world/initial_camera.hpp"
#include "world/world_summary.hpp"

#include <exception>

namespace korvalen {
namespace {

// Needs both derived lists built from the local file before it is moved into the session, since
// the move empties the local level.
void load_first_level(GameSession& session, const std::filesystem::path& lab_path) {
    // Levels count from 0 here, so this is level 1.
    LevelFile file = load_level(lab_path, 0);
    session.collision_segments = build_collision_segments(file.level);
    session.doors = build_doors(file.level);
    session.level_file = std::move(file);
}

// Unlike a failed reload, a failure here clears the camera to its default. The false camera_valid
// then makes write_summary_tail leave out the camera line.
void place_camera(GameSession& session, std::ostream& err) {
    try {
        session.camera = initial_camera(session.level_file->level);
        session.camera_valid = true;
    } catch (const std::exception& failure) {
        err << "3D view unavailable: " << failure.what() << '\n';
        session.camera = Camera{};
        session.camera_valid = false;
    }
}

// The level's wall bank (with its animation panels) and its floor and ceiling; both degrade to
// flat colours.
void load_level_textures(GameSession& session, const std::filesystem::path& data_folder,
                         std::ostream& out, std::ostream& err) {
    const Level& level = session.level_file->level;
    load_wall_materials(session.wall_materials, data_folder, level.dalle_bank, level.pal_bank, out,
                        err);
    try {
        session.floor_textures = load_floor_bank(data_folder, level.dalle_bank, level.pal_bank);
    } catch (const std::exception& failure) {
        // Without the reset, a bank from an earlier load could stay and be drawn with the wrong
        // level.
        session.floor_textures.reset();
        err << "Floor and ceiling textures unavailable: " << failure.what()
            << ". Using flat floor and ceiling colors.\n";
    }
}

void write_summary_head(const GameSession& session, std::ostream& out) {
    out << "Player vitals: original initial health=1000, oxygen=288000; 160 nominal "
           "ticks/second during active 3D simulation.\n";
    out << door_count_line(session.doors.size());
}

// Objects are decoration and pickups: without them the level is still playable.
void load_level_objects(GameSession& session, const std::filesystem::path& data_folder,
                        std::ostream& out, std::ostream& err) {
    // The clocks restart even when the objects then fail to load.
    session.object_clocks = ObjectClocks{};
    try {
        // Loading into a local set means that a throw halfway leaves no partly filled set in the
        // session.
        ObjectSet objects;
        load_objects(objects, session.level_file->level, data_folder);
        session.objects = std::move(objects);
        out << object_summary_line(*session.objects);
    } catch (const std::exception& failure) {
        session.objects.reset();
        err << "Sprites unavailable: " << failure.what() << '\n';
    }
}

// Play goes on without enemies, but the player is told: the level would be empty otherwise.
void load_level_enemies(GameSession& session, const std::filesystem::path& data_folder,
                        std::ostream& out, std::ostream& err) {
    try {
        // Filled locally and moved in only once complete, as with the objects.
        EnemyBank enemies;
        load_monster_bank(enemies, session.level_file->level, data_folder);
        session.enemies = std::move(enemies);
        out << enemy_summary_line(*session.enemies);
        platform::log(enemy_load_log_line(*session.enemies));
    } catch (const std::exception& failure) {
        session.enemies.reset();
        // One failure report supplies three texts: the error stream line, the log line and the
        // message box.
        const EnemyLoadFailure report = enemy_load_failure(failure.what());
        err << report.error_line;
        // Flushed so that the line is already out when the box appears.
        err.flush();
        platform::log_error(report.log_line);
        platform::show_simple_message_box(platform::MessageBoxKind::Error, report.box_title,
                                          report.box_text);
    }
}

void write_summary_tail(const GameSession& session, std::ostream& out) {
    // Dereferenced without a test, which holds because initialize_world returns early when the
    // level fails to load.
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

bool initialize_world(GameSession& session, const std::filesystem::path& lab_path,
                      std::ostream& out, std::ostream& err) {
    try {
        // Must come first: every helper below dereferences session.level_file or uses the lists
        // built here.
        load_first_level(session, lab_path);
    } catch (const std::exception& failure) {
        err << "GAME.LAB load failed: " << failure.what() << '\n';
        return false;
    }
    place_camera(session, err);
    // DATA lies beside the level file: games/GAME.LAB gives games/DATA.
    const std::filesystem::path data_folder = lab_path.parent_path() / "DATA";
    write_summary_head(session, out);
    load_level_objects(session, data_folder, out, err);
    load_level_enemies(session, data_folder, out, err);
    load_level_textures(session, data_folder, out, err);
    write_summary_tail(session, out);
    return true;
}

} // namespace korvalen
