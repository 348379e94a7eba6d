// layer: pure

#include "frontend/menu_model.hpp"

#include "text/localization.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace korvalen {
namespace {

enum class MainRow { BackToGame, NewGame, LoadGame, Options, Exit };

// BackToGame has to stay first, because main_rows drops the first entry when no game is paused.
// The cursor counts within the shortened list: 0 is NewGame when not paused and BackToGame when
// paused.
constexpr std::array<MainRow, 5> paused_rows{MainRow::BackToGame, MainRow::NewGame,
                                             MainRow::LoadGame, MainRow::Options, MainRow::Exit};

// The English text doubles as the lookup key for localize_english in menu_row_texts, so changing a
// word here also changes what is looked up.
std::string_view main_row_english(MainRow row) {
    switch (row) {
    case MainRow::BackToGame:
        return "BACK TO GAME";
    case MainRow::NewGame:
        return "NEW GAME";
    case MainRow::LoadGame:
        return "LOAD GAME";
    case MainRow::Options:
        return "OPTIONS";
    case MainRow::Exit:
        return "EXIT";
    }
    return "";
}

// Without "BACK TO GAME" the rows start one later in the same list.
std::span<const MainRow> main_rows(bool paused) {
    return std::span<const MainRow>(paused_rows).subspan(paused ? 0 : 1);
}

// menu_row_texts appends BACK as the last row of every page but the main one, so the last index
// identifies it.
bool is_back_row(const MenuModel& model) {
    return model.page != MenuPage::Main && model.cursor == menu_row_count(model) - 1;
}

// Pages differ in their number of rows, so the cursor goes back to the first one, which exists on
// all of them.
void open_page(MenuModel& model, MenuPage page) {
    model.page = page;
    model.cursor = 0;
}

// The code page is reached from the main page, every other sub-page from the options page. A
// code left behind is forgotten: LOAD GAME always opens an empty one.
void go_back(MenuModel& model) {
    if (model.page == MenuPage::Code) {
        model.code = CodeEntry{};
    }
    const bool to_main = model.page == MenuPage::Options || model.page == MenuPage::Code;
    open_page(model, to_main ? MenuPage::Main : MenuPage::Options);
}

// Pages whose rows, BACK aside, change a setting. On the others left and right do nothing.
bool is_value_page(MenuPage page) {
    return page != MenuPage::Main && page != MenuPage::Options && page != MenuPage::Code;
}

// Empty both when there is no read function and when the reader has no answer; the VSYNC row then
// shows as unavailable.
std::optional<int> read_vsync(const MenuModel& model) {
    const VsyncControl& control = model.video.vsync_control;
    return control.read ? control.read() : std::nullopt;
}

// Options rows 0..4 open these pages; row 5 is BACK.
constexpr std::array<MenuPage, 5> option_pages{MenuPage::Video, MenuPage::Audio, MenuPage::Controls,
                                               MenuPage::Language, MenuPage::Gameplay};

// The cursor indexes option_pages, whose order must match the keys listed for the Options page in
// option_rows. BACK lies past the end of the array, so it takes the same branch as an invalid
// cursor.
void activate_options_row(MenuModel& model) {
    if (model.cursor < 0 || static_cast<std::size_t>(model.cursor) >= option_pages.size()) {
        go_back(model);
        return;
    }
    open_page(model, option_pages[static_cast<std::size_t>(model.cursor)]);
    if (model.page == MenuPage::Video) {
        // video_rows shows this stored value and does not ask the control itself, so it is
        // refreshed when the page opens.
        model.video.vsync = read_vsync(model);
    }
}

// Returns a result for the choices the caller must carry out. Opening a sub-page is done here on
// the model and returns nullopt, as does a cursor outside the list.
std::optional<MenuResult> activate_main_row(MenuModel& model) {
    const std::span<const MainRow> rows = main_rows(model.paused);
    if (model.cursor < 0 || static_cast<std::size_t>(model.cursor) >= rows.size()) {
        return std::nullopt;
    }
    switch (rows[static_cast<std::size_t>(model.cursor)]) {
    case MainRow::BackToGame:
        return MenuResult::BackToGame;
    case MainRow::NewGame:
        return MenuResult::NewGame;
    case MainRow::LoadGame:
        model.code = CodeEntry{};
        open_page(model, MenuPage::Code);
        return std::nullopt;
    case MainRow::Options:
        open_page(model, MenuPage::Options);
        return std::nullopt;
    case MainRow::Exit:
        return MenuResult::Exit;
    }
    return std::nullopt;
}

// Shared by the confirm keys and the mouse, and acts on the row under the cursor. BACK is tested
// before the value pages because it is also a row of theirs, and change_value ignores it.
std::optional<MenuResult> activate_row(MenuModel& model) {
    if (model.page == MenuPage::Main) {
        return activate_main_row(model);
    }
    if (model.page == MenuPage::Options) {
        activate_options_row(model);
    } else if (is_back_row(model)) {
        go_back(model);
    } else if (is_value_page(model.page)) {
        change_value(model, 1);
    }
    return std::nullopt;
}

void move_cursor(MenuModel& model, int step) {
    const int count = menu_row_count(model);
    // The remainder of a negative number is negative in C++, hence the second step: with 5 rows,
    // going up from 0 gives -1 % 5 = -1, then 4. The count is not zero, since the main page has at
    // least four rows and the others have BACK.
    model.cursor = ((model.cursor + step) % count + count) % count;
}

// The code page has three rows: the typed code, a message and BACK. The cursor skips the message
// in row 1.
constexpr int code_row = 0;
constexpr int code_back_row = 2;

// Letters are typed on the code page, so only the keys that cannot be typed act there.
void handle_code_key(MenuModel& model, platform::Scancode key) {
    using platform::Scancode;
    CodeEntry& code = model.code;
    // A confirmed code is frozen, Escape included, until finish_code_confirmation clears it.
    if (code.confirmed) {
        return;
    }
    switch (key) {
    case Scancode::Backspace:
        if (!code.typed.empty()) {
            code.typed.pop_back();
        }
        return;
    case Scancode::Escape:
        go_back(model);
        return;
    case Scancode::Up:
    case Scancode::Down:
        // With two usable rows, up and down both mean the other one.
        model.cursor = model.cursor == code_row ? code_back_row : code_row;
        return;
    case Scancode::Return:
    case Scancode::KpEnter:
        if (model.cursor == code_back_row) {
            go_back(model);
        } else if (code.typed.size() == continuation_code_length) {
            code.confirmed = true;
            code.found = find_continuation(code.typed);
        }
        return;
    default:
        return;
    }
}

// Only BACK answers the mouse on the code page (the code row is typed into), and nothing
// while a code is confirmed.
bool mouse_may_use(const MenuModel& model, int row) {
    if (model.page != MenuPage::Code) {
        return true;
    }
    return row == code_back_row && !model.code.confirmed;
}

// `key` is translated here, while `value` must already be display text: the volume key with "80"
// gives the translated label followed by " : 80".
std::string labelled(std::string_view key, std::string_view value, int language) {
    std::string text(localize(key, language));
    text += " : ";
    text += value;
    return text;
}

std::string_view on_off(bool on, int language) {
    return localize(on ? "options.on" : "options.off", language);
}

constexpr std::array<std::string_view, 4> aspect_names{"4:3", "16:9", "21:9", "AUTO"};
constexpr int automatic_aspect = 3;

std::string aspect_row(const MenuModel& model, int language) {
    // Clamped because the value indexes a table: a setting of 7 is shown as AUTO, and -1 as 4:3.
    const int aspect = std::clamp(model.settings.aspect, 0, automatic_aspect);
    std::string value(aspect_names[static_cast<std::size_t>(aspect)]);
    if (aspect == automatic_aspect) {
        value += " (";
        value += display_ratio_name(model.video.display);
        value += ")";
    }
    return labelled("options.aspect_ratio", value, language);
}

// `selected` counts from 1, with 0 meaning the original resolution: with three choices, 1 to 3 map
// to indices 0 to 2. Null stands for the original or a number out of range. The pointer refers
// into `choices` and lasts as long as that vector is left unchanged.
const ResolutionChoice* selected_choice(const VideoState& video) {
    if (video.selected < 1 || static_cast<std::size_t>(video.selected) > video.choices.size()) {
        return nullptr;
    }
    return &video.choices[static_cast<std::size_t>(video.selected) - 1];
}

// The size is read from the settings but the suffix from video.selected. change_video moves just
// the selection, so the two agree once the settings have been given the size of the new choice.
std::string resolution_row(const MenuModel& model, int language) {
    const UserSettings& settings = model.settings;
    std::string value =
        std::to_string(settings.selected_width) + " X " + std::to_string(settings.selected_height);
    const ResolutionChoice* choice = selected_choice(model.video);
    if (choice == nullptr) {
        value += " (ORIGINAL)";
    } else if (choice->is_max) {
        value += " (MAX)";
    }
    return labelled("options.resolution", value, language);
}

// The row order is tied to the case numbers in change_video; a row added or moved here has to be
// added or moved there too.
std::vector<std::string> video_rows(const MenuModel& model, int language) {
    const UserSettings& settings = model.settings;
    const std::optional<int> vsync = model.video.vsync;
    return {
        aspect_row(model, language),
        resolution_row(model, language),
        labelled("options.fisheye", on_off(settings.fisheye, language), language),
        labelled("options.floor_ceiling", on_off(settings.floor_and_ceiling, language), language),
        labelled("options.colored_lights", on_off(settings.colored_lights, language), language),
        "VSYNC : " + std::string(vsync ? on_off(*vsync != 0, language)
                                       : localize("options.unavailable", language))};
}

struct LanguageRow {
    std::string_view name;
    int language;
};

// Names are written in their own language and not translated, so that a reader can find theirs
// whatever is set. change_value uses the cursor as an index into this table.
constexpr std::array<LanguageRow, 3> language_rows{
    {{"ENGLISH", language_english}, {"ESPAÑOL", language_spanish}, {"FRANÇAIS", language_french}}};

// The rows of a page other than the main one, without BACK, which menu_row_texts adds. Handlers
// address rows by their position here.
std::vector<std::string> option_rows(const MenuModel& model, int language) {
    const UserSettings& settings = model.settings;
    switch (model.page) {
    case MenuPage::Options: {
        std::vector<std::string> rows;
        for (const std::string_view key : {"options.video", "options.audio", "options.controls",
                                           "options.language", "options.gameplay"}) {
            rows.emplace_back(localize(key, language));
        }
        return rows;
    }
    case MenuPage::Video:
        return video_rows(model, language);
    case MenuPage::Audio:
        return {
            labelled("options.master_volume", std::to_string(settings.master_volume), language)};
    case MenuPage::Controls:
        return {labelled(
            "options.control_scheme",
            localize(settings.classic_controls ? "options.classic" : "options.modern", language),
            language)};
    case MenuPage::Language: {
        std::vector<std::string> rows;
        for (const LanguageRow& row : language_rows) {
            std::string text(row.name);
            if (row.language == settings.language) {
                text += " - ";
                text += localize("options.selected", language);
            }
            rows.push_back(std::move(text));
        }
        return rows;
    }
    case MenuPage::Gameplay:
        return {labelled("options.ignore_locker_codes",
                         on_off(settings.ignore_locker_codes, language), language)};
    case MenuPage::Code: {
        const CodeEntry& code = model.code;
        std::string typed = code.typed;
        // Dots fill the places still to be typed: "AB" is shown as AB and then dots up to
        // continuation_code_length. Taking the larger size keeps typed characters from being cut
        // off.
        typed.resize(std::max(typed.size(), continuation_code_length), '.');
        const std::string_view key = !code.confirmed         ? "password.enter_confirm"
                                     : code.found != nullptr ? "password.accepted"
                                                             : "password.refused";
        return {typed, std::string(localize(key, language))};
    }
    case MenuPage::Main:
        break;
    }
    return {};
}

// `delta` gives the direction for aspect and resolution; the switches flip whichever way the key
// points.
void change_video(MenuModel& model, int delta) {
    UserSettings& settings = model.settings;
    VideoState& video = model.video;
    switch (model.cursor) {
    case 0:
        // Wraps over the four aspect names in both directions: from 0, a delta of -1 gives -1,
        // then 3.
        settings.aspect = ((settings.aspect + delta) % 4 + 4) % 4;
        break;
    case 1: {
        // One more than the list, for the original resolution at 0. With three choices, going
        // right from 3 gives 4 % 4 = 0, and going left from 0 gives 3.
        const int count = static_cast<int>(video.choices.size()) + 1;
        video.selected = ((video.selected + delta) % count + count) % count;
        break;
    }
    case 2:
        settings.fisheye = !settings.fisheye;
        break;
    case 3:
        settings.floor_and_ceiling = !settings.floor_and_ceiling;
        break;
    case 4:
        settings.colored_lights = !settings.colored_lights;
        break;
    case 5: {
        // Read anew so that the switch starts from the state in force, not from the one last
        // shown. If it cannot be read or written, the setting and the failure flag stay as they
        // were.
        const std::optional<int> current = read_vsync(model);
        video.vsync = current;
        if (!current || !video.vsync_control.write) {
            break;
        }
        const bool wanted = *current == 0;
        // The setting is changed after a successful write; a failed one keeps the old preference
        // and raises the flag that video_status_text reports.
        if (video.vsync_control.write(wanted)) {
            settings.vsync = wanted;
            video.vsync_failed = false;
        } else {
            video.vsync_failed = true;
        }
        // Read back, so the row shows what the control reports, which may differ from what was
        // asked for.
        video.vsync = read_vsync(model);
        break;
    }
    default:
        break;
    }
}

constexpr int volume_step = 10;

} // namespace

// The single source of what a page contains: drawing, cursor range, mouse hits and change
// detection all rest on this list, and a row's index in it is its cursor value.
std::vector<std::string> menu_row_texts(const MenuModel& model) {
    const int language = model.settings.language;
    std::vector<std::string> rows;
    if (model.page == MenuPage::Main) {
        for (const MainRow row : main_rows(model.paused)) {
            rows.push_back(localize_english(main_row_english(row), language));
        }
        return rows;
    }
    rows = option_rows(model, language);
    rows.emplace_back(localize("options.back", language));
    return rows;
}

// Counted from the real texts, at the cost of building them, so the number cannot drift away from
// the rows shown.
int menu_row_count(const MenuModel& model) {
    return static_cast<int>(menu_row_texts(model).size());
}

std::string menu_page_text(const MenuModel& model) {
    std::string text;
    for (const std::string& row : menu_row_texts(model)) {
        if (!text.empty()) {
            text += '\n';
        }
        text += row;
    }
    return text;
}

std::string menu_heading(const MenuModel& model) {
    const int language = model.settings.language;
    switch (model.page) {
    case MenuPage::Main:
        return "IN KORVALEN";
    case MenuPage::Options:
        return localize_english("OPTIONS", language);
    case MenuPage::Video:
        return localize_english("VIDEO", language);
    case MenuPage::Audio:
        return localize_english("AUDIO", language);
    case MenuPage::Controls:
        return localize_english("CONTROLS", language);
    case MenuPage::Language:
        return localize_english("LANGUAGE", language);
    case MenuPage::Gameplay:
        return std::string(localize("options.gameplay", language));
    case MenuPage::Code:
        return localize_english("CONTINUATION CODE", language);
    }
    return {};
}

std::optional<MenuResult> handle_menu_key(MenuModel& model, platform::Scancode key, bool repeat) {
    using platform::Scancode;
    // A held key acts once; otherwise it would run through rows or flip a switch back and forth.
    if (repeat) {
        return std::nullopt;
    }
    // Has to come before the general keys: W, A, S, D, E and Space steer the menu elsewhere, but
    // may be text input on this page.
    if (model.page == MenuPage::Code) {
        handle_code_key(model, key);
        return std::nullopt;
    }
    switch (key) {
    case Scancode::Up:
    case Scancode::W:
        move_cursor(model, -1);
        return std::nullopt;
    case Scancode::Down:
    case Scancode::S:
        move_cursor(model, 1);
        return std::nullopt;
    case Scancode::Left:
    case Scancode::A:
    case Scancode::Right:
    case Scancode::D:
        if (is_value_page(model.page)) {
            change_value(model, key == Scancode::Left || key == Scancode::A ? -1 : 1);
        }
        return std::nullopt;
    case Scancode::Escape:
    case Scancode::Backspace:
        // On the main page Backspace does nothing, and Escape closes the menu just when there is a
        // paused game to return to.
        if (model.page != MenuPage::Main) {
            go_back(model);
        } else if (key == Scancode::Escape && model.paused) {
            return MenuResult::BackToGame;
        }
        return std::nullopt;
    case Scancode::Return:
    case Scancode::KpEnter:
    case Scancode::Space:
    case Scancode::E:
        return activate_row(model);
    default:
        return std::nullopt;
    }
}

// `delta` is -1 or 1 from the keys and 1 from a confirm or click. Switches ignore its sign, and
// the language page takes the row under the cursor whatever the direction.
void change_value(MenuModel& model, int delta) {
    UserSettings& settings = model.settings;
    if (model.cursor == menu_row_count(model) - 1) {
        return; // BACK
    }
    switch (model.page) {
    case MenuPage::Video:
        change_video(model, delta);
        break;
    case MenuPage::Audio:
        // A volume of 95 raised by one step gives 105 and is held at 100; the next step down gives
        // 90.
        settings.master_volume = std::clamp(settings.master_volume + volume_step * delta, 0, 100);
        break;
    case MenuPage::Controls:
        settings.classic_controls = !settings.classic_controls;
        break;
    case MenuPage::Language:
        if (model.cursor >= 0 && static_cast<std::size_t>(model.cursor) < language_rows.size()) {
            settings.language = language_rows[static_cast<std::size_t>(model.cursor)].language;
        }
        break;
    case MenuPage::Gameplay:
        settings.ignore_locker_codes = !settings.ignore_locker_codes;
        break;
    default:
        break;
    }
}

bool code_entry_open(const MenuModel& model) {
    return model.page == MenuPage::Code && !model.code.confirmed;
}

// Takes text byte by byte; code_entry_character returns 0 for a byte that is not accepted.
// Characters past the full length are dropped, and those before them are kept. The cursor does not
// matter, so typing also works while BACK is selected.
void type_code_text(MenuModel& model, std::string_view text) {
    if (!code_entry_open(model)) {
        return;
    }
    std::string& typed = model.code.typed;
    for (const char byte : text) {
        // The cast keeps bytes above 127 positive where plain char is signed.
        const char accepted = code_entry_character(static_cast<std::uint8_t>(byte));
        if (accepted != 0 && typed.size() < continuation_code_length) {
            typed.push_back(accepted);
        }
    }
}

// Ends the confirmed state and returns to the main page, whether the code was accepted or refused.
// Null therefore means either a refused code or that nothing was confirmed; in the second case the
// model is untouched.
const Continuation* finish_code_confirmation(MenuModel& model) {
    if (model.page != MenuPage::Code || !model.code.confirmed) {
        return nullptr;
    }
    // Copied out first, since the reset below clears the entry that holds it.
    const Continuation* found = model.code.found;
    model.code = CodeEntry{};
    open_page(model, MenuPage::Main);
    return found;
}

// One line has room for one message, so failures go first: vsync, then the display, then the
// description of the chosen aspect. The vsync message stays until a later switch succeeds.
std::string video_status_text(const MenuModel& model) {
    const int language = model.settings.language;
    if (model.video.vsync_failed) {
        return std::string(localize("options.vsync_failed", language));
    }
    if (!model.video.display_ok) {
        return std::string(localize("options.display_failed", language));
    }
    // Same order as aspect_names, as the aspect setting indexes both.
    constexpr std::array<std::string_view, 4> descriptions{
        "options.aspect_original", "options.aspect_wide", "options.aspect_ultrawide",
        "options.auto_aspect"};
    const int aspect = std::clamp(model.settings.aspect, 0, automatic_aspect);
    return std::string(localize(descriptions[static_cast<std::size_t>(aspect)], language));
}

// Left and right edges add up to 640 on every page (142 + 498, 84 + 556), which keeps the rows
// centred on the screen.
float menu_row_left(MenuPage page) {
    return page == MenuPage::Main ? 142.0f : 84.0f;
}

float menu_row_right(MenuPage page) {
    return page == MenuPage::Main ? 498.0f : 556.0f;
}

// Main and ordinary pages are centred as a block: an extra row moves the first one up by half a
// step. Four main rows start at 170 and five at 149.5; a page of two rows starts at 3 * 46 / 2 +
// 116 = 185. The video page is fixed instead, its seven rows starting from 88 to 316, above the
// status line.
float menu_row_top(MenuPage page, int row_count, int row) {
    const auto n = static_cast<float>(row_count);
    const auto i = static_cast<float>(row);
    switch (page) {
    case MenuPage::Main:
        return (4.0f - n) * 41.0f / 2.0f + 170.0f + i * 41.0f;
    case MenuPage::Video:
        return i * 38.0f + 88.0f;
    default:
        return (5.0f - n) * 46.0f / 2.0f + 116.0f + i * 46.0f;
    }
}

// Uses the same edges and tops as the drawing code, so the clickable area is the highlighted one.
// A row's bottom edge is left out, so a point where two rows touch belongs to the lower one.
std::optional<int> menu_row_at(const MenuModel& model, float x, float y) {
    if (x < menu_row_left(model.page) || x > menu_row_right(model.page)) {
        return std::nullopt;
    }
    const int count = menu_row_count(model);
    for (int row = 0; row < count; ++row) {
        const float top = menu_row_top(model.page, count, row);
        if (y >= top && y < top + menu_row_height) {
            return row;
        }
    }
    return std::nullopt;
}

// Away from the rows the cursor stays where it was, so the keyboard can go on from there.
void hover_menu(MenuModel& model, float x, float y) {
    const std::optional<int> row = menu_row_at(model, x, y);
    if (row && mouse_may_use(model, *row)) {
        model.cursor = *row;
    }
}

std::optional<MenuResult> click_menu(MenuModel& model, float x, float y) {
    const std::optional<int> row = menu_row_at(model, x, y);
    if (!row || !mouse_may_use(model, *row)) {
        return std::nullopt;
    }
    // Set before activate_row, which works on the cursor and knows nothing of the mouse position.
    model.cursor = *row;
    return activate_row(model);
}

// Copies the text, so a snapshot taken before an input can still be compared after the model has
// changed.
MenuSnapshot snapshot_menu(const MenuModel& model) {
    return {model.page, model.cursor, menu_page_text(model)};
}

// Tested from the widest change to the narrowest, because a new page usually brings new text and
// another cursor as well. An input without visible effect, such as raising a volume already at
// 100, gives None.
MenuCue menu_cue(const MenuSnapshot& before, const MenuSnapshot& after) {
    if (before.page != after.page) {
        return MenuCue::PageChange;
    }
    if (before.text != after.text) {
        return MenuCue::ValueChange;
    }
    if (before.cursor != after.cursor) {
        return MenuCue::CursorMove;
    }
    return MenuCue::None;
}

} // namespace korvalen
