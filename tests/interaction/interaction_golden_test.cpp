/*
 * Draws interaction screens from hand-built states and compares the pixels with golden images,
 * then covers the inputs for which drawing must leave the canvas alone or merely return. The state
 * helpers start from opened(), which sets the two fields they share, and add what their mode
 * needs. No input handling runs, so a screen shows exactly the state its helper wrote, even one
 * that would take many key presses to reach.
 */
#include "interaction/hud_fixture.hpp"
#include "interaction/interaction_draw.hpp"
#include "render/golden_file.hpp"
#include "text/localization.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

InteractionState opened(InteractionMode mode) {
    InteractionState s;
    s.open = true;
    s.mode = mode;
    return s;
}

InteractionState keypad() {
    InteractionState s = opened(InteractionMode::Keypad);
    s.zone_index = 0;
    s.typed = "ABL";
    s.cursor = 9;
    return s;
}

InteractionState compartment_question() {
    InteractionState s = opened(InteractionMode::Compartment);
    s.kind = WallKind::Compartment;
    s.content = 0x0258; // a battery of 600 seconds
    s.cursor = 0;
    return s;
}

InteractionState card_choice() {
    InteractionState s = opened(InteractionMode::CardChoice);
    s.kind = WallKind::DoorReader;
    // -1 is a slot without a card, so this is a partly filled hand with the cursor off its first
    // entry.
    s.cards = {0x0003, 0x1001, -1};
    s.cursor = 1;
    return s;
}

InteractionState elevator_list() {
    InteractionState s = opened(InteractionMode::ElevatorChoice);
    s.kind = WallKind::ElevatorReader;
    s.content = 1; // level 2 sector 0 upstairs, this level's sector 9 below
    s.zone_index = 0;
    s.reader_sector = 9;
    s.access_number = 1;
    s.cursor = 1;
    return s;
}

InteractionState inventory_board() {
    InteractionState s = opened(InteractionMode::Inventory);
    s.cursor = 0;
    s.in_detail = true;
    // In the battery's detail view the level line precedes the choices, so choice 1 is the offer
    // to turn on the optics while the radar runs.
    s.detail_cursor = 1;
    // 100000 / 1440 gives 69 percent. The player passed alongside holds 50000, or 34 percent, so
    // the two sources of a charge can be told apart in the picture.
    s.snapshot.battery = 100000;
    s.snapshot.battery_use = BatteryUse::Radar;
    s.snapshot.cards = {0x1001, -1, -1};
    s.snapshot.injectors = {20, -1};
    s.snapshot.mine = mine_carried;
    return s;
}

TEST(InteractionGolden, ScreensOfTheGeneratedInstallation) {
    const InteractionAssets assets = load_interaction_assets(hud_test::kit_data());
    PlayerState player;
    player.battery = 50000;
    const struct {
        const char* name;
        InteractionState state;
        int language;
    } cases[] = {
        {"interaction_keypad", keypad(), language_english},
        {"interaction_compartment_question", compartment_question(), language_english},
        {"interaction_card_choice", card_choice(), language_english},
        {"interaction_elevator_list", elevator_list(), language_english},
        {"interaction_inventory_english", inventory_board(), language_english},
        {"interaction_inventory_spanish", inventory_board(), language_spanish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backdrop for each case keeps one screen's pixels out of the next image.
        auto canvas = hud_test::view_backdrop();
        draw_interaction(assets, canvas, c.state, player, c.language);
        // The case name also names the golden image, so the two must be renamed together.
        render_test::expect_golden_png(c.name, hud_width, hud_height, canvas);
    }
}

TEST(InteractionDraw, AClosedInterfaceOrAnotherCanvasIsLeftAlone) {
    const InteractionAssets assets = load_interaction_assets(hud_test::kit_data());
    const PlayerState player;
    InteractionState closed = keypad();
    closed.open = false;
    auto canvas = hud_test::view_backdrop();
    draw_interaction(assets, canvas, closed, player, language_english);
    EXPECT_EQ(canvas, hud_test::view_backdrop());
    // One row short of the 320 by 200 canvas; the fill of 7 makes a stray write show up.
    std::vector<std::uint32_t> small(320 * 199, 7u);
    draw_interaction(assets, small, keypad(), player, language_english);
    EXPECT_EQ(small, std::vector<std::uint32_t>(320 * 199, 7u));
    // Pictures and fonts missing: the screens draw what they can and never read past a bank.
    for (int mode = 0; mode <= 8; ++mode) {
        for (const int step : {0, 1, 2, 5, 8, 11, 12, 16, 17, 18}) {
            InteractionState s = elevator_list();
            s.mode = static_cast<InteractionMode>(mode);
            s.step = step;
            s.step_frame = 3;
            // The pixels are not checked: 9 modes times 10 steps make 90 calls that pass by
            // returning, so the canvas can be shared.
            draw_interaction(InteractionAssets{}, canvas, s, player, language_spanish);
        }
    }
}

} // namespace
} // namespace korvalen
