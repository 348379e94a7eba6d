/*
 * Builds the wording of the interfaces from item values: card names, battery percentages and the
 * lines of each inventory category. inventory_lines picks the category from the cursor, and
 * in_detail switches it from describing the item to listing what can be done with it.
 * inventory_selected_line gives the index of the marked line in that same list, so both must be
 * called with the same state. Negative item values stand for an absent item and 0 for an empty
 * one.
 */
#include "interaction/inventory_text.hpp"

#include "text/localization.hpp"

#include <algorithm>

namespace korvalen {
namespace {

// A charge of 144000 is therefore 100 percent.
constexpr int ticks_per_percent = 1440;

// The values are the cursor positions on the inventory board. Any other position, such as the exit
// at 5, falls to the default in inventory_lines.
enum Category { Battery = 0, Oxygen = 1, Injectors = 2, Cards = 3, Bomb = 4 };

std::string text(std::string_view key, int language) {
    return std::string(localize(key, language));
}

// A missing injector (-1) and an empty one (0) both fail this test.
bool both_injectors_full(const InventorySnapshot& s) {
    return s.injectors[0] > 0 && s.injectors[1] > 0;
}

std::string battery_level(int charge, int language) {
    return fill_placeholder("inventory.battery_level", std::to_string(charge / ticks_per_percent),
                            language);
}

std::vector<std::string> battery_lines(const InventorySnapshot& s, bool detail, int language) {
    if (detail) {
        // The two lines offer the changes open from the present use. With nothing on, they switch
        // on radar or optics; with one of them on, the first line switches it off and the second
        // switches on the other.
        const char* radar = s.battery_use == BatteryUse::Off     ? "inventory.radar_on"
                            : s.battery_use == BatteryUse::Radar ? "inventory.radar_off"
                                                                 : "inventory.optics_off";
        const char* optics =
            s.battery_use == BatteryUse::Optics ? "inventory.radar_on" : "inventory.optics_on";
        return {battery_level(s.battery, language), text(radar, language), text(optics, language),
                text("inventory.no_change", language)};
    }
    std::vector<std::string> lines;
    if (s.battery < 0) {
        lines.push_back(text("inventory.no_battery", language));
    } else if (s.battery == 0) {
        lines.push_back(text("inventory.empty_battery", language));
    } else {
        lines.push_back(text(s.battery_use == BatteryUse::Off     ? "inventory.battery_available"
                             : s.battery_use == BatteryUse::Radar ? "inventory.battery_radar"
                                                                  : "inventory.battery_optics",
                             language));
    }
    // Any charge above zero gets a level line, even one below a full percent: 1000 shows as 0.
    if (s.battery >= 1) {
        lines.push_back(battery_level(s.battery, language));
    }
    return lines;
}

std::vector<std::string> injector_lines(const InventorySnapshot& s, bool detail, int language) {
    // Only with both full is there a choice between the two, and so three lines; otherwise the
    // question is simply whether to use one.
    if (detail && both_injectors_full(s)) {
        return {text("inventory.injector_1", language), text("inventory.injector_2", language),
                text("inventory.exit", language)};
    }
    if (detail) {
        return {text("inventory.use_injector", language), text("inventory.do_not_use", language)};
    }
    std::vector<std::string> lines;
    for (const int slot : s.injectors) {
        lines.push_back(text(slot < 0    ? "inventory.no_injector"
                             : slot == 0 ? "inventory.empty_injector"
                                         : "inventory.use_injector",
                             language));
    }
    return lines;
}

} // namespace

// Replaces the first pair of braces and whatever name stands between them. A text without a
// complete pair comes back unchanged.
std::string fill_placeholder(std::string_view key, std::string_view value, int language) {
    std::string s(localize(key, language));
    const std::size_t open = s.find('{');
    const std::size_t close = open == std::string::npos ? open : s.find('}', open);
    if (close != std::string::npos) {
        s.replace(open, close - open + 1, value);
    }
    return s;
}

// Bits 12 to 15 become a letter and the low twelve bits the number: 0x1007 gives "B7". The loops
// over card slots skip the negative, empty ones before calling this.
std::string card_name(int card_value) {
    const int type = (card_value >> 12) & 0xF;
    return std::string(1, static_cast<char>('A' + std::min(type, 25))) +
           std::to_string(card_value & 0xFFF);
}

// Rounds down, so 1439 still gives 0; a missing battery, held as a negative charge, gives 0 as
// well.
int battery_percent(int charge) {
    return charge > 0 ? charge / ticks_per_percent : 0;
}

std::string battery_choice_line(std::string_view key, int charge, bool sign, int language) {
    std::string line = fill_placeholder(key, std::to_string(battery_percent(charge)), language);
    if (!sign) {
        // French puts a space before the sign; it goes with it.
        const std::size_t percent = line.rfind('%');
        if (percent != std::string::npos) {
            // With "0 %" the erased part starts at the space and is two characters long, leaving
            // "0".
            const std::size_t from =
                percent > 0 && line[percent - 1] == ' ' ? percent - 1 : percent;
            line.erase(from, percent + 1 - from);
        }
    }
    return line;
}

// An empty or missing battery shows a bare 0 without the percent sign.
std::string keep_battery_line(int player_battery, int language) {
    return battery_choice_line("panel.keep_battery", player_battery, player_battery > 0, language);
}

std::vector<std::string> inventory_lines(const InteractionState& state, int language) {
    const InventorySnapshot& s = state.snapshot;
    const bool detail = state.in_detail;
    switch (state.cursor) {
    case Battery:
        return battery_lines(s, detail, language);
    case Oxygen:
        if (detail) {
            return {text("inventory.use_oxygen", language), text("inventory.do_not_use", language)};
        }
        return {text(s.oxygen_bottle < 0    ? "inventory.no_oxygen"
                     : s.oxygen_bottle == 0 ? "inventory.empty_oxygen"
                                            : "inventory.use_oxygen",
                     language)};
    case Injectors:
        return injector_lines(s, detail, language);
    case Cards: {
        std::vector<std::string> lines;
        // Empty slots give no line, so a line's index need not be the card's slot.
        for (const int card : s.cards) {
            if (card >= 0) {
                lines.push_back(fill_placeholder("panel.card", card_name(card), language));
            }
        }
        if (lines.empty()) {
            lines.push_back(text("inventory.no_cards", language));
        }
        return lines;
    }
    case Bomb:
        if (detail) {
            return {text("inventory.use_bomb", language), text("inventory.do_not_use", language)};
        }
        return {text(s.mine < 0 ? "inventory.no_mine" : "inventory.mine", language)};
    default:
        return {};
    }
}

int inventory_selected_line(const InteractionState& state) {
    if (!state.in_detail) {
        return -1;
    }
    // The battery's detail level starts with its charge, which is not a choice.
    return state.cursor == Battery ? state.detail_cursor + 1 : state.detail_cursor;
}

} // namespace korvalen
