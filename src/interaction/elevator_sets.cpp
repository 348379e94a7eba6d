/*
 * Holds the fixed lift tables and answers lookups on them: which stops a set offers, which stops a
 * card may ride to, and how a level's zone is called. The tables write levels from 1 while callers
 * pass them from 0, so each lookup or constructor converts at its edge. Nothing here changes after
 * start-up, and out-of-range input gives null, false or an empty string.
 */
#include "interaction/elevator_sets.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace korvalen {
namespace {

// Levels from 1 in the tables, as the station's lift plates number them.
constexpr ElevatorStop stop(int level, int sector, int floor) {
    // stop(2, 14, 1) is stored as level 1, sector 14, floor 1.
    return {level - 1, sector, floor};
}

// The position in this table is the set number, so the order must not change. An empty slot keeps
// the later stops in their places: set 0 has its single stop in slot 2.
const std::array<ElevatorSet, elevator_set_count> sets{{
    {300, 320, 180, {std::nullopt, std::nullopt, stop(1, 0, 2), std::nullopt}},
    {300, 280, 540, {std::nullopt, stop(2, 0, 1), stop(1, 9, 2), std::nullopt}},
    {300, 280, 540, {stop(3, 0, 0), stop(2, 14, 1), std::nullopt, std::nullopt}},
    {300, 320, 180, {stop(3, 22, 0), stop(4, 9, 1), std::nullopt, std::nullopt}},
    {300, 280, 540, {std::nullopt, stop(4, 0, 1), stop(5, 0, 2), stop(6, 10, 3)}},
    {280, 300, 360, {stop(6, 21, 3), stop(7, 0, 4), std::nullopt, std::nullopt}},
    {300, 280, 540, {std::nullopt, stop(9, 0, 1), stop(8, 0, 2), stop(6, 0, 3)}},
    {280, 300, 360, {stop(10, 0, 0), stop(9, 1, 1), std::nullopt, std::nullopt}},
    {320, 300, 0, {stop(10, 1, 0), stop(12, 0, 1), stop(11, 0, 2), std::nullopt}},
    {300, 280, 540, {stop(13, 0, 0), stop(12, 1, 1), std::nullopt, std::nullopt}},
    {300, 320, 180, {stop(13, 1, 0), stop(14, 0, 1), std::nullopt, std::nullopt}},
    {320, 300, 0, {std::nullopt, stop(14, 1, 1), stop(15, 0, 2), std::nullopt}},
    {320, 300, 0, {std::nullopt, stop(14, 2, 1), stop(15, 1, 2), std::nullopt}},
    {280, 300, 360, {std::nullopt, std::nullopt, stop(15, 2, 2), stop(16, 0, 3)}},
    {320, 300, 0, {stop(16, 1, 3), stop(17, 0, 4), std::nullopt, std::nullopt}},
    {320, 300, 0, {stop(18, 1, 3), stop(17, 1, 4), std::nullopt, std::nullopt}},
    {300, 280, 540, {stop(18, 0, 3), stop(17, 2, 4), stop(19, 0, 5), std::nullopt}},
    {280, 300, 360, {std::nullopt, stop(19, 1, 5), stop(21, 0, 6), stop(20, 0, 7)}},
    {280, 300, 360, {std::nullopt, std::nullopt, stop(21, 1, 6), stop(22, 0, 7)}},
    {320, 300, 0, {std::nullopt, std::nullopt, std::nullopt, stop(23, 1, 8)}},
    {320, 300, 0, {std::nullopt, stop(24, 0, 6), stop(25, 0, 7), stop(23, 0, 8)}},
    {300, 320, 180, {std::nullopt, std::nullopt, stop(26, 0, 7), stop(23, 2, 8)}},
    {280, 300, 360, {std::nullopt, stop(27, 0, 5), stop(26, 1, 7), stop(28, 1, 8)}},
    {300, 320, 180, {std::nullopt, stop(29, 1, 5), stop(28, 0, 8), std::nullopt}},
    {300, 320, 180, {stop(29, 0, 5), stop(30, 0, 6), std::nullopt, std::nullopt}},
}};

using Place = std::pair<int, int>; // level from 1, sector
using AccessList = std::initializer_list<Place>;

// Access numbers 1..8.
const std::array<AccessList, 8> access_lists{{
    {{1, 0}, {1, 9}, {2, 0}, {2, 14}, {3, 0}, {3, 22}, {4, 9}},
    {{4, 0}, {5, 0}},
    {{4, 0}, {5, 0}, {6, 0}, {6, 10}, {6, 21}, {7, 0}, {8, 0}},
    {{8, 0}, {9, 0}, {9, 1}, {10, 0}, {10, 1}, {11, 0}},
    {{10, 1}, {11, 0}, {12, 0}, {12, 1}, {13, 0}},
    {{13, 1}, {14, 0}, {14, 1}, {14, 2}, {15, 0}, {15, 1}, {15, 2}, {16, 0}},
    {{16, 1}, {17, 0}, {17, 1}, {17, 2}, {18, 0}, {18, 1}},
    {{17, 2}, {18, 0}, {19, 0}, {19, 1}, {20, 0}, {21, 0}, {21, 1}, {22, 0}},
}};

// Indexed by level from 0: level 4 gives C204.
constexpr std::array<const char*, 30> zone_identifiers{
    "C200", "B101", "A002", "B103", "C204", "D305", "E406", "C207", "B108", "A009",
    "C210", "B111", "A012", "B113", "C214", "D315", "E416", "D317", "F518", "H719",
    "G620", "H721", "I822", "G623", "H724", "H725", "F526", "I827", "F528", "G629"};

} // namespace

const ElevatorSet* elevator_set(unsigned set) {
    // The parameter is unsigned, so a negative number converted to it becomes huge and also yields
    // null. The pointer refers to the static table and is not owned by the caller.
    return set < sets.size() ? &sets[set] : nullptr;
}

bool elevator_stop_allowed(int access, const ElevatorStop& stop, int reader_level,
                           int reader_sector) {
    // Access 9 rides anywhere and has no list of its own.
    if (access == 9) {
        return true;
    }
    // Keeps the index access - 1 below within the eight lists. It also comes before the test for
    // the reader's own place, so a card with access 0 is refused even there.
    if (access < 1 || access > 8) {
        return false;
    }
    // The place where the reader stands is open to access 1 to 8 even when its list lacks it.
    if (stop.level == reader_level && stop.sector == reader_sector) {
        return true;
    }
    const AccessList& places = access_lists[static_cast<std::size_t>(access - 1)];
    // The list counts levels from 1. For access 2, a stop at level 3, sector 0 is looked up as {4,
    // 0} and found; level 3, sector 9 becomes {4, 9} and is refused.
    return std::find(places.begin(), places.end(), Place{stop.level + 1, stop.sector}) !=
           places.end();
}

std::string zone_identifier(int level) {
    if (level < 0 || level >= static_cast<int>(zone_identifiers.size())) {
        return {};
    }
    return zone_identifiers[static_cast<std::size_t>(level)];
}

} // namespace korvalen
