/*
 * Exercises moving a running session between levels: ordinary rides, restarts, failed loads and
 * the story's own transitions. Each test starts with a loaded and started first level, edits the
 * session in place, asks for a change and checks what was kept, reset or moved. The session holds
 * the level being played in level_file and the ones left behind in level_cache, keyed by
 * zero-based index, so level 1 of the game is index 0. Player and interaction state outlives a
 * ride but not a restart.
 */
#include "game/frame_step.hpp"
#include "game/level_change.hpp"
#include "game/level_entry.hpp"
#include "game/story_transitions.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

class LevelChange : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initialize_world(session, lab, out, err)) << err.str();
        // Both numbers name the same moment, 1000 ms and 1,000,000,000 ns. The times used later in
        // the tests all lie after it.
        start_play(session, 1000, 1'000'000'000);
    }
    // Gives true just for Changed, so a test that expects false accepts any other outcome of
    // change_level. A restart may bring a carried player; null means none.
    bool go(const LevelRequest& request, bool restart = false,
            const CarriedPlayer* carried = nullptr) {
        return change_level(session, lab, request, restart, carried, out, err, 2'000'000'000) ==
               LevelChangeResult::Changed;
    }

    // Not const, because a test may point it at another installation before calling go().
    fs::path lab = testing_support::shared_installation() / "GAME.LAB";
    GameSession session;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(LevelChange, ALevelLeftIsFoundAsItWasLeft) {
    // Level 1 as the player leaves it: a door unlocked, one opening, an enemy dead, a
    // compartment emptied.
    Level& level1 = session.level_file->level;
    // Two kinds of door state are set up: connection 9 is plainly unlocked and must come back as
    // 0, while connection 0 is caught in mid-opening and must come back shut.
    level1.connection_states[9] = 0;
    level1.connection_states[0] = connection_opening_bit | 30;
    session.enemies->enemies[1].hit_points = 0xFFFF;
    session.interaction.seized[0] = true;

    // The first two values are the level index and the sector, so this goes to level 2, sector 0.
    // The level1 reference above is not used after this call, since level_file now describes
    // another level.
    ASSERT_TRUE(go({1, 0, 300, 280, 540, 1, 2, true}));
    EXPECT_EQ(session.level_file->level.index, 1u);
    EXPECT_TRUE(session.camera_valid);
    EXPECT_EQ(session.camera.sector, 0u);
    EXPECT_EQ(session.interaction.zone_index, 1);
    EXPECT_TRUE(session.interaction.seized[0]) << "the terminals' flags last the whole game";
    ASSERT_EQ(session.level_cache.count(0), 1u);
    // No opening bit is set here, so leaving the level must keep the value unchanged instead of
    // shutting it to 0.
    session.level_file->level.connection_states[0] = 0x0400; // something changes on level 2

    ASSERT_TRUE(go({0, 0, 300, 320, 180, 2, 1, true}));
    const Level& back = session.level_file->level;
    EXPECT_EQ(back.connection_states[9], 0) << "still unlocked";
    EXPECT_EQ(back.connection_states[0], 0) << "doors are shut when a level is left";
    EXPECT_EQ(session.enemies->enemies[1].hit_points, 0xFFFF) << "the dead stay dead";
    EXPECT_EQ(session.level_cache.count(0), 0u) << "a level is either played or remembered";
    ASSERT_EQ(session.level_cache.count(1), 1u);
    EXPECT_EQ(session.level_cache.at(1).connection_states[0], 0x0400) << "locks kept";
}

TEST_F(LevelChange, ASameLevelRideOnlyMovesThePlayer) {
    session.level_file->level.connection_states[0] = connection_opening_bit | 30;
    session.enemies->enemies[1].hit_points = 0xFFFF;
    // Index 0 is the level already being played. Nothing is stored or reloaded, so the half-open
    // door keeps its 30 and the cache stays empty.
    ASSERT_TRUE(go({0, 9, 300, 280, 540, 1, 2, true}));
    EXPECT_EQ(session.camera.sector, 9u);
    EXPECT_EQ(session.level_file->level.connection_states[0], connection_opening_bit | 30);
    EXPECT_EQ(session.enemies->enemies[1].hit_points, 0xFFFF);
    EXPECT_TRUE(session.level_cache.empty());
}

TEST_F(LevelChange, ANewGameForgetsAndACodeCarriesThePlayer) {
    // Fills the cache first; otherwise its being empty after the restart would prove nothing.
    ASSERT_TRUE(go({1, 0, 300, 280, 540, 1, 2, true}));
    session.player.health = 10;
    session.interaction.seized[3] = true;
    ASSERT_TRUE(go(new_game_request(), true));
    EXPECT_EQ(session.level_file->level.index, 0u);
    EXPECT_TRUE(session.level_cache.empty());
    EXPECT_EQ(session.player.health, max_health);
    EXPECT_FALSE(session.interaction.seized[3]);

    const CarriedPlayer carried{1000, max_oxygen, {0x0002, -1, -1}, {-1, -1}, -1, -1, -1, 1, 200};
    // Also a restart, but the pointer supplies the player, so the card 0x0002 and weapon 1 from
    // the struct replace the fresh defaults.
    ASSERT_TRUE(go({1, 0, 300, 280, 540, 0, 0, false}, true, &carried));
    EXPECT_EQ(session.level_file->level.index, 1u);
    EXPECT_EQ(session.player.cards[0], 0x0002);
    EXPECT_EQ(session.player.weapon, 1);
}

TEST_F(LevelChange, AFailedLoadKeepsTheCurrentLevel) {
    const testing_support::TempDir dir;
    // Works on a private copy, because the shared installation is used by other tests and must
    // keep its level file.
    testing_support::copy_installation(lab.parent_path(), dir.path());
    fs::remove(dir.path() / "GAME.LAB");
    lab = dir.path() / "GAME.LAB";
    session.interaction.seized[2] = true;
    EXPECT_FALSE(go(new_game_request(), true));
    // An ordinary ride has to fail as cleanly as the restart before it: both need the missing
    // file, and neither may disturb the session first.
    EXPECT_FALSE(go({1, 0, 300, 280, 540, 1, 2, true}));
    EXPECT_EQ(session.level_file->level.index, 0u);
    EXPECT_TRUE(session.interaction.seized[2]) << "a failed restart keeps the game as it was";
}

TEST_F(LevelChange, StoryCinematicsLeaveThePlayerWhereTheStoryGoesOn) {
    ASSERT_TRUE(go({21, 0, 300, 280, 0, 0, 0, false}, true));
    // Movement, pain and an open interface are all switched on, so that the transition has
    // something to clear.
    session.mover.set_running(true, 2'000'000'000);
    session.enemies->hurt_timer = 40;
    session.interaction.open = true;

    begin_story_transition(session, 2'100'000'000);
    EXPECT_FALSE(session.mover.active());
    EXPECT_FALSE(session.interaction.open);
    end_communication(session, 2'200'000'000);
    EXPECT_EQ(session.camera.sector, 16u);
    EXPECT_NEAR(session.camera.angle, std::numbers::pi / 2, 1e-9) << "facing 90 degrees";
    EXPECT_EQ(session.enemies->hurt_timer, 0);

    begin_story_transition(session, 2'300'000'000);
    end_shuttle(session, false, 2'400'000'000);
    EXPECT_EQ(session.camera.sector, 38u) << "a refused shuttle leaves the player at its door";
    EXPECT_NEAR(session.camera.angle, 0.0, 1e-9);

    // An arbitrary sector that the story does not use here; it shows that an accepted shuttle
    // leaves the position alone.
    session.camera.sector = 5;
    end_shuttle(session, true, 2'500'000'000);
    EXPECT_EQ(session.camera.sector, 5u) << "the departed player is placed by the arrival";
    const LevelRequest arrival = shuttle_arrival();
    ASSERT_TRUE(go(arrival));
    EXPECT_EQ(session.level_file->level.index, 22u);
    EXPECT_EQ(session.camera.sector, 1u);
}

} // namespace
} // namespace korvalen
