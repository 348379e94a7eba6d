/*
 * Drives the player record through table-driven cases: damage, air, items, weapons, battery use,
 * restoring and the per-frame update. Time is counted in ticks, 160 to the second, and tank,
 * bottle and battery hold their charge in that unit. For items, -1 means nothing is carried and 0
 * means a used-up one is still held, which decides between taking and exchanging. Compartments and
 * lockers hold 16-bit codes with the kind or weapon in the top four bits and the amount or number
 * below, and 0xFFFF when empty. The functions change the player and the code in place, so the
 * tests check the return value, the code left behind and the player together. update_player ties
 * the parts together and reports deaths and revivals by comparing with what it saw last.
 */
#include "player/player_state.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace korvalen {
namespace {

// The parts of the record that taking items changes.
struct Items {
    // Battery and bottle are in ticks. The default of -1 is an absent item, unlike 0, which is an
    // empty one still carried.
    int battery = -1;
    int bottle = -1;
    std::array<int, 2> injectors{-1, -1};
    std::array<int, 3> cards{-1, -1, -1};
    int mine = -1;
    // Comparing every member lets a case catch a change to an item it did not mean to touch.
    bool operator==(const Items&) const = default;
};

// Builds a player with default health, air and weapon, so that only the listed items differ
// between cases.
PlayerState holding(const Items& items) {
    PlayerState player;
    player.battery = items.battery;
    player.oxygen_bottle = items.bottle;
    player.injectors = items.injectors;
    player.cards = items.cards;
    player.mine = items.mine;
    return player;
}

Items items_of(const PlayerState& player) {
    // The values are matched to the members of Items by position, so this order must follow the
    // declaration order there.
    return {player.battery, player.oxygen_bottle, player.injectors, player.cards, player.mine};
}

// Dies through damage() rather than by setting fields, so the death cause is Killed while the tank
// is still full.
PlayerState dead_player() {
    PlayerState player;
    damage(player, max_health);
    return player;
}

// Zero and negative points change nothing, so damage cannot heal. Health stops at 0 however large
// the hit is, and a living player who already has 0 health dies from the next point.
TEST(Damage, TakesHealthUntilTheFirstDeathOnly) {
    const struct {
        int health;
        int points;
        int left;
        DeathCause cause;
    } cases[] = {
        {1000, 1, 999, DeathCause::Alive},
        {1000, 0, 1000, DeathCause::Alive},
        {1000, -5, 1000, DeathCause::Alive},
        {1000, 1000, 0, DeathCause::Killed},
        {1000, 2000, 0, DeathCause::Killed},
        {1, std::numeric_limits<int>::max(), 0, DeathCause::Killed},
        {0, 1, 0, DeathCause::Killed}, // restored with no health left
    };
    for (const auto& c : cases) {
        PlayerState player;
        player.health = c.health;
        damage(player, c.points);
        EXPECT_EQ(player.health, c.left) << c.health << " - " << c.points;
        EXPECT_EQ(player.death_cause, c.cause) << c.health << " - " << c.points;
    }

    PlayerState player;
    damage(player, 2000);
    // Death is kept in death_cause, not derived from health. Giving health back therefore revives
    // nobody, and both damage() and heal() leave the 10 points alone.
    player.health = 10; // even with health, the dead stay dead
    damage(player, 5);
    heal(player);
    EXPECT_EQ(player.health, 10);
    EXPECT_EQ(player.death_cause, DeathCause::Killed);
    EXPECT_FALSE(alive(player));
}

// The cost per tick is 1 plus extra, with extra clamped to 0..255: a rate of 300 burns 256 * 160
// units a second, and -4 burns 160. Zero, negative, NaN and infinite times burn nothing, so an
// infinite time does not empty the tank although it expires alerts.
TEST(DrainOxygen, BurnsOneUnitPerTickAndOneMoreWhileWalking) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        int oxygen;
        double seconds;
        bool breathing;
        int extra;
        int left;
    } cases[] = {
        {"one second", 288000, 1.0, true, 0, 287840},
        {"one second walking", 288000, 1.0, true, 1, 287680},
        {"fastest rate", 288000, 1.0, true, 255, 288000 - 256 * 160},
        {"rate above the range", 288000, 1.0, true, 300, 288000 - 256 * 160},
        {"negative rate", 288000, 1.0, true, -4, 287840},
        {"a second and a half", 320, 1.5, true, 0, 80},
        {"not breathing", 288000, 1.0, false, 0, 288000},
        {"no time", 288000, 0.0, true, 0, 288000},
        {"time backwards", 288000, -1.0, true, 0, 288000},
        {"not a number", 288000, nan, true, 0, 288000},
        {"infinite", 288000, std::numeric_limits<double>::infinity(), true, 0, 288000},
        // The tank is counted in whole seconds: what cannot last a full second goes at once.
        {"the whole tank", 288000, 1800.0, true, 0, 0},
        {"the whole tank walking", 288000, 900.0, true, 1, 0},
        {"under a second left", 159, 0.001, true, 0, 0},
        {"just under a second walking", 318, 0.001, true, 1, 0},
        {"a second left", 160, 0.001, true, 0, 160},
        {"a second left walking", 319, 0.001, true, 1, 319},
    };
    // Less than a second of air at the current rate is lost at once, even if the call lasts 0.001
    // seconds. Walking, 318 units last 159 ticks and go, but 319 last 159.5, which counts as 160,
    // and stay. The test looks at the tank before the call burns anything: 320 units less 240
    // leave 80, although 80 is itself under a second.
    for (const auto& c : cases) {
        PlayerState player;
        player.oxygen = c.oxygen;
        drain_oxygen(player, c.seconds, c.breathing, c.extra);
        EXPECT_EQ(player.oxygen, c.left) << c.name;
        EXPECT_EQ(player.death_cause, c.left == 0 ? DeathCause::Suffocated : DeathCause::Alive)
            << c.name;
        // Suffocating also clears the carried fraction, so no part of a tick outlives the tank.
        if (c.left == 0) {
            EXPECT_EQ(player.oxygen_fraction, 0.0) << c.name;
        }
    }
}

TEST(DrainOxygen, CarriesTheUnspentFractionOfATick) {
    PlayerState player;
    // 1/320 of a second is half a tick: nothing is burnt yet, and the half is stored for the next
    // call.
    drain_oxygen(player, 1.0 / 320.0, true, 0);
    EXPECT_EQ(player.oxygen, 288000);
    EXPECT_DOUBLE_EQ(player.oxygen_fraction, 0.5);
    // The second half completes one tick, which is charged wholly at this call's rate of 2 units.
    // The stored fraction is thus time, not air.
    drain_oxygen(player, 1.0 / 320.0, true, 1);
    EXPECT_EQ(player.oxygen, 287998);
    EXPECT_NEAR(player.oxygen_fraction, 0.0, 1e-12);

    PlayerState frames;
    // Sixty frames must burn the same 160 units as one call of a full second, though 1/60 has no
    // exact binary form.
    for (int i = 0; i < 60; ++i) {
        drain_oxygen(frames, 1.0 / 60.0, true, 0);
    }
    EXPECT_EQ(frames.oxygen, 287840);

    // The dead do not breathe, so the tank stays full.
    PlayerState dead = dead_player();
    drain_oxygen(dead, 1.0, true, 0);
    EXPECT_EQ(dead.oxygen, max_oxygen);
}

// The top four bits choose the item: 0 battery, 1 bottle, 2 injector, 3 to 5 card, 6 mine. Battery
// and bottle amounts are seconds, so 0x0010 gives 16 * 160 = 2560 ticks, and 0x1708 gives the 1800
// seconds that are the most a bottle may hold. A card is stored as its code less 0x3000, so 0x4123
// becomes 0x1123. A refused item leaves both the code and the player unchanged.
TEST(TakeItem, FillsTheInventoryAndSaysWhatTheCompartmentKeeps) {
    const struct {
        const char* name;
        Items before;
        std::uint16_t code;
        bool allow_exchange;
        TakeResult result;
        std::uint16_t left;
        Items after;
    } cases[] = {
        {"empty compartment", {}, 0xFFFF, true, TakeResult::Empty, 0xFFFF, {}},
        {"battery", {}, 0x0010, false, TakeResult::Taken, 0xFFFF, {.battery = 2560}},
        {"battery for an empty one",
         {.battery = 0},
         0x0010,
         false,
         TakeResult::Exchanged,
         0x0000,
         {.battery = 2560}},
        {"battery while charged",
         {.battery = 4799},
         0x0010,
         false,
         TakeResult::AlreadyCarried,
         0x0010,
         {.battery = 4799}},
        // 4799 ticks are 29.99 seconds: the compartment keeps 29.
        {"battery exchanged",
         {.battery = 4799},
         0x0010,
         true,
         TakeResult::Exchanged,
         0x001D,
         {.battery = 2560}},
        {"oversized battery exchanged",
         {.battery = 1000000},
         0x0001,
         true,
         TakeResult::Exchanged,
         0x0FFF,
         {.battery = 160}},
        {"bottle", {}, 0x1708, false, TakeResult::Taken, 0xFFFF, {.bottle = 288000}},
        {"bottle for an empty one",
         {.bottle = 0},
         0x1001,
         false,
         TakeResult::Exchanged,
         0x1000,
         {.bottle = 160}},
        {"bottle while full",
         {.bottle = 5},
         0x1001,
         true,
         TakeResult::AlreadyCarried,
         0x1001,
         {.bottle = 5}},
        {"bottle over 1800 seconds", {}, 0x1709, true, TakeResult::NotTakeable, 0x1709, {}},
        {"injector", {}, 0x2007, false, TakeResult::Taken, 0xFFFF, {.injectors = {7, -1}}},
        {"injector beside a full one",
         {.injectors = {3, -1}},
         0x2007,
         false,
         TakeResult::Taken,
         0xFFFF,
         {.injectors = {3, 7}}},
        {"injector for an empty one",
         {.injectors = {0, 3}},
         0x2007,
         false,
         TakeResult::Exchanged,
         0x2000,
         {.injectors = {7, 3}}},
        {"injector while two are full",
         {.injectors = {3, 4}},
         0x2007,
         true,
         TakeResult::AlreadyCarried,
         0x2007,
         {.injectors = {3, 4}}},
        {"card",
         {.cards = {5, -1, -1}},
         0x4123,
         false,
         TakeResult::Taken,
         0xFFFF,
         {.cards = {5, 0x1123, -1}}},
        {"last card kind",
         {},
         0x5FFF,
         false,
         TakeResult::Taken,
         0xFFFF,
         {.cards = {0x2FFF, -1, -1}}},
        {"card while three are held",
         {.cards = {0, 1, 2}},
         0x3003,
         true,
         TakeResult::AlreadyCarried,
         0x3003,
         {.cards = {0, 1, 2}}},
        {"mine", {}, 0x6000, false, TakeResult::Taken, 0xFFFF, {.mine = 100}},
        {"mine while carrying one",
         {.mine = 100},
         0x6000,
         true,
         TakeResult::AlreadyCarried,
         0x6000,
         {.mine = 100}},
        {"kind 7", {}, 0x7000, true, TakeResult::NotTakeable, 0x7000, {}},
        {"kind 15", {}, 0xFFFE, true, TakeResult::NotTakeable, 0xFFFE, {}},
    };
    // Taking into a free place leaves 0xFFFF behind, while an exchange leaves the old item's code.
    // A used-up battery, bottle or injector is exchanged without permission. With permission a
    // charged battery is exchanged too, but a filled bottle, two full injectors, three cards or a
    // mine still refuse. The battery handed back is cut to whole seconds and to twelve bits:
    // 1000000 ticks are 6250 seconds, stored as 0x0FFF.
    for (const auto& c : cases) {
        PlayerState player = holding(c.before);
        // The code is both input and output, so each case works on a copy.
        std::uint16_t code = c.code;
        EXPECT_EQ(take_item(player, code, c.allow_exchange), c.result) << c.name;
        EXPECT_EQ(code, c.left) << c.name;
        EXPECT_TRUE(items_of(player) == c.after) << c.name;
    }
}

// The top four bits are the weapon, 0 to 5, and the lower twelve the rounds. 0x3064 gives weapon 3
// with 100 rounds and leaves 0x01F4, which is weapon 0 with 500. There is always a weapon to hand
// back, so success is Exchanged and never Taken.
TEST(TakeWeapon, SwapsWeaponAndRoundsWithTheLocker) {
    const struct {
        const char* name;
        int weapon;
        int ammo;
        std::uint16_t code;
        TakeResult result;
        std::uint16_t left;
        int weapon_after;
        int ammo_after;
    } cases[] = {
        {"empty locker", 0, 500, 0xFFFF, TakeResult::Empty, 0xFFFF, 0, 500},
        {"beyond the weapons", 0, 500, 0x6000, TakeResult::NotTakeable, 0x6000, 0, 500},
        {"weapon 3", 0, 500, 0x3064, TakeResult::Exchanged, 0x01F4, 3, 100},
        {"last weapon code", 2, 0, 0x5FFF, TakeResult::Exchanged, 0x2000, 5, 0xFFF},
        // Rounds beyond twelve bits would turn into another weapon in the locker.
        {"more rounds than the locker counts", 1, 5000, 0x2001, TakeResult::Exchanged, 0x1FFF, 2,
         1},
    };
    for (const auto& c : cases) {
        PlayerState player;
        player.weapon = c.weapon;
        player.ammo = c.ammo;
        std::uint16_t code = c.code;
        EXPECT_EQ(take_weapon(player, code), c.result) << c.name;
        EXPECT_EQ(code, c.left) << c.name;
        EXPECT_EQ(player.weapon, c.weapon_after) << c.name;
        EXPECT_EQ(player.ammo, c.ammo_after) << c.name;
    }
}

// Only card codes, 0x3000 to 0x5FFF, may be swapped, and only with a slot that holds a card. For
// 0x5002 and slot 1 the player gets 0x2002, and the old card 0x0005 goes back as 0x3005. Card
// 0x0000 is a real card, since only -1 marks a free slot.
TEST(ExchangeCard, SwapsAHeldCardWithTheCompartmentsCard) {
    const struct {
        const char* name;
        std::uint16_t code;
        int slot;
        TakeResult result;
        std::uint16_t left;
        std::array<int, 3> cards;
    } cases[] = {
        {"slot 1", 0x5002, 1, TakeResult::Exchanged, 0x3005, {0x100, 0x2002, -1}},
        {"slot 0", 0x3000, 0, TakeResult::Exchanged, 0x3100, {0x0000, 0x0005, -1}},
        {"empty slot", 0x5002, 2, TakeResult::NotTakeable, 0x5002, {0x100, 0x0005, -1}},
        {"slot 3", 0x5002, 3, TakeResult::NotTakeable, 0x5002, {0x100, 0x0005, -1}},
        {"negative slot", 0x5002, -1, TakeResult::NotTakeable, 0x5002, {0x100, 0x0005, -1}},
        {"an injector", 0x2005, 0, TakeResult::NotTakeable, 0x2005, {0x100, 0x0005, -1}},
        {"a mine", 0x6000, 0, TakeResult::NotTakeable, 0x6000, {0x100, 0x0005, -1}},
        {"empty compartment", 0xFFFF, 0, TakeResult::NotTakeable, 0xFFFF, {0x100, 0x0005, -1}},
    };
    for (const auto& c : cases) {
        PlayerState player;
        player.cards = {0x100, 0x0005, -1};
        std::uint16_t code = c.code;
        EXPECT_EQ(exchange_card(player, code, c.slot), c.result) << c.name;
        EXPECT_EQ(code, c.left) << c.name;
        EXPECT_EQ(player.cards, c.cards) << c.name;
    }
}

// Weapons are numbered 0 to 5, so weapon 6 does not fire and keeps its rounds. At 0 rounds the
// count stays at 0 instead of going negative.
TEST(ConsumeRound, NeedsAWeaponAndARound) {
    const struct {
        int weapon;
        int ammo;
        bool fired;
        int left;
    } cases[] = {
        {0, 500, true, 499},
        {5, 1, true, 0},
        {3, 0, false, 0},
        {6, 10, false, 10},
    };
    for (const auto& c : cases) {
        PlayerState player;
        player.weapon = c.weapon;
        player.ammo = c.ammo;
        EXPECT_EQ(consume_round(player), c.fired) << c.weapon << "/" << c.ammo;
        EXPECT_EQ(player.ammo, c.left) << c.weapon << "/" << c.ammo;
    }
}

TEST(Injectors, HealWithTheFirstFullOneAndLeaveItEmpty) {
    PlayerState player;
    player.health = 10;
    // Slot 0 holds a used-up injector, so the search has to pass over it and use slot 1.
    player.injectors = {0, 4};
    EXPECT_TRUE(use_injector(player));
    EXPECT_EQ(player.health, max_health);
    EXPECT_EQ(player.injectors, (std::array{0, 0}));
    // Used-up injectors still count as present, although neither can heal any more.
    EXPECT_EQ(injectors_present(player), 2);
    EXPECT_FALSE(use_injector(player));

    player.injectors = {4, 4};
    player.health = 10;
    // Slots outside 0 and 1 are refused without touching the player. Naming slot 1 uses that one
    // even though slot 0 is full as well.
    EXPECT_FALSE(use_injector_slot(player, 2));
    EXPECT_FALSE(use_injector_slot(player, -1));
    EXPECT_TRUE(use_injector_slot(player, 1));
    EXPECT_EQ(player.injectors, (std::array{4, 0}));
    EXPECT_FALSE(use_injector_slot(player, 1));
    EXPECT_EQ(player.health, max_health);

    // The dead cannot use an injector, and the attempt must not spend one.
    PlayerState dead = dead_player();
    dead.injectors = {4, 4};
    EXPECT_FALSE(use_injector(dead));
    EXPECT_FALSE(use_injector_slot(dead, 0));
    EXPECT_EQ(dead.injectors, (std::array{4, 4}));
}

// The air left in the tank moves into the bottle, so 1000 units are kept rather than lost. The
// tank takes no more than 288000: a bottle of 300000 fills it, and the surplus is dropped. An
// empty or absent bottle is refused and nothing moves.
TEST(OxygenBottle, SwapsTheTankAndTheBottle) {
    const struct {
        const char* name;
        int oxygen;
        int bottle;
        bool dead;
        bool used;
        int oxygen_after;
        int bottle_after;
    } cases[] = {
        {"full bottle", 1000, 288000, false, true, 288000, 1000},
        {"bottle larger than the tank", 1000, 300000, false, true, 288000, 1000},
        {"empty bottle", 1000, 0, false, false, 1000, 0},
        {"no bottle", 1000, -1, false, false, 1000, -1},
        {"dead", 0, 288000, true, false, 0, 288000},
    };
    for (const auto& c : cases) {
        PlayerState player;
        player.oxygen = c.oxygen;
        player.oxygen_bottle = c.bottle;
        // With 0 units in the tank, one drain is enough to suffocate the player, which gives a
        // real death and not just an empty tank.
        if (c.dead) {
            drain_oxygen(player, 1.0, true, 0);
        }
        EXPECT_EQ(use_oxygen_bottle(player), c.used) << c.name;
        EXPECT_EQ(player.oxygen, c.oxygen_after) << c.name;
        EXPECT_EQ(player.oxygen_bottle, c.bottle_after) << c.name;
    }
}

// Using the mine sets it back to -1, not 0, so the place is free again and a second use fails.
TEST(Mine, IsUsedOnce) {
    PlayerState player;
    std::uint16_t code = 0x6000;
    take_item(player, code, false);
    EXPECT_TRUE(use_mine(player));
    EXPECT_EQ(player.mine, -1);
    EXPECT_FALSE(use_mine(player));
}

// Radar and Optics need a charge above 0, so both an absent and an empty battery refuse them. Off
// is accepted in either case, and a value outside the enum is refused.
TEST(Battery, SwitchesOnOnlyWithChargeAndOffWhenDrained) {
    PlayerState player;
    EXPECT_FALSE(set_battery_use(player, BatteryUse::Radar));
    player.battery = 0;
    EXPECT_FALSE(set_battery_use(player, BatteryUse::Optics));
    EXPECT_TRUE(set_battery_use(player, BatteryUse::Off));
    EXPECT_FALSE(set_battery_use(player, static_cast<BatteryUse>(3)));
    EXPECT_EQ(player.battery_use, BatteryUse::Off);

    player.battery = 100;
    drain_battery(player, 50); // switched off: nothing drains
    EXPECT_EQ(player.battery, 100);
    ASSERT_TRUE(set_battery_use(player, BatteryUse::Optics));
    // A negative drain must not charge the battery.
    drain_battery(player, -50);
    EXPECT_EQ(player.battery, 100);
    drain_battery(player, 60);
    EXPECT_EQ(player.battery, 40);
    EXPECT_EQ(player.battery_use, BatteryUse::Optics);
    // Draining 60 from 40 stops at 0 and switches the use off in the same call, so no use stays
    // active without charge.
    drain_battery(player, 60);
    EXPECT_EQ(player.battery, 0);
    EXPECT_EQ(player.battery_use, BatteryUse::Off);
}

// Starts from a dead player with a leftover fraction and an active battery use, none of which is
// part of CarriedPlayer, to show that restoring clears them too.
TEST(RestorePlayer, BringsTheCarriedInventoryBackToLife) {
    PlayerState player = dead_player();
    player.oxygen_fraction = 0.7;
    player.battery_use = BatteryUse::Radar;
    const CarriedPlayer carried{
        .health = 5000,
        .oxygen = -3,
        .cards = {1, -1, 0x2000},
        .injectors = {0, 9},
        .oxygen_bottle = 1600,
        .mine = 100,
        .battery = 800,
        .weapon = 4,
        .ammo = 77,
    };
    // Values out of range are clamped on the way in: health 5000 becomes max_health, and oxygen -3
    // becomes 0. The player is alive even with an empty tank.
    restore_player(player, carried);
    EXPECT_TRUE(alive(player));
    EXPECT_EQ(player.health, max_health);
    EXPECT_EQ(player.oxygen, 0);
    EXPECT_EQ(player.oxygen_fraction, 0.0);
    EXPECT_EQ(player.battery_use, BatteryUse::Off);
    // Items keep their slots, including the gap in the middle of the cards.
    EXPECT_TRUE(items_of(player) == (Items{800, 1600, {0, 9}, {1, -1, 0x2000}, 100}));
    EXPECT_EQ(player.weapon, 4);
    EXPECT_EQ(player.ammo, 77);
    // Only the -1 slot is left out of the card count, while the used-up injector in slot 0 is
    // included in the other.
    EXPECT_EQ(cards_held(player), 2);
    EXPECT_EQ(injectors_present(player), 2);

    reset_player(player);
    EXPECT_TRUE(items_of(player) == Items{});
    EXPECT_EQ(player.oxygen, max_oxygen);
    EXPECT_EQ(player.ammo, 500);
}

// A player that has run for a frame already, so that the next frame uses air.
PlayerState running_player() {
    PlayerState player;
    player.was_running = true;
    return player;
}

// An alert ages only if this frame runs, the previous one ran and the player lives. Each of the
// last three cases breaks one of these conditions and expects an age of 0.
TEST(UpdatePlayer, AlertsAgeOnlyWhileTheSimulationKeepsRunningForTheLiving) {
    const struct {
        bool running;
        bool was_running;
        bool dead;
        double age;
    } cases[] = {
        {true, true, false, 160.0},
        {true, false, false, 0.0},
        {false, true, false, 0.0},
        {true, true, true, 0.0},
    };
    for (const auto& c : cases) {
        PlayerState player = c.dead ? dead_player() : PlayerState{};
        player.was_running = c.was_running;
        raise_alert(player.alerts, AlertType::Shock);
        update_player(player, {.seconds = 1.0, .running = c.running, .ticks = 160});
        ASSERT_EQ(player.alerts.entries.size(), 1u);
        EXPECT_EQ(player.alerts.entries[0].age, c.age) << c.running << c.was_running << c.dead;
    }
}

// The drain follows ticks, not seconds: with 0 ticks a whole second costs nothing. A battery that
// runs out raises RadarActivated for the radar or SensorsActivated for the optics, and then
// BatteryFailed. BatteryFailed also comes alone when the charge left is below 30 seconds, or 4800
// ticks: 4900 - 160 = 4740 raises it, while 4960 - 160 = 4800 does not. A battery that is switched
// off raises nothing, however low it is.
TEST(UpdatePlayer, DrainsTheBatteryInUseAndWarns) {
    const struct {
        const char* name;
        BatteryUse use;
        int battery;
        std::uint16_t ticks;
        bool running;
        int left;
        std::vector<AlertType> alerts;
    } cases[] = {
        {"radar dies",
         BatteryUse::Radar,
         100,
         160,
         true,
         0,
         {AlertType::RadarActivated, AlertType::BatteryFailed}},
        {"optics die",
         BatteryUse::Optics,
         160,
         160,
         true,
         0,
         {AlertType::SensorsActivated, AlertType::BatteryFailed}},
        {"under thirty seconds",
         BatteryUse::Radar,
         4900,
         160,
         true,
         4740,
         {AlertType::BatteryFailed}},
        {"thirty seconds left", BatteryUse::Radar, 4960, 160, true, 4800, {}},
        {"no ticks", BatteryUse::Radar, 100, 0, true, 100, {}},
        {"paused", BatteryUse::Radar, 100, 160, false, 100, {}},
        {"switched off", BatteryUse::Off, 100, 160, true, 100, {}},
    };
    for (const auto& c : cases) {
        PlayerState player = running_player();
        player.battery = c.battery;
        player.battery_use = c.use;
        update_player(player, {.seconds = 1.0, .running = c.running, .ticks = c.ticks});
        EXPECT_EQ(player.battery, c.left) << c.name;
        std::vector<AlertType> raised;
        for (const Alert& alert : player.alerts.entries) {
            raised.push_back(alert.type);
        }
        EXPECT_EQ(raised, c.alerts) << c.name;
    }
}

// The first running frame only sets was_running. The second burns 160 ticks at 2 units each, so
// 288000 drops to 287680.
TEST(UpdatePlayer, UsesAirOnlyFromTheSecondRunningFrame) {
    PlayerState player;
    update_player(player, {.seconds = 1.0, .running = true, .extra = 1, .ticks = 160});
    EXPECT_EQ(player.oxygen, max_oxygen);
    EXPECT_TRUE(player.was_running);

    update_player(player, {.seconds = 1.0, .running = true, .extra = 1, .ticks = 160});
    EXPECT_EQ(player.oxygen, 287680);

    // A paused frame burns nothing and clears was_running, so air use has to start over with
    // another free frame.
    update_player(player, {.seconds = 1.0, .running = false, .ticks = 160});
    EXPECT_EQ(player.oxygen, 287680);
    EXPECT_FALSE(player.was_running);
}

// A frame marked silent drops only the sound; the change and the log line are still reported.
TEST(UpdatePlayer, ReportsEachDeathOnce) {
    const struct {
        const char* name;
        bool suffocate;
        bool silent;
        std::optional<int> sound;
        const char* log;
    } cases[] = {
        {"killed", false, false, 25, "Player death: health; movement/use disabled."},
        {"suffocated", true, false, 26, "Player death: oxygen; movement/use disabled."},
        {"killed silently", false, true, std::nullopt,
         "Player death: health; movement/use disabled."},
    };
    for (const auto& c : cases) {
        PlayerState player = running_player();
        if (c.suffocate) {
            // 100 units are less than a second of air, so even this frame of 0.01 seconds empties
            // the tank. The death then happens inside update_player, while the killed player was
            // dead before it.
            player.oxygen = 100;
        } else {
            damage(player, 2000);
        }
        const PlayerFrame frame{.seconds = 0.01, .running = true, .silent = c.silent, .ticks = 2};
        const PlayerUpdate first = update_player(player, frame);
        EXPECT_TRUE(first.death_changed) << c.name;
        EXPECT_EQ(first.start_death_sound, c.sound) << c.name;
        EXPECT_FALSE(first.stop_death_sound) << c.name;
        EXPECT_EQ(first.log_line, c.log) << c.name;
        // A dead player does not count as running, even though the frame says so.
        EXPECT_FALSE(player.was_running) << c.name;

        // The same frame again must be quiet, because the death has already been reported.
        const PlayerUpdate second = update_player(player, frame);
        EXPECT_FALSE(second.death_changed) << c.name;
        EXPECT_FALSE(second.start_death_sound) << c.name;
        EXPECT_TRUE(second.log_line.empty()) << c.name;
    }
}

TEST(UpdatePlayer, StopsTheDeathSoundWhenARestoreRevivesThePlayer) {
    PlayerState player = dead_player();
    // This update reports the death first. The revival below shows only as a change from what the
    // last update saw.
    update_player(player, {.seconds = 0.01, .running = true, .ticks = 2});
    restore_player(player, CarriedPlayer{1000, 288000, {-1, -1, -1}, {-1, -1}, -1, -1, -1, 0, 0});

    const PlayerUpdate revived = update_player(player, {.seconds = 0.01, .ticks = 2});
    // A revival sets death_changed just as a death does, so callers must look at the other fields
    // to tell them apart: here only the stop request is set and the log line is empty.
    EXPECT_TRUE(revived.death_changed);
    EXPECT_TRUE(revived.stop_death_sound);
    EXPECT_FALSE(revived.start_death_sound);
    EXPECT_TRUE(revived.log_line.empty());
}

} // namespace
} // namespace korvalen
