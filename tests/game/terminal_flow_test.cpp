/*
 * Plays a generated level frame by frame, with requests going in through step_frame and results
 * read from the session. The first test carries what one interface yields into the next: the panel
 * shows a code, the keypad takes it, the compartment gives a card and the reader uses that card.
 * The second test covers healing, the inventory's pause and the radar. Interfaces run through
 * timed steps, so settle has to pass them before the next request.
 */
#include "game/frame_step.hpp"
#include "game/level_entry.hpp"
#include "interaction/terminals.hpp"
#include "player/alerts.hpp"
#include "support/installation.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace korvalen {
namespace {

// Generated level 1 played through its interfaces: the control panel's code opens the stores'
// compartment, whose card unlocks the locked door.
class TerminalFlow : public testing::Test {
protected:
    void SetUp() override {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_TRUE(initialize_world(session, testing_support::shared_installation() / "GAME.LAB",
                                     out, err))
            << err.str();
        // The same start time goes in as milliseconds and nanoseconds, and frame keeps that ratio,
        // so the two clocks stay in step.
        start_play(session, ms, ms * 1'000'000);
    }

    // Stands the player 40 units in front of the first wall of `kind` (and `content`, when
    // given), facing it.
    void stand_at(WallKind kind, std::optional<std::uint16_t> content = std::nullopt) {
        for (const InteractiveWall& wall : session.interactive_walls) {
            if (wall.kind != kind || (content && wall.content != *content)) {
                continue;
            }
            const double dx = wall.x2 - wall.x1;
            const double dy = wall.y2 - wall.y1;
            const double length = std::hypot(dx, dy);
            // Turning the wall's direction by a quarter gives the normal. A wall from 0, 0 to 100,
            // 0 has the normal 0, -1, so the player stands at 50, -40 and looks along +y, back at
            // the wall.
            const double nx = dy / length; // into the room
            const double ny = -dx / length;
            session.camera.x = (wall.x1 + wall.x2) / 2 + 40 * nx;
            session.camera.y = (wall.y1 + wall.y2) / 2 + 40 * ny;
            session.camera.angle = std::atan2(-ny, -nx);
            // The camera jumped instead of walking, so a sector found for its old position no
            // longer applies.
            session.camera.has_sector = false;
            return;
        }
        FAIL() << "no such wall";
    }

    void frame(const InteractionRequests& requests = {}) {
        // Time moves 50 ms a frame, and an empty request simply lets it pass.
        ms += 50;
        FrameInput input;
        input.ms = ms;
        input.ns = ms * 1'000'000;
        input.interaction = requests;
        const FrameReport report = step_frame(session, input);
        // Sounds are gathered over the whole test, since a caller cannot tell in which frame of
        // settle one was played.
        for (const std::uint32_t sound : report.interface_sounds) {
            sounds.push_back(sound);
        }
    }

    // Frames until the open interface waits for the player.
    void settle() {
        // Step 0 means that the interface is waiting. The loop also ends when the interface
        // closes, and after 400 frames, or 20 seconds of game time, so a stuck one fails in the
        // caller's checks instead of hanging.
        for (int i = 0; i < 400 && session.interaction.open && session.interaction.step != 0; ++i) {
            frame();
        }
    }

    // Moves the keypad's cursor to `key` with the direction keys, then confirms.
    void press(int key) {
        // Keys lie in rows of seven, with 14 alone on the third row. The row is corrected first,
        // then the column: from 0 to 9 that is one step down to 7 and two to the right. If the
        // cursor is already on the key, as with a doubled letter, nothing moves and the key is
        // just confirmed.
        for (int i = 0; i < 20 && session.interaction.cursor != key; ++i) {
            const int at = session.interaction.cursor;
            const int row = at == 14 ? 2 : at / 7;
            const int target_row = key == 14 ? 2 : key / 7;
            if (row > target_row) {
                frame({.direction = 3});
            } else if (row < target_row) {
                frame({.direction = 4});
            } else {
                frame({.direction = key % 7 < at % 7 ? 1 : 2});
            }
        }
        ASSERT_EQ(session.interaction.cursor, key);
        frame({.confirm = true});
    }

    GameSession session;
    std::uint64_t ms = 1000;
    std::vector<std::uint32_t> sounds;
};

TEST_F(TerminalFlow, ThePanelsCodeOpensTheCompartmentAndItsCardTheDoor) {
    stand_at(WallKind::ControlPanel);
    frame({.use = true});
    ASSERT_TRUE(session.interaction.open);
    ASSERT_EQ(session.interaction.mode, InteractionMode::ControlPanel);
    const std::string shown = session.interaction.code_display;
    const std::string prefix = "CODE ZONE C200  ";
    ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    // The code is read off the panel rather than written into the test, so it holds for whatever
    // word the level was generated with.
    const std::string word = shown.substr(prefix.size());
    ASSERT_EQ(word.size(), 6u);
    frame({.close = true});
    EXPECT_FALSE(session.interaction.open);

    const std::uint16_t door_card_item = 0x4001;
    stand_at(WallKind::Compartment, door_card_item);
    frame({.use = true});
    ASSERT_EQ(session.interaction.mode, InteractionMode::Keypad);
    EXPECT_TRUE(modal_up(session));
    settle();
    for (const char letter : word) {
        const int index = letter - 'A';
        // Key 6 is not a letter, so letters from G on shift by one: F is 5, G is 7 and L is 12.
        // Key 13 then submits the word.
        press(index < 6 ? index : index + 1);
    }
    press(13);
    EXPECT_EQ(session.interaction.message, "OK...");
    settle();
    ASSERT_EQ(session.interaction.mode, InteractionMode::Compartment);
    EXPECT_TRUE(session.interaction.seized[0]);
    frame({.confirm = true});
    settle();
    EXPECT_FALSE(session.interaction.open);
    EXPECT_EQ(session.player.cards[0], 0x1001);

    stand_at(WallKind::DoorReader);
    frame({.use = true});
    ASSERT_EQ(session.interaction.mode, InteractionMode::CardChoice);
    settle();
    // No direction is given, so this confirms the card already selected, the one taken from the
    // compartment.
    frame({.confirm = true});
    ASSERT_EQ(session.interaction.mode, InteractionMode::CardProcessing);
    settle();
    EXPECT_FALSE(session.interaction.open);
    const Level& level = session.level_file->level;
    // The locked door is the level's last connection; a cleared lock bit means it is open to use.
    EXPECT_EQ(level.connection_states.back() & connection_locked_bit, 0) << "the door unlocked";
    bool told = false;
    for (const std::string& text : alert_texts(session.player.alerts)) {
        told = told || text == alert_builtin_text(AlertType::DoorUnlocked);
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(alive(session.player));
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), card_accepted_sound), sounds.end());
}

TEST_F(TerminalFlow, TheInventoryPausesTheWorldAndHeals) {
    session.player.health = 500;
    session.player.injectors = {300, -1};
    frame({.heal = true});
    EXPECT_GT(session.player.health, 500);
    EXPECT_EQ(session.player.injectors[0], 0);

    session.player.battery = 1440 * 100;
    frame({.inventory = true});
    ASSERT_TRUE(session.interaction.open);
    EXPECT_FALSE(gameplay_active(session)) << "the world pauses while it is up";
    frame({.confirm = true}); // the battery's choices
    frame({.confirm = true}); // the radar
    EXPECT_EQ(session.player.battery_use, BatteryUse::Radar);
    frame({.close = true});
    EXPECT_FALSE(session.interaction.open);
    EXPECT_TRUE(gameplay_active(session));
}

} // namespace
} // namespace korvalen
