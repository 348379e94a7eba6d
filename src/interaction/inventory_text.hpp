#pragma once

// layer: pure

// The words of the interface screens that follow from the state alone: the inventory's text
// lines, card names and battery charges.

#include "interaction/interaction_state.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// A card's name on the screens: its type as a letter (A lift, B door, C security) and its
// number, "B1" for the first door card.
std::string card_name(int card_value);

// A battery's charge in percent: 144000 ticks (900 seconds) are 100; nothing below 0.
int battery_percent(int charge);

// "TAKE BATTERY 45%" (`key` panel.take_battery) or "KEEP BATTERY 45%" (panel.keep_battery) in
// the language; without the percent sign when `sign` is false.
std::string battery_choice_line(std::string_view key, int charge, bool sign, int language);

// The player's own battery in the exchange question: the sign is left out for an empty or
// absent battery.
std::string keep_battery_line(int player_battery, int language);

// The inventory's lines (at most four) for the category under the cursor, or for its detail
// level when open, in the language. The exit category has none.
std::vector<std::string> inventory_lines(const InteractionState& state, int language);

// Which of those lines the detail cursor marks; -1 outside the detail level.
int inventory_selected_line(const InteractionState& state);

// The text of `key` with its first placeholder replaced by `value`.
std::string fill_placeholder(std::string_view key, std::string_view value, int language);

} // namespace korvalen
