#pragma once

// The station's lifts: 25 sets of at most four destinations with one arrival point each, and
// the places each elevator card's access number opens.

#include <array>
#include <optional>
#include <string>

namespace korvalen {

struct ElevatorStop {
    int level = 0; // from 0
    int sector = 0;
    int floor = 0;
    friend bool operator==(const ElevatorStop&, const ElevatorStop&) = default;
};

struct ElevatorSet {
    int arrival_x = 0;
    int arrival_y = 0;
    int arrival_angle = 0; // half-degrees
    std::array<std::optional<ElevatorStop>, 4> stops;
};

inline constexpr int elevator_set_count = 25;

// The set a reader's content word names; none outside 0..24.
const ElevatorSet* elevator_set(unsigned set);

// Whether a card of `access` may ride to `stop` from a reader at (level, sector).
bool elevator_stop_allowed(int access, const ElevatorStop& stop, int reader_level,
                           int reader_sector);

// The four-character identifier of a level's zone ("C200" for the first); empty outside 0..29.
std::string zone_identifier(int level);

} // namespace korvalen
