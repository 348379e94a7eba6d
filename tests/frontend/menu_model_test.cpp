/*
 * Exercises the menu's logic with no window or sound device: keys, clicks and mouse motion change
 * a MenuModel in place, and the tests look at its page, its cursor and the result handed back. A
 * result appears when something outside the menu has to act, as for a new game; moving between
 * pages gives none. Sounds are worked out separately, by comparing a snapshot from before a change
 * with one from after it, while a HoverGate holds back ticks that follow another sound too
 * closely.
 */
#include "frontend/menu_audio.hpp"
#include "frontend/menu_model.hpp"
#include "text/localization.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::Scancode;

MenuModel menu(bool paused, MenuPage page = MenuPage::Main, int cursor = 0) {
    MenuModel model;
    model.paused = paused;
    model.page = page;
    model.cursor = cursor;
    return model;
}

// The middle of a row's mouse box.
float row_middle(const MenuModel& model, int row) {
    // The row count is needed as well as the row, because a page's rows are centred as a group and
    // one more row moves the others.
    return menu_row_top(model.page, menu_row_count(model), row) + menu_row_height / 2.0f;
}

TEST(MenuModel, MainPageRowsFollowThePauseAndTheLanguage) {
    EXPECT_EQ(menu_row_texts(menu(false)),
              (std::vector<std::string>{"NEW GAME", "LOAD GAME", "OPTIONS", "EXIT"}));
    // Pausing adds a row at the front, so the others move down by one: a new game is row 0 at
    // start-up and row 1 in a paused game.
    MenuModel french = menu(true);
    french.settings.language = language_french;
    EXPECT_EQ(menu_row_texts(french),
              (std::vector<std::string>{"REPRENDRE LA PARTIE", "NOUVELLE PARTIE",
                                        "CHARGER UNE PARTIE", "OPTIONS", "QUITTER"}));
    EXPECT_EQ(menu_heading(french), "IN KORVALEN");
    french.page = MenuPage::Gameplay;
    EXPECT_EQ(menu_heading(french), "JOUABILITÉ");
    EXPECT_EQ(menu_row_texts(french),
              (std::vector<std::string>{"IGNORER LES CODES DES CASIERS : DÉSACTIVÉ", "RETOUR"}));
}

TEST(MenuModel, UpAndDownWrapAroundThePage) {
    struct Case {
        const char* name;
        MenuModel model;
        Scancode key;
        int expected;
    };
    // The last row is 3 of four at start-up and 4 of five when paused, which is where going up
    // from row 0 has to land.
    const Case cases[] = {
        {"up from the first row", menu(false), Scancode::Up, 3},
        {"w from the first paused row", menu(true), Scancode::W, 4},
        {"down from the last row", menu(false, MenuPage::Main, 3), Scancode::Down, 0},
        {"s in the middle", menu(true, MenuPage::Main, 2), Scancode::S, 3},
        {"down from BACK", menu(false, MenuPage::Audio, 1), Scancode::Down, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys work on a copy, so the case's own model stays as it was and serves as the reference
        // for the page.
        MenuModel model = c.model;
        EXPECT_EQ(handle_menu_key(model, c.key, false), std::nullopt);
        EXPECT_EQ(model.cursor, c.expected);
        EXPECT_EQ(model.page, c.model.page);
    }
}

TEST(MenuModel, EscapeAndBackspaceGoBackOnePage) {
    struct Case {
        const char* name;
        MenuModel model;
        Scancode key;
        std::optional<MenuResult> result;
        MenuPage page;
    };
    // On the main page Escape returns to a paused game, but at start-up there is none to return
    // to. Backspace climbs the pages in the same way, yet does not leave the main page even when
    // paused.
    const Case cases[] = {
        {"escape at start-up", menu(false, MenuPage::Main, 2), Scancode::Escape, std::nullopt,
         MenuPage::Main},
        {"escape in the game", menu(true, MenuPage::Main, 2), Scancode::Escape,
         MenuResult::BackToGame, MenuPage::Main},
        {"backspace in the game", menu(true), Scancode::Backspace, std::nullopt, MenuPage::Main},
        {"options to main", menu(false, MenuPage::Options), Scancode::Escape, std::nullopt,
         MenuPage::Main},
        {"video to options", menu(false, MenuPage::Video), Scancode::Backspace, std::nullopt,
         MenuPage::Options},
        {"gameplay to options", menu(true, MenuPage::Gameplay), Scancode::Escape, std::nullopt,
         MenuPage::Options},
        {"code page to main", menu(false, MenuPage::Code), Scancode::Escape, std::nullopt,
         MenuPage::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel model = c.model;
        EXPECT_EQ(handle_menu_key(model, c.key, false), c.result);
        EXPECT_EQ(model.page, c.page);
        // Changing the page puts the cursor on the first row, while a key that stays on the page
        // leaves the cursor alone: Escape in the game keeps row 2.
        EXPECT_EQ(model.cursor, c.page == c.model.page ? c.model.cursor : 0);
    }
}

TEST(MenuModel, ActivatingARowChoosesOrOpensAPage) {
    struct Case {
        const char* name;
        MenuModel model;
        Scancode key;
        std::optional<MenuResult> result;
        MenuPage page;
    };
    // Return, keypad Enter, Space and E each activate a row. LOAD GAME gives no result but opens
    // the code page, and the BACK rows lead one page up, so BACK on the audio page goes to the
    // options and not to the main page.
    const Case cases[] = {
        {"back to game", menu(true, MenuPage::Main, 0), Scancode::Return, MenuResult::BackToGame,
         MenuPage::Main},
        {"new game", menu(false, MenuPage::Main, 0), Scancode::KpEnter, MenuResult::NewGame,
         MenuPage::Main},
        {"new game when paused", menu(true, MenuPage::Main, 1), Scancode::Space,
         MenuResult::NewGame, MenuPage::Main},
        {"load game", menu(false, MenuPage::Main, 1), Scancode::E, std::nullopt, MenuPage::Code},
        {"options", menu(true, MenuPage::Main, 3), Scancode::Return, std::nullopt,
         MenuPage::Options},
        {"exit", menu(false, MenuPage::Main, 3), Scancode::Return, MenuResult::Exit,
         MenuPage::Main},
        {"video", menu(false, MenuPage::Options, 0), Scancode::Space, std::nullopt,
         MenuPage::Video},
        {"back from options", menu(false, MenuPage::Options, 5), Scancode::Return, std::nullopt,
         MenuPage::Main},
        {"back from audio", menu(false, MenuPage::Audio, 1), Scancode::Return, std::nullopt,
         MenuPage::Options},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel model = c.model;
        EXPECT_EQ(handle_menu_key(model, c.key, false), c.result);
        EXPECT_EQ(model.page, c.page);
    }
}

TEST(MenuModel, RepeatedKeysDoNothing) {
    for (const Scancode key : {Scancode::Down, Scancode::Return, Scancode::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        // On the first row of a paused menu each of these keys would do something if it were
        // fresh: Down moves the cursor, and Return and Escape go back to the game. No change
        // therefore proves that the repeat was ignored.
        MenuModel model = menu(true);
        EXPECT_EQ(handle_menu_key(model, key, true), std::nullopt);
        EXPECT_EQ(model.page, MenuPage::Main);
        EXPECT_EQ(model.cursor, 0);
    }
}

TEST(MenuModel, RowTops) {
    struct Case {
        MenuPage page;
        int count;
        int row;
        float top;
    };
    // Rows are 41 units apart on the main page, 38 on the video page and 46 on the options page. A
    // fifth main row moves the first one up by half a step, from 170 to 170 - 20.5 = 149.5, which
    // keeps the group centred.
    const Case cases[] = {
        {MenuPage::Main, 4, 0, 170.0f},     {MenuPage::Main, 4, 3, 293.0f},
        {MenuPage::Main, 5, 0, 149.5f},     {MenuPage::Main, 5, 4, 313.5f},
        {MenuPage::Video, 7, 0, 88.0f},     {MenuPage::Video, 7, 6, 316.0f},
        {MenuPage::Options, 6, 0, 93.0f},   {MenuPage::Options, 6, 5, 323.0f},
        {MenuPage::Audio, 2, 1, 231.0f},    {MenuPage::Code, 3, 2, 254.0f},
        {MenuPage::Language, 1, 0, 208.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.page)) + " row " + std::to_string(c.row));
        EXPECT_FLOAT_EQ(menu_row_top(c.page, c.count, c.row), c.top);
    }
}

TEST(MenuModel, MouseBoxesHaveExactEdges) {
    const MenuModel main = menu(false);
    struct Case {
        const char* name;
        // A reference, so the models named in the cases have to be declared before the array and
        // live as long as it does.
        const MenuModel& model;
        float x;
        float y;
        std::optional<int> row;
    };
    const MenuModel options = menu(false, MenuPage::Options);
    // On the main page a box runs from x = 142 to 498 with both edges included, centred on 320.
    // Row 0 begins at y = 170 and row 1 at 170 + 41 = 211, so y = 204 belongs to neither. The
    // options page has wider boxes, from 84 to 556, around the same centre.
    const Case cases[] = {
        {"left edge", main, 142.0f, 170.0f, 0},
        {"left of it", main, 141.9f, 170.0f, std::nullopt},
        {"right edge", main, 498.0f, 200.0f, 0},
        {"right of it", main, 498.1f, 200.0f, std::nullopt},
        {"bottom of a row is the gap", main, 300.0f, 204.0f, std::nullopt},
        {"next row's top", main, 300.0f, 211.0f, 1},
        {"wider on other pages", options, 84.0f, 208.0f, 2},
        {"but not wider still", options, 83.5f, 208.0f, std::nullopt},
        {"their right edge", options, 556.0f, 241.9f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menu_row_at(c.model, c.x, c.y), c.row);
    }
}

TEST(MenuModel, ClickSelectsAndActivates) {
    MenuModel model = menu(false);
    EXPECT_EQ(click_menu(model, 320.0f, row_middle(model, 2)), std::nullopt);
    EXPECT_EQ(model.page, MenuPage::Options);
    EXPECT_EQ(click_menu(model, 320.0f, 60.0f), std::nullopt) << "above the rows";
    EXPECT_EQ(model.page, MenuPage::Options);
    // The row's position is worked out again from the model, because the first click changed the
    // page and with it the number and spacing of the rows. Row 5 is BACK here.
    EXPECT_EQ(click_menu(model, 320.0f, row_middle(model, 5)), std::nullopt);
    EXPECT_EQ(model.page, MenuPage::Main);
    EXPECT_EQ(click_menu(model, 320.0f, row_middle(model, 3)), MenuResult::Exit);
}

// What the loop does with one mouse motion: the model, then the sound rule on what changed.
std::optional<MenuSound> hover_sound(MenuModel& model, float y, std::uint64_t now_ms,
                                     HoverGate& gate) {
    // The snapshot has to come before hover_menu, which changes the model in place; taken
    // afterwards, both would be equal and no sound would follow.
    const MenuSnapshot before = snapshot_menu(model);
    // 320 is the middle of the boxes on either kind of page, so y alone decides which row is hit.
    hover_menu(model, 320.0f, y);
    return menu_sound_for(menu_cue(before, snapshot_menu(model)), now_ms, gate);
}

TEST(MenuModel, HoverTicksOnlyWhenTheCursorMoves) {
    MenuModel model = menu(true, MenuPage::Main, 1);
    HoverGate gate;
    EXPECT_EQ(hover_sound(model, row_middle(model, 1), 1000, gate), std::nullopt)
        << "over the row already selected";
    EXPECT_EQ(hover_sound(model, 20.0f, 1000, gate), std::nullopt) << "off the rows";
    EXPECT_EQ(model.cursor, 1);
    // The calls share the time 1000, so the two silent ones must not have started the gate's wait;
    // if they had, this tick would be held back.
    EXPECT_EQ(hover_sound(model, row_middle(model, 2), 1000, gate), MenuSound::Hover);
    EXPECT_EQ(model.cursor, 2);
}

TEST(MenuModel, SoundsOfPageValueAndCursorChanges) {
    // A snapshot holds the page, the cursor and the row texts joined by newlines. A new language
    // or a switched setting shows up as changed text, so no separate flag is needed for it.
    const MenuSnapshot main{MenuPage::Main, 0, "NEW GAME\nEXIT"};
    MenuSnapshot moved = main;
    moved.cursor = 1;
    const MenuSnapshot options{MenuPage::Options, 0, "BACK"};
    MenuSnapshot changed = main;
    changed.text = "NUEVA PARTIDA\nSALIR";
    EXPECT_EQ(menu_cue(main, main), MenuCue::None);
    EXPECT_EQ(menu_cue(main, moved), MenuCue::CursorMove);
    // The page and the text both differ here, and the page has to be judged first, or opening a
    // page would sound like a changed value.
    EXPECT_EQ(menu_cue(main, options), MenuCue::PageChange);
    EXPECT_EQ(menu_cue(main, changed), MenuCue::ValueChange);

    HoverGate gate;
    // Any sound starts a wait of 180 ms for hover ticks. After the page turn at 1000 a tick at
    // 1179 is refused and one at 1180 passes, which also shows that a refused tick does not
    // restart the wait. The value click at 2000 blocks the tick at 2100 in the same way.
    EXPECT_EQ(menu_sound_for(MenuCue::PageChange, 1000, gate), MenuSound::PageTurn);
    EXPECT_EQ(menu_sound_for(MenuCue::CursorMove, 1179, gate), std::nullopt);
    EXPECT_EQ(menu_sound_for(MenuCue::CursorMove, 1180, gate), MenuSound::Hover);
    EXPECT_EQ(menu_sound_for(MenuCue::ValueChange, 2000, gate), MenuSound::ValueClick);
    EXPECT_EQ(menu_sound_for(MenuCue::CursorMove, 2100, gate), std::nullopt);
    EXPECT_EQ(menu_sound_for(MenuCue::None, 5000, gate), std::nullopt);
}

} // namespace
} // namespace korvalen
