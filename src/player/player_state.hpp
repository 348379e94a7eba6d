#pragma once

#include "player/alerts.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvalen {

inline constexpr int max_health = 1000;
inline constexpr int max_oxygen = 288000; // ticks of air
inline constexpr double nominal_ticks_per_second = 160.0;

enum class DeathCause { Alive = 0, Killed = 1, Suffocated = 2 };
enum class BatteryUse { Off = 0, Radar = 1, Optics = 2 };
// What became of a compartment or locker the player took from.
enum class TakeResult { Taken = 0, Exchanged = 1, Empty = 2, AlreadyCarried = 3, NotTakeable = 4 };

// Compartment item codes: the high four bits are the kind, the low twelve the value.
inline constexpr std::uint16_t empty_compartment = 0xFFFF;
inline constexpr std::uint16_t empty_battery_code = 0x0000;
inline constexpr std::uint16_t empty_bottle_code = 0x1000;
inline constexpr std::uint16_t empty_injector_code = 0x2000;
inline constexpr std::uint16_t first_card_code = 0x3000;
inline constexpr int mine_carried = 100;

struct PlayerState {
    int health = max_health;
    int oxygen = max_oxygen;      // ticks of air left
    double oxygen_fraction = 0.0; // unspent part of a tick
    DeathCause death_cause = DeathCause::Alive;
    std::array<int, 3> cards{-1, -1, -1}; // -1 empty, else the card code less 0x3000
    std::array<int, 2> injectors{-1, -1}; // -1 never held, 0 used, > 0 full
    int oxygen_bottle = -1;               // -1 none, else its air in ticks
    int mine = -1;                        // -1 none, 100 carried
    int battery = -1;                     // -1 none, else its charge in ticks
    BatteryUse battery_use = BatteryUse::Off;
    int weapon = 0;
    int ammo = 500;
    AlertQueue alerts;
    DeathCause reported_death = DeathCause::Alive;
    bool was_running = false; // the player simulation ran in the previous frame
};

// What a level entry with a carried state brings along (elevator, shuttle, continuation code).
struct CarriedPlayer {
    int health;
    int oxygen;
    std::array<int, 3> cards;
    std::array<int, 2> injectors;
    int oxygen_bottle;
    int mine;
    int battery;
    int weapon;
    int ammo;
};

void reset_player(PlayerState& player);
// Health and oxygen are clamped to their gauges; the battery starts switched off.
void restore_player(PlayerState& player, const CarriedPlayer& carried);
bool alive(const PlayerState& player);
void damage(PlayerState& player, int points);
void heal(PlayerState& player);
// Burns extra + 1 units of air per tick of `seconds` while breathing. The air is counted in
// whole seconds for the test that empties the tank, so less than one second of air left goes
// at once.
void drain_oxygen(PlayerState& player, double seconds, bool breathing, int extra);

// The compartment's `code` comes back as what the compartment holds afterwards.
TakeResult take_item(PlayerState& player, std::uint16_t& code, bool allow_exchange);
// Swaps the carried weapon and its rounds with a locker's.
TakeResult take_weapon(PlayerState& player, std::uint16_t& code);
// Swaps the card in `slot` with a compartment's card.
TakeResult exchange_card(PlayerState& player, std::uint16_t& code, int slot);
bool consume_round(PlayerState& player);
bool use_injector(PlayerState& player);
bool use_injector_slot(PlayerState& player, int slot);
// Swaps the tank and the bottle.
bool use_oxygen_bottle(PlayerState& player);
bool use_mine(PlayerState& player);
bool set_battery_use(PlayerState& player, BatteryUse mode);
void drain_battery(PlayerState& player, int ticks);
int cards_held(const PlayerState& player);
int injectors_present(const PlayerState& player);

// Frame update, once per frame.
struct PlayerFrame {
    double seconds = 0.0;    // frame time
    bool running = false;    // the simulation ran this frame
    int extra = 0;           // 1 while the player walked and moved this frame, else 0
    bool silent = false;     // suppresses the death sound
    std::uint16_t ticks = 0; // the frame's game-clock ticks
};

// Nothing in here plays or logs: the result says what the host must do.
struct PlayerUpdate {
    bool death_changed = false;           // the window title must change
    std::optional<int> start_death_sound; // effect 25 (killed) or 26 (suffocated)
    bool stop_death_sound = false;        // the reported death went back to none
    std::string log_line; // "Player death: health; movement/use disabled." etc., empty when none
};

PlayerUpdate update_player(PlayerState& player, const PlayerFrame& frame);

} // namespace korvalen
