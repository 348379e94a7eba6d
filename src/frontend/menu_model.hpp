#pragma once

// layer: pure

// The port menu's pages, rows and input rules, apart from any window: the loop in port_menu.cpp
// feeds them keys and mouse positions in the menu's 640x400 logical units.

#include "frontend/continuation.hpp"
#include "frontend/user_settings.hpp"
#include "frontend/video_modes.hpp"
#include "platform/keys.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

enum class MenuResult { BackToGame = 1, NewGame = 2, Continuation = 3, Exit = 4, Failure = 5 };

enum class MenuPage { Main, Options, Video, Audio, Controls, Language, Gameplay, Code };

// The continuation-code page: what has been typed and, once confirmed, what it names.
struct CodeEntry {
    std::string typed; // at most eight accepted characters
    bool confirmed = false;
    const Continuation* found = nullptr; // after a confirmation; none for a refused code
};

struct MenuModel {
    MenuPage page = MenuPage::Main;
    int cursor = 0;
    bool paused = false; // opened from the game: "BACK TO GAME" heads the main page
    UserSettings settings;
    VideoState video;
    CodeEntry code;
};

inline constexpr int menu_logical_width = 640;
inline constexpr int menu_logical_height = 400;
inline constexpr float menu_row_height = 34.0f;

// Row texts of the current page in the settings' language; the last row of every page but the
// main page is BACK.
std::vector<std::string> menu_row_texts(const MenuModel& model);
int menu_row_count(const MenuModel& model);
// All rows joined with line feeds: a setting changed when this differs on the same page.
std::string menu_page_text(const MenuModel& model);
// The main page's title, or the page's translated heading.
std::string menu_heading(const MenuModel& model);

// Repeated keys do nothing. A result ends the menu.
std::optional<MenuResult> handle_menu_key(MenuModel& model, platform::Scancode key, bool repeat);

// Left (-1) or Right (+1) on the selected row of an option page. Video choices are only
// recorded here: the menu applies them to the window afterwards.
void change_value(MenuModel& model, int delta);

// Typing reaches the code while its page is open and nothing is confirmed.
bool code_entry_open(const MenuModel& model);
void type_code_text(MenuModel& model, std::string_view text);

// Two seconds after a confirmation the page gives way to the main page (cursor 0). Returns the
// continuation the code named, which ends the menu; none for a refused code.
inline constexpr double code_confirmation_seconds = 2.0;
const Continuation* finish_code_confirmation(MenuModel& model);

// The status line under the video page's rows: a failed switch, or what the aspect means.
std::string video_status_text(const MenuModel& model);

// Mouse rows, in logical units: a row answers from its left to its right edge (both included)
// and from its top for 34 units.
float menu_row_left(MenuPage page);
float menu_row_right(MenuPage page);
float menu_row_top(MenuPage page, int row_count, int row);
std::optional<int> menu_row_at(const MenuModel& model, float x, float y);
// Hovering another row selects it.
void hover_menu(MenuModel& model, float x, float y);
// A click on a row selects and activates it.
std::optional<MenuResult> click_menu(MenuModel& model, float x, float y);

// What an input changed, for the sounds and the selection pulse.
enum class MenuCue { None, PageChange, ValueChange, CursorMove };

struct MenuSnapshot {
    MenuPage page = MenuPage::Main;
    int cursor = 0;
    std::string text;
};

MenuSnapshot snapshot_menu(const MenuModel& model);
MenuCue menu_cue(const MenuSnapshot& before, const MenuSnapshot& after);

} // namespace korvalen
