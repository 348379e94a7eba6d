// layer: pure

#include "frontend/menu_model.hpp"

#include "text/localization.hpp"

#include <array>
#include <span>
#include <string_view>

namespace korvalen {
namespace {

enum class MainRow { BackToGame, NewGame, LoadGame, Options, Exit };

constexpr std::array<MainRow, 5> paused_rows{MainRow::BackToGame, MainRow::NewGame,
                                             MainRow::LoadGame, MainRow::Options, MainRow::Exit};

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

bool is_back_row(const MenuModel& model) {
    return model.page != MenuPage::Main && model.cursor == menu_row_count(model) - 1;
}

void open_page(MenuModel& model, MenuPage page) {
    model.page = page;
    model.cursor = 0;
}

// The code page is reached from the main page, every other sub-page from the options page.
void go_back(MenuModel& model) {
    const bool to_main = model.page == MenuPage::Options || model.page == MenuPage::Code;
    open_page(model, to_main ? MenuPage::Main : MenuPage::Options);
}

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

std::optional<MenuResult> activate_row(MenuModel& model) {
    if (model.page == MenuPage::Main) {
        return activate_main_row(model);
    }
    if (is_back_row(model)) {
        go_back(model);
    }
    return std::nullopt;
}

void move_cursor(MenuModel& model, int step) {
    const int count = menu_row_count(model);
    model.cursor = ((model.cursor + step) % count + count) % count;
}

// Only BACK answers the mouse on the code page: the code row is typed into.
bool mouse_may_use(const MenuModel& model, int row) {
    return model.page != MenuPage::Code || row == menu_row_count(model) - 1;
}

} // namespace

std::vector<std::string> menu_row_texts(const MenuModel& model) {
    const int language = model.settings.language;
    std::vector<std::string> rows;
    if (model.page == MenuPage::Main) {
        for (const MainRow row : main_rows(model.paused)) {
            rows.push_back(localize_english(main_row_english(row), language));
        }
        return rows;
    }
    rows.emplace_back(localize("options.back", language));
    return rows;
}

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
    if (repeat) {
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
    case Scancode::Escape:
    case Scancode::Backspace:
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

float menu_row_left(MenuPage page) {
    return page == MenuPage::Main ? 142.0f : 84.0f;
}

float menu_row_right(MenuPage page) {
    return page == MenuPage::Main ? 498.0f : 556.0f;
}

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
    model.cursor = *row;
    return activate_row(model);
}

MenuSnapshot snapshot_menu(const MenuModel& model) {
    return {model.page, model.cursor, menu_page_text(model)};
}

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
