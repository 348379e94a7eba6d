/*
 * Follows a player's death through step_frame to the menu, once with the death presentation loaded
 * and once without. The fixture's frame() acts as the host: it advances the clock by 16 ms, steps
 * the session, collects sounds and stop requests, and starts the presentation when the report asks
 * for it. The session then runs the presentation on later frames until it reports the menu.
 */
#include "game/frame_step.hpp"
#include "game/level_entry.hpp"
#include "support/installation.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace korvalen {
namespace {

// A dead player on generated level 1, with or without the death presentation.
class DeathFlow : public testing::Test {
protected:
    void SetUp() override {
        std::ostringstream out;
        std::ostringstream err;
        const auto lab = testing_support::shared_installation() / "GAME.LAB";
        ASSERT_TRUE(initialize_world(session, lab, out, err)) << err.str();
        start_play(session, ms, ms * 1'000'000);
    }

    FrameReport frame(bool focus = true, bool pressed = false, bool held = false) {
        ms += 16;
        FrameInput input;
        input.ms = ms;
        input.ns = ms * 1'000'000;
        input.keyboard_focus = focus;
        input.key_pressed = pressed;
        input.any_key_held = held;
        FrameReport report = step_frame(session, input);
        for (const SoundRequest& sound : report.sound_requests) {
            sounds.push_back(sound.effect);
        }
        stops += report.stop_all_sounds ? 1 : 0;
        // The step only reports that a death is due; the host has to start it, handing over a
        // picture of exactly death_pixel_count pixels.
        if (report.death_due != DeathKind::None) {
            const std::vector<std::uint32_t> picture(death_pixel_count, 0x204060FF);
            death_start(session.death, *session.death_resources, report.death_due, picture);
        }
        return report;
    }

    GameSession session;
    std::uint64_t ms = 1000;
    std::vector<std::uint32_t> sounds;
    int stops = 0;
};

TEST_F(DeathFlow, WithoutThePresentationADeathOpensTheMenu) {
    damage(session.player, 5000);
    const FrameReport report = frame();
    // With no resources loaded no presentation is asked for, and the menu is due in the very frame
    // of the death.
    EXPECT_EQ(report.death_due, DeathKind::None);
    EXPECT_TRUE(report.death_menu);
}

TEST_F(DeathFlow, ThePresentationRunsWithTheKeyboardAndEndsInTheMenu) {
    load_death_presentation(session, testing_support::shared_installation() / "DATA");
    ASSERT_TRUE(session.death_resources.has_value());
    EXPECT_FALSE(frame().death_menu) << "nothing while the player lives";

    damage(session.player, 5000);
    const FrameReport died = frame();
    EXPECT_EQ(died.death_due, DeathKind::Wounds);
    EXPECT_FALSE(died.death_menu);
    EXPECT_TRUE(modal_up(session)) << "the presentation holds the game like any screen";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 25u), 0)
        << "the presentation, not the vitals, plays the death's sound";

    // Two frames pass on the clock without focus, yet the presentation must not advance.
    frame(false);
    frame(false);
    EXPECT_EQ(session.death.frame_count, 0) << "no step without the keyboard";

    bool menu = false;
    // The limit of 5000 frames, 80 seconds of game time, makes a stuck presentation fail instead
    // of hanging the test.
    for (int i = 0; i < 5000 && !menu; ++i) {
        // A key held through the typing, then let go, then pressed: the game-over wait takes it.
        const bool waiting = session.death.stage == DeathStage::WaitForKey;
        // The held key is let go as soon as the wait begins, and the press comes only once
        // ready_for_key is set.
        menu = frame(true, waiting && session.death.ready_for_key, !waiting).death_menu;
    }
    EXPECT_TRUE(menu);
    EXPECT_TRUE(death_over(session.death));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 25u), 1);
    EXPECT_EQ(stops, 1) << "the game's sounds stop once, before the game-over screen";
    EXPECT_TRUE(frame().death_menu) << "the menu stays due while the game is over";
}

} // namespace
} // namespace korvalen
