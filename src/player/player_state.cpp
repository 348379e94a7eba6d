/*
 * Holds the rules for the player's health, air, battery, weapon and carried items. Items travel as
 * 16-bit codes, with the kind in the top four bits and a value in the lower twelve; taking one
 * changes the player and rewrites the compartment's code with whatever is left behind. Carried
 * amounts are below zero when the item is absent, zero when it is empty and positive when it is
 * usable. update_player() runs once a frame and ages alerts, drains battery and air, and reports a
 * change of death cause last. Damage and lack of air only set that cause.
 */
#include "player/player_state.hpp"

#include <algorithm>
#include <cmath>

namespace korvalen {
namespace {

constexpr int ticks_per_second = 160;
constexpr int value_bits = 12;
constexpr int value_mask = 0x0FFF;
constexpr int max_bottle_seconds = 1800;
constexpr int max_card_value = 0x2FFF;
constexpr std::uint16_t last_weapon_code = 0x5FFF;
constexpr int no_weapon = 6;
constexpr int max_extra_rate = 255;
// Absorbs the rounding of seconds x 160 so that whole frames burn whole ticks.
constexpr double tick_epsilon = 1e-9;
constexpr int low_battery_ticks = 30 * ticks_per_second;
constexpr int killed_sound = 25;
constexpr int suffocated_sound = 26;

// The top four bits of an item code. Cards span three kinds, so their codes run from 0x3000 to
// 0x5FFF.
enum ItemKind { Battery = 0, Bottle = 1, Injector = 2, FirstCard = 3, LastCard = 5, Mine = 6 };

TakeResult left_behind(std::uint16_t& code, bool had_empty, std::uint16_t empty_code) {
    // An empty item the player already carried stays behind in place of the new one; otherwise the
    // compartment is cleared.
    code = had_empty ? empty_code : empty_compartment;
    return had_empty ? TakeResult::Exchanged : TakeResult::Taken;
}

TakeResult take_battery(PlayerState& player, std::uint16_t& code, int value, bool allow_exchange) {
    const int charge = value * ticks_per_second;
    if (player.battery <= 0) {
        // Read before the charge is overwritten: 0 means a spent battery is carried, below 0 none
        // at all.
        const bool had_empty = player.battery == 0;
        player.battery = charge;
        return left_behind(code, had_empty, empty_battery_code);
    }
    if (!allow_exchange) {
        return TakeResult::AlreadyCarried;
    }
    // The compartment counts whole seconds in twelve bits: the rest of the old charge is lost.
    const int old_seconds = std::min(player.battery / ticks_per_second, value_mask);
    player.battery = charge;
    code = static_cast<std::uint16_t>(old_seconds);
    return TakeResult::Exchanged;
}

TakeResult take_bottle(PlayerState& player, std::uint16_t& code, int value) {
    if (value > max_bottle_seconds) {
        return TakeResult::NotTakeable;
    }
    if (player.oxygen_bottle > 0) {
        return TakeResult::AlreadyCarried;
    }
    // Unlike a battery, a bottle with air left is never exchanged; only a missing or empty one
    // gets this far.
    const bool had_empty = player.oxygen_bottle == 0;
    player.oxygen_bottle = value * ticks_per_second;
    return left_behind(code, had_empty, empty_bottle_code);
}

TakeResult take_injector(PlayerState& player, std::uint16_t& code, int value) {
    for (int& injector : player.injectors) {
        // The first slot that is missing or spent takes the injector. A spent one is left in the
        // compartment, and with every slot loaded nothing changes.
        if (injector <= 0) {
            const bool had_empty = injector == 0;
            injector = value;
            return left_behind(code, had_empty, empty_injector_code);
        }
    }
    return TakeResult::AlreadyCarried;
}

TakeResult take_card(PlayerState& player, std::uint16_t& code) {
    // A slot below 0 is free, since card numbers start at 0.
    const auto free =
        std::find_if(player.cards.begin(), player.cards.end(), [](int card) { return card < 0; });
    if (free == player.cards.end()) {
        return TakeResult::AlreadyCarried;
    }
    *free = code - first_card_code;
    code = empty_compartment;
    return TakeResult::Taken;
}

TakeResult take_mine(PlayerState& player, std::uint16_t& code) {
    if (player.mine >= 0) {
        return TakeResult::AlreadyCarried;
    }
    player.mine = mine_carried;
    code = empty_compartment;
    return TakeResult::Taken;
}

bool is_card(std::uint16_t code) {
    const int kind = code >> value_bits;
    return kind >= FirstCard && kind <= LastCard;
}

// Out-of-range weapons or rounds would spill into the neighbouring bits of the code.
std::uint16_t weapon_code(const PlayerState& player) {
    const int kind = std::clamp(player.weapon, 0, 0xF);
    const int rounds = std::clamp(player.ammo, 0, value_mask);
    // Weapon 2 with 30 rounds becomes 0x201E.
    return static_cast<std::uint16_t>(kind << value_bits | rounds);
}

void use_injector_at(PlayerState& player, int& injector) {
    heal(player);
    // Zero rather than a negative number: the spent injector is still carried and can be exchanged
    // for a new one.
    injector = 0;
}

void raise_battery_alerts(PlayerState& player, BatteryUse mode) {
    if (player.battery == 0) {
        raise_alert(player.alerts, mode == BatteryUse::Radar ? AlertType::RadarActivated
                                                             : AlertType::SensorsActivated);
    }
    // Holds on every draining frame below 30 seconds, 4800 ticks, but raise_alert() ignores a type
    // that is still queued.
    if (player.battery < low_battery_ticks) {
        raise_alert(player.alerts, AlertType::BatteryFailed);
    }
}

void report_death(PlayerState& player, bool silent, PlayerUpdate& result) {
    // Only a change is reported, so sound and log line come once per death rather than every
    // frame.
    if (player.death_cause == player.reported_death) {
        return;
    }
    player.reported_death = player.death_cause;
    result.death_changed = true;
    if (player.death_cause == DeathCause::Alive) {
        result.stop_death_sound = true;
        return;
    }
    const bool killed = player.death_cause == DeathCause::Killed;
    // Silence holds back the sound only; the log line is written anyway.
    if (!silent) {
        result.start_death_sound = killed ? killed_sound : suffocated_sound;
    }
    result.log_line =
        std::string("Player death: ") + (killed ? "health" : "oxygen") + "; movement/use disabled.";
}

} // namespace

void reset_player(PlayerState& player) {
    player = PlayerState{};
}

void restore_player(PlayerState& player, const CarriedPlayer& carried) {
    player.health = std::clamp(carried.health, 0, max_health);
    player.oxygen = std::clamp(carried.oxygen, 0, max_oxygen);
    player.oxygen_fraction = 0.0;
    // The reported death is left alone, so after a death the next update_player() sees the change
    // and asks for the death sound to stop.
    player.death_cause = DeathCause::Alive;
    player.cards = carried.cards;
    player.injectors = carried.injectors;
    player.oxygen_bottle = carried.oxygen_bottle;
    player.mine = carried.mine;
    player.battery = carried.battery;
    player.battery_use = BatteryUse::Off;
    player.weapon = carried.weapon;
    player.ammo = carried.ammo;
}

bool alive(const PlayerState& player) {
    return player.death_cause == DeathCause::Alive;
}

void damage(PlayerState& player, int points) {
    if (!alive(player) || points <= 0) {
        return;
    }
    // Takes off no more than is left, so a huge hit cannot overflow: 100 points against 30 health
    // remove 30.
    player.health -= std::min(points, std::max(player.health, 0));
    if (player.health <= 0) {
        player.health = 0;
        player.death_cause = DeathCause::Killed;
    }
}

void heal(PlayerState& player) {
    // The dead stay dead; only restoring or resetting the state brings the player back.
    if (alive(player)) {
        player.health = max_health;
    }
}

void drain_oxygen(PlayerState& player, double seconds, bool breathing, int extra) {
    // NaN and infinite times are dropped here, before any arithmetic could turn them into a tick
    // count.
    if (!alive(player) || !breathing || !std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    // Extra use adds to the basic one tick per tick: an extra of 1 burns air twice as fast, and
    // the clamp limits the rate to 256.
    const long long rate = std::clamp(extra, 0, max_extra_rate) + 1;
    const long long air = std::max(player.oxygen, 0);
    // Rounds up to ticks at this rate, then down to whole seconds: 16000 ticks at rate 2 last 8000
    // ticks, or 50 seconds. Below one whole second this is 0, so any further breathing uses up the
    // rest. The comparison also bounds the time before it is converted to an integer.
    const long long whole_seconds_left = (air + rate - 1) / rate / ticks_per_second;
    if (seconds >= static_cast<double>(whole_seconds_left)) {
        player.oxygen = 0;
        player.oxygen_fraction = 0.0;
    } else {
        const double carried = player.oxygen_fraction;
        // A stored fraction outside 0 to 1, NaN included, counts as none.
        const double fraction = carried > 0.0 && carried < 1.0 ? carried : 0.0;
        const double ticks = seconds * nominal_ticks_per_second + fraction;
        // At 160 ticks a second, 0.02 seconds are 3.2 ticks: 3 are burnt now and 0.2 wait for the
        // next call. When the epsilon lifts the floor above the true value the remainder is
        // negative, so it is cut to 0.
        const double whole = std::floor(ticks + tick_epsilon);
        player.oxygen = static_cast<int>(std::max(0LL, air - rate * static_cast<long long>(whole)));
        player.oxygen_fraction = std::max(0.0, ticks - whole);
    }
    if (player.oxygen == 0) {
        player.death_cause = DeathCause::Suffocated;
    }
}

TakeResult take_item(PlayerState& player, std::uint16_t& code, bool allow_exchange) {
    // Tested before the code is split, as the empty marker is not an item.
    if (code == empty_compartment) {
        return TakeResult::Empty;
    }
    const int kind = code >> value_bits;
    const int value = code & value_mask;
    switch (kind) {
    case Battery:
        return take_battery(player, code, value, allow_exchange);
    case Bottle:
        return take_bottle(player, code, value);
    case Injector:
        return take_injector(player, code, value);
    case Mine:
        return take_mine(player, code);
    default:
        // Cards span several kinds, so they are recognised by range here; every other kind is
        // refused and the code stays as it was.
        return is_card(code) ? take_card(player, code) : TakeResult::NotTakeable;
    }
}

TakeResult take_weapon(PlayerState& player, std::uint16_t& code) {
    if (code == empty_compartment) {
        return TakeResult::Empty;
    }
    if (code > last_weapon_code) {
        return TakeResult::NotTakeable;
    }
    // Built before the player's weapon is overwritten, since the old weapon and its rounds go into
    // the compartment. With no weapon held, kind 6, the code left lies above 0x5FFF and cannot be
    // taken back.
    const std::uint16_t left = weapon_code(player);
    player.weapon = code >> value_bits;
    player.ammo = code & value_mask;
    code = left;
    return TakeResult::Exchanged;
}

TakeResult exchange_card(PlayerState& player, std::uint16_t& code, int slot) {
    if (slot < 0 || slot >= static_cast<int>(player.cards.size()) || !is_card(code)) {
        return TakeResult::NotTakeable;
    }
    int& card = player.cards[static_cast<std::size_t>(slot)];
    // An exchange needs a card to give; a free slot is filled by take_item() instead.
    if (card < 0) {
        return TakeResult::NotTakeable;
    }
    // Capped so that the code written back stays within the card kinds.
    const int old = std::min(card, max_card_value);
    card = code - first_card_code;
    code = static_cast<std::uint16_t>(old + first_card_code);
    return TakeResult::Exchanged;
}

bool consume_round(PlayerState& player) {
    // Weapon numbers below 6 can fire; 6 and above mean empty hands.
    if (player.weapon >= no_weapon || player.ammo <= 0) {
        return false;
    }
    --player.ammo;
    return true;
}

bool use_injector(PlayerState& player) {
    if (!alive(player)) {
        return false;
    }
    for (int& injector : player.injectors) {
        // Skips missing and spent slots alike and uses the first loaded one.
        if (injector > 0) {
            use_injector_at(player, injector);
            return true;
        }
    }
    return false;
}

bool use_injector_slot(PlayerState& player, int slot) {
    if (slot < 0 || slot >= static_cast<int>(player.injectors.size()) || !alive(player)) {
        return false;
    }
    int& injector = player.injectors[static_cast<std::size_t>(slot)];
    if (injector <= 0) {
        return false;
    }
    use_injector_at(player, injector);
    return true;
}

bool use_oxygen_bottle(PlayerState& player) {
    if (player.oxygen_bottle <= 0 || !alive(player)) {
        return false;
    }
    // Air and bottle trade places: the air left goes into the bottle, and whatever the bottle
    // holds above the maximum is lost.
    const int previous = player.oxygen;
    player.oxygen = std::min(player.oxygen_bottle, max_oxygen);
    player.oxygen_bottle = previous;
    if (player.oxygen == 0) {
        player.death_cause = DeathCause::Suffocated;
    }
    return true;
}

bool use_mine(PlayerState& player) {
    if (player.mine < 0) {
        return false;
    }
    player.mine = -1;
    return true;
}

bool set_battery_use(PlayerState& player, BatteryUse mode) {
    switch (mode) {
    case BatteryUse::Off:
        break;
    case BatteryUse::Radar:
    case BatteryUse::Optics:
        if (player.battery <= 0) {
            return false;
        }
        break;
    default:
        // Values outside the enum are refused, and like the refusal without charge this leaves the
        // current mode as it was.
        return false;
    }
    player.battery_use = mode;
    return true;
}

void drain_battery(PlayerState& player, int ticks) {
    if (player.battery_use == BatteryUse::Off) {
        return;
    }
    // Widened so that the subtraction cannot overflow; negative ticks never charge the battery.
    const long long left = static_cast<long long>(player.battery) - std::max(ticks, 0);
    player.battery = static_cast<int>(std::max(left, 0LL));
    if (player.battery == 0) {
        player.battery_use = BatteryUse::Off;
    }
}

int cards_held(const PlayerState& player) {
    return static_cast<int>(std::count_if(player.cards.begin(), player.cards.end(),
                                          [](int card) { return card >= 0; }));
}

// Counts spent injectors too, as only a negative slot is missing, so a count above 0 does not mean
// that use_injector() will succeed.
int injectors_present(const PlayerState& player) {
    return static_cast<int>(std::count_if(player.injectors.begin(), player.injectors.end(),
                                          [](int injector) { return injector >= 0; }));
}

PlayerUpdate update_player(PlayerState& player, const PlayerFrame& frame) {
    PlayerUpdate result;
    // Alerts age before this frame raises new ones, which therefore start at their full lifetime.
    // They stand still while paused or dead.
    if (frame.running && player.was_running && alive(player)) {
        age_alerts(player.alerts, frame.seconds, true);
    }
    if (frame.running) {
        if (alive(player) && frame.ticks != 0 && player.battery_use != BatteryUse::Off) {
            // Kept because drain_battery() switches the use to Off when the charge runs out, and
            // the alert still depends on the mode.
            const BatteryUse mode = player.battery_use;
            drain_battery(player, frame.ticks);
            raise_battery_alerts(player, mode);
        }
    }
    // The first running frame after a pause only sets was_running, so its seconds cost no air.
    // Dying clears the flag.
    if (frame.running && player.was_running) {
        drain_oxygen(player, frame.seconds, true, frame.extra);
        player.was_running = alive(player);
    } else {
        player.was_running = frame.running && alive(player);
    }
    // Comes last so that running out of air in this frame is reported by the same call.
    report_death(player, frame.silent, result);
    return result;
}

} // namespace korvalen
