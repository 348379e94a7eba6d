// layer: pure

#include "interaction/terminals.hpp"

#include "interaction/elevator_sets.hpp"
#include "player/alerts.hpp"
#include "world/door_tracking.hpp"
#include "world/rays.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

constexpr double reach = 90.0;
constexpr double frames_per_second = 70.0;
// The control panel's timer counts one unit per 9 ticks of the 160-per-second clock.
constexpr double panel_units_per_second = 160.0 / 9.0;
constexpr int panel_timer_start = 100;
// Equal to the timer's starting value, so one long frame can empty the timer but not overflow the
// conversion to int.
constexpr int max_panel_units_per_frame = 100;

// Kinds with a card reader or a panel: they open without a keypad.
bool is_reader(WallKind kind) {
    // ControlPanel is not in this list; interact tests for it separately.
    return kind == WallKind::ElevatorReader || kind == WallKind::DoorReader ||
           kind == WallKind::SecurityPanel || kind == WallKind::ControllerReader;
}

// Asks with no card in hand; every answer other than AlreadyUnlocked counts as locked.
bool is_card_door_locked(Level& level, std::uint16_t content) {
    return unlock_door_with_card(level, content, std::nullopt) != CardUnlock::AlreadyUnlocked;
}

int security_number(std::uint16_t content) {
    return content & 0xFF;
}

bool security_number_valid(int n) {
    return n >= 1 && n <= security_count;
}

// Everything but the level's data and the whole game's flags.
void reset_open_interface(InteractionState& state) {
    // Works by starting from a default state and carrying over the listed fields. A field added to
    // InteractionState is therefore lost at each opening and closing unless it is also copied
    // here. The level request is kept on purpose of order: choose_destination sets it just before
    // closing.
    InteractionState fresh;
    fresh.level_request = std::move(state.level_request);
    fresh.zone_index = state.zone_index;
    fresh.zone_access_code = state.zone_access_code;
    fresh.zone_list = std::move(state.zone_list);
    fresh.zone_words = std::move(state.zone_words);
    fresh.panel_zone = state.panel_zone;
    fresh.panel_timer = state.panel_timer;
    fresh.seized = state.seized;
    fresh.panel_expired = state.panel_expired;
    fresh.security_off = state.security_off;
    fresh.security_off_count = state.security_off_count;
    fresh.all_security_off = state.all_security_off;
    state = std::move(fresh);
}

void start_step(InteractionState& state, int step) {
    state.step = step;
    // The time by which the previous step overran is dropped, not carried into the new one.
    state.step_time = 0.0;
    state.step_frame = 0;
}

InventorySnapshot snapshot_of(const PlayerState& player) {
    // The values are matched by position, so this order must follow the fields of
    // InventorySnapshot.
    return {player.cards, player.injectors, player.oxygen_bottle,
            player.mine,  player.battery,   player.battery_use};
}

std::string zone_of(const InteractionState& state) {
    return zone_identifier(state.zone_index);
}

void refresh_code_display(InteractionState& state) {
    state.code_display = panel_code_text(state);
}

// A compartment's new content goes back into its wall, so the level remembers it.
void store_content(InteractionState& state, InteractionWorld& world, std::uint16_t content) {
    state.content = content;
    if (state.wall >= world.walls.size()) {
        return;
    }
    InteractiveWall& wall = world.walls[state.wall];
    wall.content = content;
    if (wall.sector < world.level.sectors.size() &&
        wall.wall < world.level.sectors[wall.sector].walls.size()) {
        // build_interactive_walls reads the content from this link, so a list built again from the
        // level finds the new content as well.
        world.level.sectors[wall.sector].walls[wall.wall].link = content;
    }
}

void open_compartment(InteractionState& state) {
    // The mode chosen here later decides whether a confirm calls take_weapon or take_item.
    state.mode = state.kind == WallKind::WeaponLocker ? InteractionMode::Locker
                                                      : InteractionMode::Compartment;
    state.cursor = 0;
}

bool is_card_code(std::uint16_t code) {
    return code >= first_card_code && code <= 0x5FFF;
}

void take_from_compartment(InteractionState& state, PlayerState& player, InteractionWorld& world,
                           std::vector<std::uint32_t>& sounds) {
    sounds.push_back(interface_confirm_sound);
    // Cursor 0 is the line that takes the item; the other line leaves.
    if (state.cursor != 0) {
        close_interaction(state);
        return;
    }
    std::uint16_t code = state.content;
    const TakeResult result = state.mode == InteractionMode::Locker
                                  ? take_weapon(player, code)
                                  : take_item(player, code, state.exchange_mode);
    // Written back before the result is looked at, so whatever the take call leaves in the code
    // becomes the wall's content in each case.
    store_content(state, world, code);
    switch (result) {
    case TakeResult::Taken:
    case TakeResult::Exchanged:
        state.taken = true;
        // Step 11 with `taken` set leads through steps 16 to 18, and the screen closes at the end
        // of them.
        start_step(state, 11);
        return;
    case TakeResult::Empty:
        raise_alert(player.alerts, AlertType::EmptyCompartment);
        close_interaction(state);
        return;
    case TakeResult::AlreadyCarried:
    case TakeResult::NotTakeable:
        break;
    }
    // The top four bits tell the kinds apart here: 0x6000 gives 6, the mine, and 0x1000 gives 1,
    // the oxygen bottle. Cards span a range of codes and are tested first.
    const int kind = code >> 12;
    if (is_card_code(code)) {
        // The choice now asks which held card to give up. With exchange_mode set, the next confirm
        // takes the exchange branch of choose_card instead of using the card on a reader.
        state.mode = InteractionMode::CardChoice;
        state.exchange_mode = true;
        state.cards = player.cards;
        state.cursor = 0;
    } else if (kind == 6) {
        state.message = "ALREADY HAVE A MINE";
    } else if (kind == 0 && !state.exchange_mode) {
        state.exchange_mode = true; // the question becomes which battery to keep
    } else if (kind == 0) {
        state.message = "ALREADY HAVE A BATTERY";
    } else if (kind == 1) {
        state.message = "ALREADY HAVE AN OXYGEN BOTTLE";
    } else {
        state.message = "ALREADY HAVE TWO INJECTORS";
    }
}

void choose_card(InteractionState& state, PlayerState& player, InteractionWorld& world,
                 std::vector<std::uint32_t>& sounds) {
    // The cursor counts held cards, not slots. With cards {-1, 0x1001, 0x2001} the held slots are
    // {1, 2}: cursor 0 means slot 1, and cursor 2 is the exit line.
    const std::vector<int> held = held_card_slots(state.cards);
    if (state.cursor < 0 || state.cursor >= static_cast<int>(held.size())) {
        close_interaction(state); // the exit line
        return;
    }
    const int slot = held[static_cast<std::size_t>(state.cursor)];
    const int card = state.cards[static_cast<std::size_t>(slot)];
    state.chosen_card = slot;
    if (state.exchange_mode) {
        std::uint16_t code = state.content;
        const TakeResult result = exchange_card(player, code, slot);
        store_content(state, world, code);
        // On any other result the choice stays open.
        if (result == TakeResult::Taken || result == TakeResult::Exchanged) {
            close_interaction(state);
        }
        return;
    }
    // The top four bits are the type (0 lift, 0x1000 door, 0x2000 security) and the low byte is
    // the number, so 0x1003 is door card 3.
    const int type = card & 0xF000;
    if (state.kind == WallKind::ElevatorReader) {
        if (type != 0) {
            state.message = "Incompatible card type";
            return;
        }
        state.mode = InteractionMode::ElevatorChoice;
        // choose_destination tests this number against each stop, so it must be set before the
        // choice begins.
        state.access_number = card & 0xFF;
        state.cursor = 0;
        state.message.clear();
        start_step(state, 1);
        return;
    }
    // A ControllerReader takes door cards just as a DoorReader does; only the security panel wants
    // the other type.
    const int wanted = state.kind == WallKind::SecurityPanel ? 0x2000 : 0x1000;
    if (type != wanted) {
        state.message = "Incompatible card type";
        return;
    }
    state.mode = InteractionMode::CardProcessing;
    // The card is not judged yet: step 1 leads to 12 and then 13, and process_card runs when 13
    // ends.
    start_step(state, 1);
    sounds.push_back(interface_open_sound);
}

void process_card(InteractionState& state, PlayerState& player, InteractionWorld& world,
                  std::vector<std::uint32_t>& sounds) {
    if (state.chosen_card < 0 || state.chosen_card > 2) {
        return;
    }
    const int card = state.cards[static_cast<std::size_t>(state.chosen_card)];
    switch (state.kind) {
    case WallKind::ControllerReader:
        if ((card & 0xFF) == (state.content & 0xFF)) {
            sounds.push_back(card_accepted_sound);
            state.message = "CARD ACCEPTED....";
            state.card_accepted = true;
        } else {
            state.message = "CARD REFUSED...";
        }
        return;
    case WallKind::SecurityPanel: {
        const int n = security_number(state.content);
        // The panel's content holds its own number in the low byte and the number of the card it
        // wants in the high byte. Content 0x1203 is security 3 and accepts card 0x2012. The number
        // is checked before it is used as an index.
        if (!security_number_valid(n) || (card & 0xFF) != (state.content >> 8)) {
            state.message = "IMPOSSIBLE TO DEACTIVATE THE SECURITY";
            return;
        }
        bool& off = state.security_off[static_cast<std::size_t>(n - 1)];
        // Counted only when the flag changes, so security_off_count stays equal to the number of
        // flags set.
        if (!off) {
            off = true;
            ++state.security_off_count;
        }
        sounds.push_back(card_accepted_sound);
        state.message = "SECURITY " + std::to_string(n) + " DEACTIVATED..";
        // The flag needs both the full count and this zone index at the moment a panel is switched
        // off.
        if (state.zone_index == 21 && state.security_off_count == security_count) {
            state.all_security_off = true;
        }
        return;
    }
    case WallKind::DoorReader: {
        const CardUnlock result =
            unlock_door_with_card(world.level, state.content, static_cast<std::uint16_t>(card));
        // Rejection is the starting value and stands for each result the tests below do not name.
        AlertType alert = AlertType::CardRejected;
        if (result == CardUnlock::Unlocked) {
            sounds.push_back(card_accepted_sound);
            alert = AlertType::DoorUnlocked;
        } else if (result == CardUnlock::AlreadyUnlocked) {
            alert = AlertType::SecurityDisabled;
        }
        raise_alert(player.alerts, alert);
        state.message = std::string(alert_builtin_text(alert));
        return;
    }
    default:
        return;
    }
}

void choose_destination(InteractionState& state, InteractionWorld& world,
                        std::vector<std::uint32_t>& sounds) {
    const ElevatorSet* set = elevator_set(state.content);
    if (set == nullptr || state.cursor < 0 || state.cursor > 3) {
        return;
    }
    const std::optional<ElevatorStop>& stop = set->stops[static_cast<std::size_t>(state.cursor)];
    const int level = static_cast<int>(world.level.index);
    // A stop that is missing or not allowed is refused silently, and the choice stays open.
    if (!stop || !elevator_stop_allowed(state.access_number, *stop, level, state.reader_sector)) {
        return;
    }
    // Choosing the stop the player is already at only closes the screen, with no level request.
    if (stop->level == level && stop->sector == state.reader_sector) {
        sounds.push_back(keypad_sound);
        close_interaction(state);
        return;
    }
    // The request needs the floor the lift leaves from, so the stop matching this level and reader
    // sector is looked up. If the set does not contain it, there is no journey.
    const auto here = std::find_if(set->stops.begin(), set->stops.end(), [&](const auto& s) {
        return s && s->level == level && s->sector == state.reader_sector;
    });
    if (here == set->stops.end()) {
        return;
    }
    // This must come before close_interaction, which resets the cursor but carries the request
    // over.
    state.level_request =
        ElevatorRequest{stop->level,        stop->sector,   set->arrival_x, set->arrival_y,
                        set->arrival_angle, (*here)->floor, stop->floor,    true};
    sounds.push_back(keypad_sound);
    close_interaction(state);
}

void keypad_confirm(InteractionState& state, std::vector<std::uint32_t>& sounds) {
    sounds.push_back(keypad_sound);
    // Keys 0 to 5 are A to F, 6 erases, 7 to 12 are G to L, 13 checks the word and 14 leaves.
    const int key = state.cursor;
    if (key == 14) {
        close_interaction(state);
    } else if (key == 6) {
        if (!state.typed.empty()) {
            state.typed.pop_back();
        }
    } else if (key == 13) {
        const bool complete =
            state.typed.size() == 6 && std::all_of(state.typed.begin(), state.typed.end(),
                                                   [](char c) { return c >= 'A' && c <= 'L'; });
        if (!complete) {
            return;
        }
        if (!state.zone_access_code) {
            state.message = "CODE DATA UNAVAILABLE";
            return;
        }
        // keypad_value gives 0..255 and the comparison uses all 16 bits, so a stored code above
        // 0xFF matches no word.
        state.code_ok =
            static_cast<std::uint16_t>(keypad_value(state.typed)) == *state.zone_access_code;
        state.message = state.code_ok ? "OK..." : "WRONG CODE!!...";
        // Step 3 runs for a wrong code too, giving the message its time. When it ends, step_after
        // looks at code_ok and either returns to the keypad or opens the compartment.
        start_step(state, 3);
    } else if (key >= 0 && key <= 12 && state.typed.size() <= 5) {
        const int letter = key < 6 ? key : key - 1; // 7..12 are G..L
        state.typed.push_back(static_cast<char>('A' + letter));
    }
}

// The keys form two rows of seven, 0..6 and 7..13, with key 14 alone below them. Directions are 1
// left, 2 right, 3 up and 4 down.
void keypad_navigate(InteractionState& state, int direction) {
    int& c = state.cursor;
    if (c == 14) {
        // From the bottom key only up leads away, to key 7 whatever column the cursor came from.
        if (direction == 3) {
            c = 7;
        }
        return;
    }
    const int row = c / 7;
    const int column = c % 7;
    if (direction == 1) {
        // The column is limited inside its row, so left from key 7 stays on 7 instead of wrapping
        // to key 6.
        c = row * 7 + std::max(0, column - 1);
    } else if (direction == 2) {
        c = row * 7 + std::min(6, column + 1);
    } else if (direction == 3) {
        c = column; // to the upper row, or staying there
    } else if (direction == 4) {
        c = row == 0 ? 7 + column : 14;
    }
}

// Inventory detail levels: how far the detail cursor goes.
int detail_last(const InteractionState& state) {
    if (state.cursor == 0) {
        return 2;
    }
    if (state.cursor == 2) {
        const auto& slots = state.snapshot.injectors;
        // With two filled slots each injector has its own line; with one there is a single line
        // for it. One further line follows in both cases.
        return slots[0] > 0 && slots[1] > 0 ? 2 : 1;
    }
    return 1;
}

void inventory_confirm(InteractionState& state, PlayerState& player,
                       std::vector<std::uint32_t>& sounds) {
    if (!state.in_detail) {
        if (state.cursor == 5) {
            sounds.push_back(interface_open_sound);
            close_interaction(state);
            return;
        }
        sounds.push_back(keypad_sound);
        const InventorySnapshot& items = state.snapshot;
        // A category opens only when it holds something to use. Category 3 has no condition here,
        // so confirming it just makes the key sound.
        const bool opens =
            (state.cursor == 0 && items.battery > 0) ||
            (state.cursor == 1 && items.oxygen_bottle > 0) ||
            (state.cursor == 2 && (items.injectors[0] > 0 || items.injectors[1] > 0)) ||
            (state.cursor == 4 && items.mine == mine_carried);
        if (opens) {
            state.in_detail = true;
            state.detail_cursor = 0;
        }
        return;
    }
    sounds.push_back(keypad_sound);
    const int d = state.detail_cursor;
    switch (state.cursor) {
    case 0: {
        const BatteryUse use = player.battery_use;
        if (d == 0) {
            set_battery_use(player, use == BatteryUse::Off ? BatteryUse::Radar : BatteryUse::Off);
        } else if (d == 1) {
            set_battery_use(player,
                            use == BatteryUse::Optics ? BatteryUse::Radar : BatteryUse::Optics);
        }
        // The screen shows the snapshot and not the player, so it must be taken again after each
        // use.
        state.snapshot = snapshot_of(player);
        return; // the battery's choices stay open
    }
    case 1:
        if (d == 0) {
            use_oxygen_bottle(player);
        }
        break;
    case 2: {
        const auto& slots = state.snapshot.injectors;
        if (slots[0] > 0 && slots[1] > 0) {
            if (d == 0 || d == 1) {
                use_injector_slot(player, d);
            }
        } else if (d == 0) {
            use_injector(player);
        }
        break;
    }
    case 4:
        if (d == 0 && use_mine(player)) {
            // Set only when use_mine succeeded. reset_open_interface does not keep this flag, so
            // it is gone once the screen closes.
            state.mine_used = true;
        }
        break;
    default:
        break;
    }
    state.in_detail = false;
    state.snapshot = snapshot_of(player);
}

void inventory_navigate(InteractionState& state, int direction) {
    // Left and right give 0 and so leave the inventory's cursor where it is.
    const int delta = direction == 3 ? -1 : direction == 4 ? 1 : 0;
    if (state.in_detail) {
        state.detail_cursor = std::clamp(state.detail_cursor + delta, 0, detail_last(state));
    } else {
        state.cursor = std::clamp(state.cursor + delta, 0, 5);
    }
}

// Called by update_interaction when a step's time is up; it does that step's closing work and
// returns the next step. Step 0 is rest, the only one in which interaction_input passes on
// confirms and directions. A keypad runs 1, 2, rest, then 3 to 10 after the right code; a card
// runs 1, 12, 13, 14, 15, 11. Setting `closed` makes the caller close the screen and ignore the
// returned step.
int step_after(InteractionState& state, PlayerState& player, InteractionWorld& world,
               std::vector<std::uint32_t>& sounds, bool& closed) {
    using M = InteractionMode;
    const M mode = state.mode;
    switch (state.step) {
    case 1:
        if (mode == M::CardProcessing || mode == M::ElevatorChoice) {
            return 12;
        }
        if (mode == M::Compartment || mode == M::Locker || mode == M::ControlPanel) {
            return 5;
        }
        // A card choice gets 0 here and waits for the player to pick a card.
        return mode == M::Keypad ? 2 : 0;
    case 2:
        if (mode == M::CodeDisplay) {
            refresh_code_display(state);
        }
        // In a zone whose code is already seized code_ok is set from the start, so the keypad goes
        // on to step 3 without any typing.
        return state.code_ok ? 3 : 0;
    case 3:
        if (!state.code_ok) {
            return 0;
        }
        // Remembered per zone and kept when the screen closes, so the code has to be typed once
        // per zone.
        state.seized[static_cast<std::size_t>(state.zone_index)] = true;
        return 4;
    case 4:
        if (is_reader(state.kind)) {
            state.mode = M::CardChoice;
            state.cards = player.cards;
            state.cursor = 0;
        } else {
            open_compartment(state);
        }
        sounds.push_back(interface_open_sound);
        return 5;
    case 5:
        return 6;
    case 6:
        // Step 6 sets the timer for compartments as well, but count_down_panel uses it only in
        // ControlPanel mode.
        state.panel_timer = panel_timer_start;
        state.panel_tick_carry = 0.0;
        sounds.push_back(cabinet_door_sound);
        return 7;
    case 7:
        // A control panel comes to rest here with its code showing; compartments still have steps
        // 8 to 10 before they accept input.
        return mode == M::ControlPanel ? 0 : 8;
    case 8:
        return 9;
    case 9:
        return 10;
    case 10:
        return 0;
    case 11:
        // The two ways into step 11 part here: an item taken goes on to 16, while a finished card
        // reading closes the screen.
        if (state.taken) {
            sounds.push_back(pickup_sound);
            return 16;
        }
        closed = true;
        return 0;
    case 12:
        // The lift's choice of floor skips the card reading and reaches rest through step 2.
        if (state.kind == WallKind::ElevatorReader) {
            return 2;
        }
        state.message =
            state.kind == WallKind::ControllerReader ? "CONTROL PANEL...." : "CONTROLLER CARD..";
        sounds.push_back(card_reading_sound);
        return 13;
    case 13:
        // Run as step 13 ends, so that its message is shown during step 14, whose length depends
        // on that message.
        process_card(state, player, world, sounds);
        return 14;
    case 14:
        state.message.clear();
        // Only an accepted card at a ControllerReader leads on to the list of zone codes. Accepted
        // or refused, the other readers go through 15 and 11 and close.
        if (state.kind == WallKind::ControllerReader && state.card_accepted) {
            state.mode = M::CodeDisplay;
            state.cursor = 0;
            return 2;
        }
        return 15;
    case 15:
        sounds.push_back(interface_open_sound);
        return 11;
    case 16:
        return 17;
    case 17:
        return 18;
    case 18:
        closed = true;
        return 0;
    default:
        return 0;
    }
}

void count_down_panel(InteractionState& state, double seconds) {
    // The timer runs only in step 7 and at rest, so the opening steps cost the player none of it.
    if (state.mode != InteractionMode::ControlPanel || (state.step != 7 && state.step != 0)) {
        return;
    }
    // At 70 frames a second one frame adds about 0.25 units, so the carry is needed for the timer
    // to move at all. The full 100 units last 5.625 seconds.
    state.panel_tick_carry += seconds * panel_units_per_second;
    const double whole = std::floor(state.panel_tick_carry);
    state.panel_tick_carry -= whole;
    // Limited while still a double, because converting a huge value to int would be undefined.
    const int units = static_cast<int>(std::min<double>(whole, max_panel_units_per_frame));
    state.panel_timer = std::max(0, state.panel_timer - units);
    if (state.panel_timer == 0) {
        state.panel_expired[static_cast<std::size_t>(state.zone_index)] = true;
        close_interaction(state);
    }
}

// Latched scancodes of the interfaces.
bool is_scancode(const platform::Event& event, std::initializer_list<Scancode> codes) {
    return std::find(codes.begin(), codes.end(), event.key.scancode) != codes.end();
}

} // namespace

std::vector<InteractiveWall> build_interactive_walls(const Level& level) {
    std::vector<InteractiveWall> walls;
    for (std::size_t s = 0; s < level.sectors.size(); ++s) {
        const Sector& sector = level.sectors[s];
        for (std::size_t w = 0; w < sector.walls.size(); ++w) {
            const Wall& wall = sector.walls[w];
            // The high byte of the wall's type must be 0x30 to 0x36 and is cast to WallKind below,
            // so the values of that enumeration must match these bytes.
            const int high = wall.type >> 8;
            if (high < 0x30 || high > 0x36 || wall.start_vertex >= sector.vertices.size() ||
                wall.end_vertex >= sector.vertices.size()) {
                continue;
            }
            const Point16& a = sector.vertices[wall.start_vertex];
            const Point16& b = sector.vertices[wall.end_vertex];
            InteractiveWall entry;
            entry.sector = s;
            entry.wall = w;
            // Vertices are relative to their sector; adding its origin gives world coordinates
            // that can be compared with the camera's.
            entry.x1 = static_cast<double>(a.x) + sector.origin_x;
            entry.y1 = static_cast<double>(a.y) + sector.origin_y;
            entry.x2 = static_cast<double>(b.x) + sector.origin_x;
            entry.y2 = static_cast<double>(b.y) + sector.origin_y;
            entry.kind = static_cast<WallKind>(high);
            entry.content = wall.link;
            walls.push_back(entry);
        }
    }
    return walls;
}

// Returns the index of the nearest wall that the camera stands in front of, within reach, looks at
// and has a free line to. Each test below removes walls that fail one of these conditions; no
// result means nothing is usable from here.
std::optional<std::size_t> find_interactive_wall(std::span<const InteractiveWall> walls,
                                                 const Camera& camera,
                                                 std::span<const CollisionSegment> segments) {
    static const double facing_limit = std::cos(30.0 * std::numbers::pi / 180.0);
    std::optional<std::size_t> best;
    double best_r = 0.0;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const InteractiveWall& wall = walls[i];
        const double dx = wall.x2 - wall.x1;
        const double dy = wall.y2 - wall.y1;
        const double length = std::hypot(dx, dy);
        // A wall of no length has no normal, and the divisions below would be by zero.
        if (length == 0.0) {
            continue;
        }
        // The normal into the room, on the side the wall is seen from.
        const double nx = dy / length;
        const double ny = -dx / length;
        const double px = camera.x - wall.x1;
        const double py = camera.y - wall.y1;
        // Distance in front of the wall; negative means behind it. For a wall from (0, 0) to (0,
        // 100) the normal is (1, 0), so a camera at x = 50 has r = 50. The test is negated so that
        // NaN fails too.
        const double r = px * nx + py * ny;
        if (!(r >= 0.0 && r < reach)) {
            continue;
        }
        // Position along the wall, which must lie between its two ends: standing in front of its
        // extension is not enough.
        const double m = (px * dx + py * dy) / length;
        if (!(m >= 0.0 && m < length)) {
            continue;
        }
        // The cosine of the angle between the view and the direction straight into the wall. It is
        // 1 when facing it squarely and must be at least 0.866, which is 30 degrees to either
        // side.
        const double facing =
            -std::cos(camera.angle) * (dy / length) - std::sin(camera.angle) * (-dx / length);
        if (facing < facing_limit) {
            continue;
        }
        // The ray goes along the normal, whose length is 1, so hit.t can be compared with r. The
        // small margin keeps a hit at the wall's own distance from counting as an obstacle.
        const RayHit hit = ray_hit(segments, {camera.x, camera.y}, {-nx, -ny}, r);
        if (hit.hit && hit.t < r - 1e-6) {
            continue;
        }
        // On equal distances the earlier wall in the list wins.
        if (!best || r < best_r) {
            best = i;
            best_r = r;
        }
    }
    return best;
}

// Only records requests; they take effect when take_interaction_requests hands them to
// interaction_input. The result tells whether the interface has used the event up.
bool handle_interaction_key(InteractionKeys& keys, const InteractionState& state,
                            bool inventory_allowed, const platform::Event& event,
                            std::uint32_t window_id) {
    if (event.window_id != window_id) {
        return false;
    }
    if (event.type == EventType::WindowFocusLost) {
        // Drops held keys and waiting requests together, since releases may not arrive while the
        // window is out of focus.
        keys = InteractionKeys{};
        return false;
    }
    if (event.type != EventType::KeyDown && event.type != EventType::KeyUp) {
        return false;
    }
    const auto code = static_cast<std::size_t>(event.key.scancode);
    if (event.type == EventType::KeyUp) {
        if (code < keys.down.size()) {
            keys.down[code] = false;
        }
        return false;
    }
    // One press makes one request: repeats and presses of a key still marked as down are ignored.
    if (event.key.repeat || code >= keys.down.size() || keys.down[code]) {
        return false;
    }
    keys.down[code] = true;
    InteractionRequests& r = keys.latched;
    if (!state.open) {
        if (is_scancode(event, {Scancode::E})) {
            r.use = true;
            return false; // the use key is also the game's
        }
        if (is_scancode(event, {Scancode::I})) {
            // An inventory request already waiting is kept, and the key is used up even when the
            // inventory is not allowed.
            r.inventory = r.inventory || inventory_allowed;
            return true;
        }
        if (is_scancode(event, {Scancode::X})) {
            r.oxygen = true;
            return true;
        }
        if (is_scancode(event, {Scancode::Z})) {
            r.heal = true;
            return true;
        }
        return false;
    }
    const bool inventory = state.mode == InteractionMode::Inventory;
    if (is_scancode(event, {Scancode::Escape, Scancode::Backspace}) ||
        (inventory && is_scancode(event, {Scancode::I}))) {
        r.close = true;
        return true;
    }
    if (r.close) {
        return true; // closing wins over anything else latched
    }
    if (is_scancode(event, {Scancode::A, Scancode::Left})) {
        // There is room for one direction, so of several pressed before the requests are taken the
        // last one counts.
        r.direction = 1;
    } else if (is_scancode(event, {Scancode::D, Scancode::Right})) {
        r.direction = 2;
    } else if (is_scancode(event, {Scancode::W, Scancode::Up})) {
        r.direction = 3;
    } else if (is_scancode(event, {Scancode::S, Scancode::Down})) {
        r.direction = 4;
    } else if (is_scancode(event, {Scancode::E, Scancode::Space})) {
        r.confirm = true;
    } else {
        return false;
    }
    return true;
}

InteractionRequests take_interaction_requests(InteractionKeys& keys) {
    InteractionRequests taken = keys.latched;
    keys.latched = {};
    // handle_interaction_key stops recording after a close, but a direction or confirm may have
    // come before it and is removed here.
    if (taken.close) {
        taken.direction = 0;
        taken.confirm = false;
    }
    return taken;
}

std::uint8_t keypad_value(const std::string& word) {
    unsigned value = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Each letter counts A = 0 to L = 11, shifted by its position, and the sum is cut to eight
        // bits. "BAAAAC" is 1 + (2 << 5) = 65; "LLLLLL" is 11 * 63 = 693, which leaves 181.
        value += static_cast<unsigned>(word[i] - 'A') << i;
    }
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Finds a six-letter word for which keypad_value returns `code`. A table filled from the last
// letter backwards records which sums can still be reached, and the word is then read off
// forwards.
std::optional<std::string> derive_code_word(std::uint16_t code) {
    if (code > 0xFF) {
        return std::nullopt;
    }
    // reachable[p][v]: letters from position p onwards can add v (mod 256).
    std::array<std::array<bool, 256>, 7> reachable{};
    // After the sixth letter nothing can be added, so only a remainder of 0 is a success.
    reachable[6][0] = true;
    for (int p = 5; p >= 0; --p) {
        for (unsigned v = 0; v < 256; ++v) {
            if (!reachable[static_cast<std::size_t>(p + 1)][v]) {
                continue;
            }
            for (unsigned letter = 0; letter < 12; ++letter) {
                reachable[static_cast<std::size_t>(p)][(v + (letter << p)) & 0xFF] = true;
            }
        }
    }
    unsigned wanted = code;
    if (!reachable[0][wanted]) {
        return std::nullopt;
    }
    std::string word;
    for (int p = 0; p < 6; ++p) {
        // Taking the first letter whose remainder is still reachable means no choice has to be
        // undone, and gives the alphabetically first word. Code 5 needs B (rest 4), A, B (rest 0)
        // and then three times A: "BABAAA".
        for (unsigned letter = 0; letter < 12; ++letter) {
            const unsigned rest = (wanted - (letter << p)) & 0xFF;
            if (reachable[static_cast<std::size_t>(p + 1)][rest]) {
                word.push_back(static_cast<char>('A' + letter));
                wanted = rest;
                break;
            }
        }
    }
    return word;
}

void enter_level_interaction(InteractionState& state, const Level& level,
                             std::span<const std::optional<std::uint16_t>> zone_codes) {
    // Checked before the state is touched, because zone_index is later used to index the per-zone
    // flags.
    if (level.index >= static_cast<std::uint32_t>(zone_count)) {
        throw std::runtime_error("Invalid map zone");
    }
    close_interaction(state);
    // Closing keeps the level request, so arriving in a level has to clear it separately.
    state.level_request.reset();
    state.zone_index = static_cast<int>(level.index);
    state.zone_access_code = level.zone_access_code;
    state.zone_list = level.zone_code_list;
    state.zone_words.clear();
    for (const std::uint16_t zone : state.zone_list) {
        std::optional<std::uint16_t> code;
        // The level's own code takes precedence over the entry passed in for the same zone.
        if (zone == level.index) {
            code = level.zone_access_code;
        } else if (zone < zone_codes.size()) {
            code = zone_codes[zone];
        }
        const std::optional<std::string> word = code ? derive_code_word(*code) : std::nullopt;
        // An unknown code adds an empty word instead of being skipped, so that zone_words and
        // zone_list keep the same indices; panel_code_text reports the gap.
        state.zone_words.push_back(word.value_or(std::string{}));
    }
    state.panel_zone = 0;
    state.panel_timer = 0;
}

void restart_interaction(InteractionState& state) {
    // Unlike closing, this also forgets seized zones, expired panels and switched-off securities.
    state = InteractionState{};
}

void close_interaction(InteractionState& state) {
    reset_open_interface(state);
}

bool interaction_input(InteractionState& state, const InteractionRequests& requests,
                       PlayerState& player, InteractionWorld& world, bool gameplay_allowed,
                       double seconds, std::vector<std::uint32_t>& sounds) {
    // The order matters: death closes the screen first, a close request works even while play is
    // halted, and only then does the halt stop all further input and time.
    if (!alive(player)) {
        if (state.open) {
            close_interaction(state); // the dead drop the screen without a sound
        }
        return false;
    }
    if (requests.close && state.open) {
        if (state.mode == InteractionMode::Inventory || state.kind == WallKind::ElevatorReader) {
            sounds.push_back(interface_open_sound);
        }
        close_interaction(state);
        return false;
    }
    if (!gameplay_allowed) {
        return state.open;
    }
    if (!state.open) {
        // One request is served per call, in this order, and the rest are dropped. An inventory
        // request without loaded pictures falls through to the others.
        if (requests.inventory && world.pictures_loaded) {
            open_inventory(state, player, sounds);
        } else if (requests.use) {
            interact(state, player, world, sounds);
        } else if (requests.heal) {
            use_injector(player);
        } else if (requests.oxygen) {
            use_oxygen_bottle(player);
        }
        return state.open;
    }
    // A confirm or direction that comes while a step is running is lost, not kept for later.
    if (state.step == 0) {
        if (requests.confirm) {
            confirm(state, player, world, sounds);
        } else if (requests.direction != 0) {
            const int before = state.cursor;
            navigate(state, requests.direction, sounds);
            if (state.mode == InteractionMode::CardChoice && state.cursor != before) {
                sounds.push_back(keypad_sound);
            }
        }
    }
    // Also runs after a confirm, so a step started above already receives this frame's seconds.
    return update_interaction(state, seconds, player, world, sounds);
}

void interact(InteractionState& state, PlayerState& player, InteractionWorld& world,
              std::vector<std::uint32_t>& sounds) {
    const std::optional<std::size_t> found =
        find_interactive_wall(world.walls, world.camera, world.ray_segments);
    if (!found) {
        return;
    }
    const InteractiveWall& wall = world.walls[*found];
    const bool panel = wall.kind == WallKind::ControlPanel;
    // The number is checked before it indexes the flags. These refusals return before the state is
    // reset, so a failed use changes nothing but the alert.
    if ((wall.kind == WallKind::SecurityPanel &&
         security_number_valid(security_number(wall.content)) &&
         state.security_off[static_cast<std::size_t>(security_number(wall.content) - 1)]) ||
        (wall.kind == WallKind::DoorReader && !is_card_door_locked(world.level, wall.content))) {
        raise_alert(player.alerts, AlertType::SecurityDisabled);
        return;
    }
    if (!is_reader(wall.kind) && !panel && wall.content == empty_compartment) {
        raise_alert(player.alerts, AlertType::EmptyCompartment);
        return;
    }
    reset_open_interface(state);
    state.open = true;
    // store_content needs this index to write the changed content back.
    state.wall = *found;
    state.reader_sector = static_cast<int>(wall.sector);
    state.kind = wall.kind;
    state.content = wall.content;
    state.message.clear();
    if (panel) {
        state.mode = InteractionMode::ControlPanel;
        refresh_code_display(state);
    } else if (is_reader(wall.kind)) {
        state.mode = InteractionMode::CardChoice;
        state.cards = player.cards;
        if (cards_held(player) == 0) {
            state.message =
                wall.kind == WallKind::ElevatorReader ? "No elevator card" : "No security card";
        }
    } else if (world.ignore_locker_codes) {
        open_compartment(state);
        // Starting at step 5 joins the sequence where the keypad's would after the right code.
        start_step(state, 5);
        return;
    } else {
        state.mode = InteractionMode::Keypad;
        // With the zone already seized, step 2 passes straight on to step 3 and the compartment
        // opens by itself.
        state.code_ok = state.seized[static_cast<std::size_t>(state.zone_index)];
        if (state.code_ok) {
            state.message = "CODE ZONE " + zone_of(state) + " ALREADY SEIZED";
        }
    }
    start_step(state, 1);
    (void)sounds;
}

void open_inventory(InteractionState& state, const PlayerState& player,
                    std::vector<std::uint32_t>& sounds) {
    reset_open_interface(state);
    state.open = true;
    state.mode = InteractionMode::Inventory;
    state.cursor = 0;
    state.snapshot = snapshot_of(player);
    sounds.push_back(interface_open_sound);
}

void navigate(InteractionState& state, int direction, std::vector<std::uint32_t>& sounds) {
    (void)sounds;
    using M = InteractionMode;
    switch (state.mode) {
    case M::Keypad:
        keypad_navigate(state, direction);
        return;
    case M::Inventory:
        inventory_navigate(state, direction);
        return;
    case M::ElevatorChoice:
        // Up raises the stop's index and down lowers it, the reverse of the other lists.
        if (direction == 3) {
            state.cursor = std::min(3, state.cursor + 1);
        } else if (direction == 4) {
            state.cursor = std::max(0, state.cursor - 1);
        }
        return;
    case M::CardChoice: {
        // The held cards, then the exit line.
        const int last = static_cast<int>(held_card_slots(state.cards).size());
        // `last` equals the number of held cards, one past the final card, and choose_card treats
        // that position as the exit.
        const int delta = direction == 3 ? -1 : direction == 4 ? 1 : 0;
        state.cursor = std::clamp(state.cursor + delta, 0, last);
        return;
    }
    case M::Compartment:
    case M::Locker:
    case M::CodeDisplay: {
        const int delta = direction == 1 || direction == 3   ? -1
                          : direction == 2 || direction == 4 ? 1
                                                             : 0;
        state.cursor = std::clamp(state.cursor + delta, 0, 1);
        return;
    }
    default:
        return;
    }
}

void confirm(InteractionState& state, PlayerState& player, InteractionWorld& world,
             std::vector<std::uint32_t>& sounds) {
    using M = InteractionMode;
    switch (state.mode) {
    case M::Keypad:
        keypad_confirm(state, sounds);
        return;
    case M::Compartment:
    case M::Locker:
        take_from_compartment(state, player, world, sounds);
        return;
    case M::CardChoice:
        choose_card(state, player, world, sounds);
        return;
    case M::ElevatorChoice:
        choose_destination(state, world, sounds);
        return;
    case M::CodeDisplay:
        if (state.cursor == 0 && !state.zone_list.empty()) {
            state.panel_zone = (state.panel_zone + 1) % static_cast<int>(state.zone_list.size());
            refresh_code_display(state);
        } else {
            close_interaction(state);
        }
        return;
    case M::Inventory:
        inventory_confirm(state, player, sounds);
        return;
    default:
        return;
    }
}

bool update_interaction(InteractionState& state, double seconds, PlayerState& player,
                        InteractionWorld& world, std::vector<std::uint32_t>& sounds) {
    if (!state.open) {
        return false;
    }
    if (state.step != 0) {
        state.step_time += seconds;
        const double length = step_length_frames(state);
        const double frames = std::floor(state.step_time * frames_per_second);
        // Kept at the step's last whole frame: a length of 25 gives at most 24, and 72.1875 gives
        // at most 72.
        state.step_frame = static_cast<int>(std::min(frames, std::ceil(length) - 1.0));
        // At most one step ends per call, however long the frame was.
        if (frames >= length) {
            bool closed = false;
            const int next = step_after(state, player, world, sounds, closed);
            if (closed) {
                close_interaction(state);
                return false;
            }
            start_step(state, next);
        }
    }
    if (state.open) {
        count_down_panel(state, seconds);
    }
    return state.open;
}

// Lengths are in frames of 1/70 second, and update_interaction reads them before step_after can
// change the mode or message they depend on.
double step_length_frames(const InteractionState& state) {
    switch (state.step) {
    case 1:
    case 11:
        return 25;
    case 2:
        if (state.mode == InteractionMode::CodeDisplay) {
            return 21;
        }
        return state.kind == WallKind::ElevatorReader ? 19 : 16;
    case 3:
        return 70;
    case 4:
        return 19;
    case 5:
        return 47;
    case 6:
        return 26;
    case 7:
        return 22;
    case 8:
        return 49;
    case 9:
        return 10;
    case 10:
        return 50;
    case 12:
        return 21;
    case 13:
    case 14:
        // Longer messages stay longer: "CARD REFUSED..." has 15 characters and lasts 60 + 30 = 90
        // frames, about 1.3 seconds.
        return 60.0 + 2.0 * static_cast<double>(state.message.size());
    case 15:
        return 10;
    case 16:
        return 26;
    case 17:
        return 1.03125 * frames_per_second;
    case 18:
        return 51;
    default:
        return 1;
    }
}

std::string panel_code_text(const InteractionState& state) {
    if (state.zone_list.empty() || state.panel_zone < 0 ||
        state.panel_zone >= static_cast<int>(state.zone_list.size())) {
        return "CODE DATA UNAVAILABLE";
    }
    const std::size_t entry = static_cast<std::size_t>(state.panel_zone);
    const std::uint16_t zone = state.zone_list[entry];
    // The same index serves both lists, as enter_level_interaction fills them side by side. An
    // empty word marks a zone whose code could not be turned into letters.
    if (zone >= zone_count || entry >= state.zone_words.size() || state.zone_words[entry].empty()) {
        return "CODE DATA UNAVAILABLE";
    }
    return "CODE ZONE " + zone_identifier(zone) + "  " + state.zone_words[entry];
}

bool interaction_takes_escape(const InteractionState& state) {
    return state.open && state.mode == InteractionMode::Keypad;
}

std::vector<int> held_card_slots(const std::array<int, 3>& cards) {
    std::vector<int> slots;
    for (int i = 0; i < 3; ++i) {
        // Only negative values are empty slots. Zero must count as held, because type 0 is the
        // lift card.
        if (cards[static_cast<std::size_t>(i)] >= 0) {
            slots.push_back(i);
        }
    }
    return slots;
}

} // namespace korvalen
