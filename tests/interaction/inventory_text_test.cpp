/*
 * Checks the inventory's text without drawing it: battery percentages, the lines listed for a
 * category, and the line its detail cursor marks. The state picks the category and whether the
 * detail view is open, while the snapshot inside it says what is carried. The list and the marked
 * line come from separate functions, so a heading added to a detail view has to be allowed for in
 * both. Strings are compared whole, accents and spacing included.
 */
#include "interaction/inventory_text.hpp"
#include "text/localization.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using Lines = std::vector<std::string>;

// The snapshot keeps its defaults, which stand for carrying nothing, until a caller fills it.
// Categories run from 0 for the battery through oxygen, injectors, cards and mine to 5 for the
// exit.
InteractionState inventory(int category, bool detail = false, int detail_cursor = 0) {
    InteractionState s;
    s.open = true;
    s.mode = InteractionMode::Inventory;
    s.cursor = category;
    s.in_detail = detail;
    s.detail_cursor = detail_cursor;
    return s;
}

TEST(BatteryPercent, ChargeInTicksOver1440WithTheSignOnlyForACharge) {
    // 144000 / 1440 is 100 and 64800 / 1440 is 45. The remainder is dropped, so 1439 still reads
    // 0, and -1 reads 0 instead of going negative.
    EXPECT_EQ(battery_percent(144000), 100);
    EXPECT_EQ(battery_percent(1439), 0);
    EXPECT_EQ(battery_percent(64800), 45);
    EXPECT_EQ(battery_percent(-1), 0);
    // At a charge of zero or below, the line ends in a bare 0; 1440, the smallest charge worth one
    // percent, has the sign. French puts a space before it.
    const struct {
        int charge;
        int language;
        const char* line;
    } keep[] = {
        {64800, language_english, "KEEP BATTERY 45%"},
        {64800, language_french, "GARDER BATTERIE 45 %"},
        {0, language_english, "KEEP BATTERY 0"},
        {-1, language_english, "KEEP BATTERY 0"},
        {0, language_french, "GARDER BATTERIE 0"},
        {-1, language_spanish, "CONSERVAR BATERÍA 0"},
        {1440, language_spanish, "CONSERVAR BATERÍA 1%"},
    };
    for (const auto& c : keep) {
        EXPECT_EQ(keep_battery_line(c.charge, c.language), c.line);
    }
    EXPECT_EQ(battery_choice_line("panel.take_battery", 144000, true, language_english),
              "TAKE BATTERY 100%");
}

TEST(InventoryLines, EachCategoryInEachState) {
    InventorySnapshot none;
    InventorySnapshot some;
    some.battery = 72000;
    some.battery_use = BatteryUse::Radar;
    some.oxygen_bottle = 0;
    some.injectors = {0, 30};
    some.cards = {-1, 0x1001, 0x0002};
    some.mine = mine_carried;
    // A battery with charge 0 is still carried, unlike the default snapshot's, so the two must
    // read differently.
    InventorySnapshot empty_battery = none;
    empty_battery.battery = 0;
    // This copy and full are taken after some is filled in, so what they don't override carries
    // over, such as full's charge of 72000, which is 50 percent.
    InventorySnapshot optics = some;
    optics.battery_use = BatteryUse::Optics;
    optics.battery = 1439;
    InventorySnapshot full = some;
    full.battery_use = BatteryUse::Off;
    full.oxygen_bottle = 160;
    full.injectors = {5, 9};
    // In the battery's detail view the device in use comes first, with the offer to turn it off;
    // with neither on, the radar leads. Injector choices are numbered when both are full, but not
    // when a single one can be used.
    const struct {
        const char* name;
        InventorySnapshot snapshot;
        InteractionState state;
        Lines lines;
    } cases[] = {
        {"no battery", none, inventory(0), {"No battery"}},
        {"empty battery", empty_battery, inventory(0), {"Empty battery"}},
        {"radar", some, inventory(0), {"Battery utilized for the radar", "Battery level 50"}},
        {"optics, charge below one percent",
         optics,
         inventory(0),
         {"Battery utilized for optics system", "Battery level 0"}},
        {"available", full, inventory(0), {"Battery available", "Battery level 50"}},
        {"battery detail, off",
         full,
         inventory(0, true),
         {"Battery level 50", "Turn on radar", "Turn on optics", "No change"}},
        {"battery detail, radar",
         some,
         inventory(0, true),
         {"Battery level 50", "Turn off radar", "Turn on optics", "No change"}},
        {"battery detail, optics",
         optics,
         inventory(0, true),
         {"Battery level 0", "Turn off optics", "Turn on radar", "No change"}},
        {"no bottle", none, inventory(1), {"No oxygen bottle"}},
        {"empty bottle", some, inventory(1), {"Empty oxygen bottle"}},
        {"full bottle", full, inventory(1), {"Use oxygen bottle"}},
        {"bottle detail", full, inventory(1, true), {"Use oxygen bottle", "Do not use"}},
        {"no injectors", none, inventory(2), {"No injector", "No injector"}},
        {"used then full", some, inventory(2), {"Empty injector", "Use injector"}},
        {"one full detail", some, inventory(2, true), {"Use injector", "Do not use"}},
        {"both full detail",
         full,
         inventory(2, true),
         {"Use injector-1", "Use injector-2", "Exit"}},
        {"no cards", none, inventory(3), {"No cards"}},
        {"cards held, gaps skipped", some, inventory(3), {"Card B1", "Card A2"}},
        {"no mine", none, inventory(4), {"No mine"}},
        {"mine", some, inventory(4), {"Mine"}},
        {"mine detail", some, inventory(4, true), {"Use bomb", "Do not use"}},
        {"exit", some, inventory(5), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, so the snapshot is put into a copy of the state.
        InteractionState s = c.state;
        s.snapshot = c.snapshot;
        EXPECT_EQ(inventory_lines(s, language_english), c.lines);
    }
}

TEST(InventoryLines, TranslatedWithTheirValues) {
    InteractionState s = inventory(0);
    s.snapshot.battery = 144000;
    EXPECT_EQ(inventory_lines(s, language_spanish),
              (Lines{"Batería disponible", "Carga de batería 100"}));
    s.cursor = 3;
    // The top hex digit picks the letter and the low part is the number, written in decimal:
    // 0x2010 has 2 for C and 0x10 for 16, just as 0x1001 gives B1.
    s.snapshot.cards = {0x2010, -1, -1};
    EXPECT_EQ(inventory_lines(s, language_french), (Lines{"Carte C16"}));
}

TEST(InventoryLines, TheDetailCursorMarksAChoiceNotTheBatteryLevel) {
    EXPECT_EQ(inventory_selected_line(inventory(0)), -1);
    EXPECT_EQ(inventory_selected_line(inventory(0, true, 0)), 1);
    EXPECT_EQ(inventory_selected_line(inventory(0, true, 2)), 3);
    EXPECT_EQ(inventory_selected_line(inventory(2, true, 1)), 1);
}

} // namespace
} // namespace korvalen
