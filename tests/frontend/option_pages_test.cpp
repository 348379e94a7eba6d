/*
 * Drives the menu's state through keys, typed text and clicks, with no window, and reads the
 * outcome back from the model and its row texts. Option keys edit the settings in place, while the
 * video page also keeps a resolution choice and a link to the renderer's VSync. On the code page,
 * text is gathered first, Return then freezes the page with an answer, and
 * finish_code_confirmation must be called to leave it. The handlers return nullopt throughout,
 * because nothing done here ends the menu.
 */
#include "frontend/menu_model.hpp"
#include "text/localization.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::Scancode;

// The video page of a 1920x1080 display, its settings written from the choice in force.
MenuModel video_page(int cursor = 0) {
    // The order matters: the resolution list is built from the display and aspect, the selection
    // is looked up in that list, and the settings are written from the selection last.
    MenuModel model;
    model.page = MenuPage::Video;
    model.cursor = cursor;
    model.video.display = {1920, 1080};
    model.video.choices = build_resolution_list(model.video.display, model.settings.aspect);
    model.video.selected = select_from_settings(model.video, model.settings);
    settings_from_selection(model.video, model.settings);
    return model;
}

MenuModel page(MenuPage which, int cursor = 0) {
    MenuModel model;
    model.page = which;
    model.cursor = cursor;
    return model;
}

TEST(OptionPages, RowTextsOfEveryPage) {
    // VSync reads UNAVAILABLE because nothing has filled in a value yet; an empty value is not the
    // same as off.
    MenuModel video = video_page();
    EXPECT_EQ(
        menu_row_texts(video),
        (std::vector<std::string>{"ASPECT RATIO : AUTO (16:9)", "RESOLUTION : 320 X 200 (ORIGINAL)",
                                  "FISHEYE EFFECT : OFF", "FLOOR AND CEILING : ON",
                                  "COLORED LIGHTS : ON", "VSYNC : UNAVAILABLE", "BACK"}));
    // The selection runs from 0, the original size, up to choices.size(), the display's own size.
    // The top value is therefore one past the last valid index of choices, so code must not index
    // the list with it directly.
    video.video.selected = static_cast<int>(video.video.choices.size());
    settings_from_selection(video.video, video.settings);
    // Aspect is stored as 0 for 4:3, 1 for 16:9, 2 for 21:9 and 3 for automatic. Only automatic
    // shows the ratio it resolved to in brackets; a fixed one shows just its name.
    video.settings.aspect = 1;
    video.video.vsync = 1;
    EXPECT_EQ(menu_row_texts(video)[0], "ASPECT RATIO : 16:9");
    EXPECT_EQ(menu_row_texts(video)[1], "RESOLUTION : 1920 X 1080 (MAX)");
    EXPECT_EQ(menu_row_texts(video)[5], "VSYNC : ON");
    // Selection 1 is the first step above the original: 320 x 200 doubled.
    video.video.selected = 1;
    settings_from_selection(video.video, video.settings);
    EXPECT_EQ(menu_row_texts(video)[1], "RESOLUTION : 640 X 400");

    MenuModel options = page(MenuPage::Options);
    EXPECT_EQ(menu_row_texts(options), (std::vector<std::string>{"VIDEO", "AUDIO", "CONTROLS",
                                                                 "LANGUAGE", "GAMEPLAY", "BACK"}));
    MenuModel audio = page(MenuPage::Audio);
    EXPECT_EQ(menu_row_texts(audio), (std::vector<std::string>{"MASTER VOLUME : 80", "BACK"}));
    MenuModel controls = page(MenuPage::Controls);
    controls.settings.classic_controls = true;
    EXPECT_EQ(menu_row_texts(controls),
              (std::vector<std::string>{"CONTROL SCHEME : CLASSIC", "BACK"}));
    MenuModel gameplay = page(MenuPage::Gameplay);
    EXPECT_EQ(menu_row_texts(gameplay),
              (std::vector<std::string>{"IGNORE LOCKER CODES : OFF", "BACK"}));
    MenuModel language = page(MenuPage::Language);
    EXPECT_EQ(menu_row_texts(language),
              (std::vector<std::string>{"ENGLISH - SELECTED", "ESPAÑOL", "FRANÇAIS", "BACK"}));
}

TEST(OptionPages, ChoosingFrenchSwitchesTheRowsAtOnce) {
    MenuModel model = page(MenuPage::Language, 2);
    // Row 2 is French. The new language applies to the very next row texts: the suffix and BACK
    // are translated, while each language keeps its own name in the list.
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    EXPECT_EQ(model.settings.language, language_french);
    EXPECT_EQ(menu_row_texts(model),
              (std::vector<std::string>{"ENGLISH", "ESPAÑOL", "FRANÇAIS - SÉLECTIONNÉ", "RETOUR"}));
    EXPECT_EQ(menu_heading(model), "LANGUE");
}

TEST(OptionPages, LeftAndRightChangeValues) {
    // The before step adjusts the model ahead of the key, so a case can start from a value other
    // than the default, and check looks at the result.
    struct Case {
        const char* name;
        MenuModel model;
        Scancode key;
        std::function<void(MenuModel&)> before;
        std::function<void(const MenuModel&)> check;
    };
    const auto nothing = [](MenuModel&) {};
    // Lists wrap but the volume stops at its ends. Aspect goes from 0 left to 3 and from 3 right
    // to 0, whereas volume 95 plus 10 is held at 100 and 5 minus 10 at 0. A and D act as Left and
    // Right; Space and E activate a row like Return, which flips a switch or adds ten to the
    // default volume of 80.
    const std::vector<Case> cases = {
        {"left on 4:3 gives automatic", video_page(0), Scancode::Left,
         [](MenuModel& m) { m.settings.aspect = 0; },
         [](const MenuModel& m) { EXPECT_EQ(m.settings.aspect, 3); }},
        {"right on automatic gives 4:3", video_page(0), Scancode::D, nothing,
         [](const MenuModel& m) { EXPECT_EQ(m.settings.aspect, 0); }},
        {"left from the original size wraps to the display's", video_page(1), Scancode::A, nothing,
         [](const MenuModel& m) {
             EXPECT_EQ(m.video.selected, static_cast<int>(m.video.choices.size()));
         }},
        {"right past the display's size wraps to the original", video_page(1), Scancode::Right,
         [](MenuModel& m) { m.video.selected = static_cast<int>(m.video.choices.size()); },
         [](const MenuModel& m) { EXPECT_EQ(m.video.selected, 0); }},
        {"fisheye toggles either way", video_page(2), Scancode::Left, nothing,
         [](const MenuModel& m) { EXPECT_TRUE(m.settings.fisheye); }},
        {"floor and ceiling", video_page(3), Scancode::Return, nothing,
         [](const MenuModel& m) { EXPECT_FALSE(m.settings.floor_and_ceiling); }},
        {"coloured lights", video_page(4), Scancode::Space, nothing,
         [](const MenuModel& m) { EXPECT_FALSE(m.settings.colored_lights); }},
        {"volume 95 and right gives 100", page(MenuPage::Audio), Scancode::Right,
         [](MenuModel& m) { m.settings.master_volume = 95; },
         [](const MenuModel& m) { EXPECT_EQ(m.settings.master_volume, 100); }},
        {"volume 5 and left gives 0", page(MenuPage::Audio), Scancode::Left,
         [](MenuModel& m) { m.settings.master_volume = 5; },
         [](const MenuModel& m) { EXPECT_EQ(m.settings.master_volume, 0); }},
        {"activating the volume adds ten", page(MenuPage::Audio), Scancode::E, nothing,
         [](const MenuModel& m) { EXPECT_EQ(m.settings.master_volume, 90); }},
        {"control scheme", page(MenuPage::Controls), Scancode::Left, nothing,
         [](const MenuModel& m) { EXPECT_TRUE(m.settings.classic_controls); }},
        {"locker codes", page(MenuPage::Gameplay), Scancode::Right, nothing,
         [](const MenuModel& m) { EXPECT_TRUE(m.settings.ignore_locker_codes); }},
        {"spanish", page(MenuPage::Language, 1), Scancode::Right, nothing,
         [](const MenuModel& m) { EXPECT_EQ(m.settings.language, language_spanish); }},
        {"left or right on BACK changes nothing", page(MenuPage::Audio, 1), Scancode::Right,
         nothing,
         [](const MenuModel& m) {
             // Comparing the whole settings object catches a change to any option, not just the
             // volume. It works because page() leaves the settings at their defaults.
             EXPECT_EQ(m.settings, UserSettings{});
             EXPECT_EQ(m.page, MenuPage::Audio);
         }},
        {"the options page has no values", page(MenuPage::Options, 0), Scancode::Right, nothing,
         [](const MenuModel& m) { EXPECT_EQ(m.page, MenuPage::Options); }},
        {"activating BACK goes to the options", page(MenuPage::Gameplay, 1), Scancode::Return,
         nothing, [](const MenuModel& m) { EXPECT_EQ(m.page, MenuPage::Options); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and the key handler edits the model, so each case runs on its own
        // copy.
        MenuModel model = c.model;
        c.before(model);
        EXPECT_EQ(handle_menu_key(model, c.key, false), std::nullopt);
        c.check(model);
    }
}

// A renderer's VSync as the page sees it: what it reads, and whether switching works.
struct FakeVsync {
    // An empty value stands for a renderer whose VSync cannot be read.
    std::optional<int> value = 0;
    bool switch_works = true;
    // Both functions capture this object's address, so it has to outlive the model that holds them
    // and must not be moved meanwhile. They read the fields at call time, which lets a test change
    // the renderer's behaviour between key presses.
    VsyncControl control() {
        return {[this] { return value; },
                [this](bool on) {
                    // A refused switch leaves the value alone and reports false, so the page can
                    // tell failure from success.
                    if (switch_works) {
                        value = on ? 1 : 0;
                    }
                    return switch_works;
                }};
    }
};

TEST(OptionPages, VsyncFollowsTheRenderer) {
    FakeVsync vsync;
    MenuModel model = page(MenuPage::Options);
    // The control is attached before the page is opened, because opening it is what takes the
    // first reading.
    model.video.vsync_control = vsync.control();
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    ASSERT_EQ(model.page, MenuPage::Video);
    EXPECT_EQ(model.video.vsync, 0) << "entering the page reads it";
    // Row 5 is VSYNC; setting the cursor directly saves five key presses.
    model.cursor = 5;

    EXPECT_EQ(handle_menu_key(model, Scancode::Right, false), std::nullopt);
    EXPECT_TRUE(model.settings.vsync);
    EXPECT_EQ(menu_row_texts(model)[5], "VSYNC : ON");

    // VSync is on at this point, so the key asks for off. The refusal must leave the stored
    // setting on and put the failure in the status line.
    vsync.switch_works = false;
    EXPECT_EQ(handle_menu_key(model, Scancode::Right, false), std::nullopt);
    EXPECT_TRUE(model.settings.vsync) << "a failed switch keeps the stored value";
    EXPECT_TRUE(model.video.vsync_failed);
    EXPECT_EQ(video_status_text(model), "VSYNC SWITCH FAILED");

    // A later switch that works also clears the failure, and the status line goes back to the
    // aspect hint.
    vsync.switch_works = true;
    EXPECT_EQ(handle_menu_key(model, Scancode::Right, false), std::nullopt);
    EXPECT_FALSE(model.settings.vsync);
    EXPECT_FALSE(model.video.vsync_failed);
    EXPECT_EQ(video_status_text(model), "AUTO: MATCH MONITOR ASPECT");

    // The last reading was 0, but the next press must notice that the value can no longer be read
    // and leave the setting as it is.
    vsync.value.reset();
    EXPECT_EQ(handle_menu_key(model, Scancode::Right, false), std::nullopt);
    EXPECT_FALSE(model.settings.vsync) << "nothing to switch when it cannot be read";
    EXPECT_EQ(menu_row_texts(model)[5], "VSYNC : UNAVAILABLE");
}

TEST(OptionPages, StatusLineOfTheVideoPage) {
    MenuModel model = video_page();
    model.settings.language = language_spanish;
    const char* expected[] = {"4:3 VISTA DOS ORIGINAL", "16:9 VISTA AMPLIADA",
                              "21:9 VISTA AMPLIADA", "AUTO: USAR ASPECTO DEL MONITOR"};
    for (int aspect = 0; aspect < 4; ++aspect) {
        model.settings.aspect = aspect;
        EXPECT_EQ(video_status_text(model), expected[aspect]);
    }
    // A failed display mode takes the status line over from the aspect hint, although the aspect
    // is still set to automatic.
    model.video.display_ok = false;
    EXPECT_EQ(video_status_text(model), "NO SE PUDO CAMBIAR EL MODO DE PANTALLA");
}

// The code page as LOAD GAME opens it.
MenuModel code_page() {
    // LOAD GAME is row 1 of the main page. Going in by key rather than setting the page field
    // means the code state is prepared as it is for a player.
    MenuModel model = page(MenuPage::Main, 1);
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    EXPECT_EQ(model.page, MenuPage::Code);
    return model;
}

TEST(CodePage, TypingFillsTheCodeRow) {
    MenuModel model = code_page();
    EXPECT_TRUE(code_entry_open(model));
    EXPECT_EQ(menu_row_texts(model),
              (std::vector<std::string>{"........", "ENTER TO CONFIRM", "BACK"}));
    // Letters are raised to upper case, and the dash, the blank and é are dropped, which leaves
    // K2V7. Dots pad the row to eight places.
    type_code_text(model, "k2v-7 é");
    EXPECT_EQ(menu_row_texts(model)[0], "K2V7....");
    // Four places remain, so rq4m fits and both x and y are dropped.
    type_code_text(model, "rq4mxy");
    EXPECT_EQ(model.code.typed, "K2V7RQ4M") << "a ninth character is ignored";
    // On the options page Backspace goes back; here it must delete the last character instead.
    EXPECT_EQ(handle_menu_key(model, Scancode::Backspace, false), std::nullopt);
    EXPECT_EQ(menu_row_texts(model)[0], "K2V7RQ4.");
    // E activates a row on other pages, so it must be ignored here or typing that letter would
    // also act as a command.
    EXPECT_EQ(handle_menu_key(model, Scancode::W, false), std::nullopt);
    EXPECT_EQ(handle_menu_key(model, Scancode::E, false), std::nullopt);
    EXPECT_EQ(model.page, MenuPage::Code) << "letters are typed, not keys";
    EXPECT_EQ(model.cursor, 0);
}

TEST(CodePage, ReturnConfirmsEightCharacters) {
    MenuModel model = code_page();
    type_code_text(model, "k2v7rq4");
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    EXPECT_FALSE(model.code.confirmed) << "seven characters do nothing";
    type_code_text(model, "m");
    EXPECT_EQ(handle_menu_key(model, Scancode::KpEnter, false), std::nullopt);
    ASSERT_TRUE(model.code.confirmed);
    // The addresses are compared: found points into the continuations table itself and is not a
    // copy of the row.
    EXPECT_EQ(model.code.found, &continuations()[0]);
    EXPECT_EQ(menu_row_texts(model)[1], "CODE ACCEPTED");
    EXPECT_FALSE(code_entry_open(model));

    // While confirmed nothing reaches the page.
    type_code_text(model, "x");
    // Both keys would normally do something here, deleting a character or leaving the page. The
    // typed code has to stay as it was while its answer is shown.
    EXPECT_EQ(handle_menu_key(model, Scancode::Backspace, false), std::nullopt);
    EXPECT_EQ(handle_menu_key(model, Scancode::Escape, false), std::nullopt);
    EXPECT_EQ(model.code.typed, "K2V7RQ4M");
    EXPECT_EQ(model.page, MenuPage::Code);
    // The code page has three rows and BACK is row 2. Ten units below its top lies inside the row,
    // so the click is ignored because of the confirmation, not because it missed.
    const float back_y = menu_row_top(MenuPage::Code, 3, 2) + 10.0f;
    EXPECT_EQ(click_menu(model, 320.0f, back_y), std::nullopt);
    EXPECT_EQ(model.page, MenuPage::Code);

    // Finishing hands over the matched row and also resets the menu to the first row of the main
    // page.
    EXPECT_EQ(finish_code_confirmation(model), &continuations()[0]);
    EXPECT_EQ(model.page, MenuPage::Main);
    EXPECT_EQ(model.cursor, 0);
}

TEST(CodePage, ARefusedCodeGoesBackToTheMainPage) {
    MenuModel model = code_page();
    type_code_text(model, "AAAAAAAA");
    // An unknown code is still confirmed, because it has eight characters; only the answer
    // differs. Finishing then returns null, which the caller must check before using the row.
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    EXPECT_EQ(menu_row_texts(model)[1], "CODE REFUSED");
    EXPECT_EQ(finish_code_confirmation(model), nullptr);
    EXPECT_EQ(model.page, MenuPage::Main);
    EXPECT_EQ(handle_menu_key(model, Scancode::Down, false), std::nullopt);
    EXPECT_EQ(handle_menu_key(model, Scancode::Return, false), std::nullopt);
    EXPECT_EQ(menu_row_texts(model)[0], "........") << "LOAD GAME opens an empty code";
}

TEST(CodePage, WaysBackToTheMainPage) {
    MenuModel escaped = code_page();
    type_code_text(escaped, "ABC");
    EXPECT_EQ(handle_menu_key(escaped, Scancode::Escape, false), std::nullopt);
    EXPECT_EQ(escaped.page, MenuPage::Main);
    EXPECT_TRUE(escaped.code.typed.empty());

    MenuModel by_key = code_page();
    // All eight characters are typed so that Return would be able to confirm. That makes the later
    // check on BACK meaningful.
    type_code_text(by_key, "ABCDEFGH");
    EXPECT_EQ(handle_menu_key(by_key, Scancode::Down, false), std::nullopt);
    EXPECT_EQ(by_key.cursor, 2) << "the cursor skips the answer row";
    EXPECT_EQ(handle_menu_key(by_key, Scancode::Up, false), std::nullopt);
    EXPECT_EQ(by_key.cursor, 0);
    // Up from the code row wraps to BACK, again passing over the answer row.
    EXPECT_EQ(handle_menu_key(by_key, Scancode::Up, false), std::nullopt);
    EXPECT_EQ(handle_menu_key(by_key, Scancode::Return, false), std::nullopt);
    EXPECT_EQ(by_key.page, MenuPage::Main);
    EXPECT_FALSE(by_key.code.confirmed) << "Return on BACK leaves without confirming";

    MenuModel clicked = code_page();
    const float code_y = menu_row_top(MenuPage::Code, 3, 0) + 10.0f;
    EXPECT_EQ(click_menu(clicked, 320.0f, code_y), std::nullopt);
    EXPECT_EQ(clicked.page, MenuPage::Code) << "the code row does not answer the mouse";
    const float back_y = menu_row_top(MenuPage::Code, 3, 2) + 10.0f;
    EXPECT_EQ(click_menu(clicked, 320.0f, back_y), std::nullopt);
    EXPECT_EQ(clicked.page, MenuPage::Main);
}

} // namespace
} // namespace korvalen
