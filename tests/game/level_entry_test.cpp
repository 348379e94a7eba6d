/*
 * Checks what loading the first level produces: the printed summary, the log, the session's
 * objects and enemies, and the sprite layers a frame draws from them. Most tests load an
 * installation through one helper that returns the result with both text streams, then inspect the
 * session. Broken installations are built as private copies, to show that missing sprites, enemies
 * or a start sector reduce what is playable without failing the load. Animation is tested by
 * stepping frames after play has started, because its clock runs on frame time.
 */
#include "actors/enemy_report.hpp"
#include "game/draw_frame.hpp"
#include "game/frame_step.hpp"
#include "game/game_loop.hpp"
#include "game/key_help.hpp"
#include "game/level_assets.hpp"
#include "game/level_entry.hpp"
#include "platform/log.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/level_writer.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Each line gets its newline back, since getline drops it and the summary functions being compared
// return theirs with it. Empty text gives an empty list.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line + '\n');
    }
    return lines;
}

// Everything the platform log receives while it lives.
class LogCapture {
public:
    // The handler holds a pointer to this object, which is why copying is forbidden. Text is
    // copied into a string because the view need not outlive the call.
    LogCapture() {
        platform::set_log_output([this](platform::LogPriority priority, std::string_view text) {
            messages.emplace_back(priority, std::string(text));
        });
    }
    // Installs an empty handler and does not restore an earlier one, so captures must not be
    // nested.
    ~LogCapture() { platform::set_log_output({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Compares priority and the entire message; part of a text does not match.
    bool has(platform::LogPriority priority, const std::string& text) const {
        return std::find(messages.begin(), messages.end(), std::pair{priority, text}) !=
               messages.end();
    }

    std::vector<std::pair<platform::LogPriority, std::string>> messages;
};

struct Initialized {
    bool ok = false;
    std::string out;
    std::string err;
};

// Takes the installation's folder, not the level file, and collects both streams so that tests can
// compare exact wording.
Initialized initialize(GameSession& session, const fs::path& root) {
    std::ostringstream out;
    std::ostringstream err;
    const bool ok = initialize_world(session, root / "GAME.LAB", out, err);
    return {ok, out.str(), err.str()};
}

TEST(WorldInit, SummaryListsObjectsAndEnemiesAfterTheDoorsAndTheKeysBeforeTheEntities) {
    LogCapture log;
    GameSession session;
    const Initialized result = initialize(session, shared_installation());
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(session.objects);
    ASSERT_TRUE(session.enemies);
    EXPECT_FALSE(session.objects->instances.empty());
    EXPECT_FALSE(session.enemies->scene.empty());

    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_GE(lines.size(), 5u);
    // rfind with position 0 can only match at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(lines[0].rfind("Player vitals: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Verified doors (initially closed): ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], object_summary_line(*session.objects));
    EXPECT_EQ(lines[3], enemy_summary_line(*session.enemies));
    EXPECT_TRUE(log.has(platform::LogPriority::Info, enemy_load_log_line(*session.enemies)));

    // The two texts are joined before searching, so a match proves that the entity line follows
    // the keys directly.
    const std::string keys_then_entities =
        std::string(key_help_text()) + "Entity sectors use zero-based indices.\n";
    const std::size_t keys = result.out.find(keys_then_entities);
    ASSERT_NE(keys, std::string::npos) << result.out;
    // A missing camera line fails here too: find would return npos, which is larger than any
    // position found.
    EXPECT_LT(result.out.find("Initial camera: "), keys);
}

// A level whose objects or enemies cannot be loaded is still played, without them.
TEST(WorldInit, ObjectsAndEnemiesThatDoNotLoadAreLeftOutOfPlay) {
    TempDir dir;
    const fs::path root = dir.path() / "install";
    copy_installation(shared_installation(), root);
    fs::remove(root / "DATA" / "OBJET1.SPR");
    fs::remove(root / "DATA" / "MONS1.SPT");
    // Seven bytes stand in for the bank, so the enemies fail on bad content while the objects fail
    // on a missing file. The temporary stream closes at the end of the statement, so the bytes are
    // on disk before loading starts.
    std::ofstream(root / "DATA" / "MONS1.SPT", std::ios::binary) << "1234567";

    LogCapture log;
    GameSession session;
    const Initialized result = initialize(session, root);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_FALSE(session.objects);
    EXPECT_FALSE(session.enemies);
    EXPECT_TRUE(session.camera_valid);
    // The whole error text is compared: both failures are reported, objects first, so the first
    // one does not stop the enemies from being tried.
    EXPECT_EQ(result.err, "Sprites unavailable: Cannot read SPR or invalid size: " +
                              (root / "DATA" / "OBJET1.SPR").string() +
                              "\nEnemies unavailable: Invalid monster bank: MONS1\n");
    EXPECT_TRUE(
        log.has(platform::LogPriority::Error, "MONS load failed: Invalid monster bank: MONS1"));
    EXPECT_EQ(result.out.find("OBJET sprites:"), std::string::npos);
    EXPECT_EQ(result.out.find("MONS1:"), std::string::npos);
    EXPECT_NE(result.out.find("Initial camera: "), std::string::npos);

    const FrameInputs inputs = frame_inputs(session, session.camera, ScreenLayers{});
    // A null sprite pointer is how a layer says it has nothing to draw.
    EXPECT_EQ(inputs.sprites[object_sprite_layer].sprites, nullptr);
    EXPECT_EQ(inputs.sprites[enemy_sprite_layer].sprites, nullptr);
}

TEST(WorldInit, FrameShowsTheLoadedObjectsAndEnemiesAsTheirSpriteLayers) {
    GameSession session;
    ASSERT_TRUE(initialize(session, shared_installation()).ok);
    const FrameInputs inputs = frame_inputs(session, session.camera, ScreenLayers{});
    // Compared by address: the frame refers to the session's own data instead of copying it, so
    // the inputs are valid only while the session keeps these objects.
    EXPECT_EQ(inputs.sprites[object_sprite_layer].bank, &session.objects->sprites);
    EXPECT_EQ(inputs.sprites[object_sprite_layer].sprites, &session.objects->instances);
    EXPECT_EQ(inputs.sprites[enemy_sprite_layer].bank, &session.enemies->sprites);
    EXPECT_EQ(inputs.sprites[enemy_sprite_layer].sprites, &session.enemies->scene);
}

TEST(WorldInit, ObjectAnimationRunsWithFrameTimeAndStopsQuietlyOnABankTooSmall) {
    GameSession session;
    ASSERT_TRUE(initialize(session, shared_installation()).ok);
    start_play(session, 1000, 1'000'000'000);
    // Nanoseconds are derived from the milliseconds, so the two times of a frame always agree.
    const auto frame_at = [&session](std::uint64_t ms) {
        FrameInput input;
        input.ms = ms;
        input.ns = ms * 1'000'000;
        step_frame(session, input);
    };
    // 120 ms after the start at 1000, at 18 ticks a second, makes 2.16 ticks: two are run and
    // about 0.0089 s is kept.
    frame_at(1120);
    EXPECT_EQ(session.object_clocks.tick, 2);
    EXPECT_TRUE(session.objects->animated);
    session.modal = ModalScreen{}; // a screen up holds the objects still
    frame_at(2120);
    EXPECT_EQ(session.object_clocks.tick, 2);
    session.modal.reset();

    // Tick 3 of bank 1 pastes image 29, which this bank no longer has.
    session.objects->sprites.resize(28);
    LogCapture log;
    // 56 ms plus the 0.0089 s kept is about 0.065 s, enough for one tick of 0.0556 s. The second
    // spent behind the screen is not made up; it would have added 18 more.
    frame_at(2176);
    EXPECT_FALSE(session.objects->animated);
    EXPECT_TRUE(log.has(platform::LogPriority::Warn,
                        "Object animation stopped: Invalid original OBJET animation image"));
    // A further second of frames does not start the animation again.
    frame_at(3176);
    EXPECT_FALSE(session.objects->animated);
}

TEST(WorldInit, KeyHelpLines) {
    EXPECT_EQ(key_help_text(),
              "M / physical semicolon: toggle original map after plan transfer; Space: close map.\n"
              "Left/Right: rotate in 3D.\n"
              "WASD: move/navigate; Shift: run; mouse: look; left button: fire equipped weapon.\n"
              "E: interact/confirm; I: toggle inventory; Z: heal; X: oxygen; Escape: port menu; "
              "Backspace: close interface.\n"
              "F: toggle floor and ceiling textures together.\n");
}

// Level 1 starts in its sector 0: a level without sectors has nowhere to put the player.
TEST(WorldInit, ACameraThatCannotBePlacedLeavesTheOverview) {
    TempDir dir;
    const fs::path root = dir.path() / "install";
    copy_installation(shared_installation(), root);
    std::vector<Level> levels = synth::sample_levels(2);
    // The lists that go with the sectors are emptied too, leaving the missing start sector as the
    // only obstacle when the level is loaded.
    levels[0].sectors.clear();
    levels[0].enemies.clear();
    levels[0].connection_states.clear();
    levels[0].generator_sectors.clear();
    levels[0].generator_hit_points = 0;
    fs::remove(root / "GAME.LAB");
    synth::write_game_lab_file(root / "GAME.LAB", levels);

    GameSession session;
    const Initialized result = initialize(session, root);
    // Loading still succeeds; the missing camera shows only in camera_valid and the error text.
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_FALSE(session.camera_valid);
    EXPECT_NE(result.err.find("3D view unavailable: Invalid original player start sector\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("Initial camera: "), std::string::npos);
    start_play(session, 0, 0);
    // Without a valid camera, starting play must not switch to the 3D view.
    EXPECT_FALSE(session.view3d);
}

} // namespace
} // namespace korvalen
