#pragma once

// The station's interfaces as plain state: the interactive walls of a level, the open
// interface (keypad, compartment, locker, card choice, card processing, control panel, code
// display, inventory, elevator choice) and its opening and closing steps, and the flags that
// last the whole game (seized zones, expired panels, security switched off).

#include "player/player_state.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// The kind of an interactive wall: the high byte of its type word.
enum class WallKind : std::uint8_t {
    ElevatorReader = 0x30,
    WeaponLocker = 0x31,
    Compartment = 0x32,
    DoorReader = 0x33,
    SecurityPanel = 0x34,
    ControllerReader = 0x35,
    ControlPanel = 0x36,
};

struct InteractiveWall {
    std::size_t sector = 0;
    std::size_t wall = 0;
    double x1 = 0.0; // world end points, the sector's origin added
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    WallKind kind = WallKind::Compartment;
    std::uint16_t content = 0; // the wall's link word: item, weapon, door, security or set
    friend bool operator==(const InteractiveWall&, const InteractiveWall&) = default;
};

enum class InteractionMode : std::uint8_t {
    Keypad = 0,
    Compartment = 1,
    Locker = 2,
    CardChoice = 3,
    CardProcessing = 4,
    ControlPanel = 5,
    CodeDisplay = 6,
    Inventory = 7,
    ElevatorChoice = 8,
};

// The player's items as the inventory shows them, taken at opening and after each use.
struct InventorySnapshot {
    std::array<int, 3> cards{-1, -1, -1};
    std::array<int, 2> injectors{-1, -1};
    int oxygen_bottle = -1;
    int mine = -1;
    int battery = -1;
    BatteryUse battery_use = BatteryUse::Off;
    friend bool operator==(const InventorySnapshot&, const InventorySnapshot&) = default;
};

// A ride chosen at an elevator reader, for the level change to serve. Levels count from 0.
struct ElevatorRequest {
    int level = 0;
    int sector = 0;
    int x = 0; // the set's arrival point, local to the sector
    int y = 0;
    int angle = 0; // half-degrees
    int from_floor = 0;
    int to_floor = 0;
    bool elevator = true; // ride with the elevator cinematic
    friend bool operator==(const ElevatorRequest&, const ElevatorRequest&) = default;
};

inline constexpr int zone_count = 30;
inline constexpr int security_count = 16;

struct InteractionState {
    // The interface open; everything down to `level_request` is reset when it closes.
    bool open = false;
    InteractionMode mode = InteractionMode::Keypad;
    int cursor = 0;
    std::size_t wall = 0;  // index into the level's interactive walls
    int reader_sector = 0; // the sector of the open wall
    WallKind kind = WallKind::Compartment;
    std::uint16_t content = 0;
    std::string message; // English; the screen localises it
    std::string typed;   // keypad letters, at most six
    bool code_ok = false;
    int step = 0; // 0 idle
    int step_frame = 0;
    double step_time = 0.0; // seconds into the step
    bool exchange_mode = false;
    std::array<int, 3> cards{-1, -1, -1}; // the player's cards when the choice opened
    int chosen_card = -1;                 // slot of the card chosen
    int access_number = 0;                // the elevator card's access number
    bool card_accepted = false;           // a controller card matched its reader
    bool taken = false;                   // something was taken: the closing shows the pickup
    std::string code_display;             // the control panel's code line
    // Inventory (mode 7).
    bool in_detail = false;
    int detail_cursor = 0;
    InventorySnapshot snapshot;
    bool mine_used = false;

    // Taken by the game loop once the interface has handled the frame's input.
    std::optional<ElevatorRequest> level_request;

    // The level's, set at level entry.
    int zone_index = 0;
    std::optional<std::uint16_t> zone_access_code;
    std::vector<std::uint16_t> zone_list;
    std::vector<std::string> zone_words; // the code word of each list entry; empty: unknown
    int panel_zone = 0;
    int panel_timer = 0;
    double panel_tick_carry = 0.0; // part of the 9-tick unit not yet counted

    // The whole game's: only a restart clears them.
    std::array<bool, zone_count> seized{};
    std::array<bool, zone_count> panel_expired{};
    std::array<bool, security_count> security_off{};
    int security_off_count = 0;
    bool all_security_off = false;

    friend bool operator==(const InteractionState&, const InteractionState&) = default;
};

} // namespace korvalen
