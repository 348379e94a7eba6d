// layer: pure

#include "frontend/continuation.hpp"

namespace korvalen {
namespace {

constexpr std::uint64_t at_sector(std::uint32_t sector) {
    return std::uint64_t{1} << sector;
}

// A player who arrives with the elevator card its next lift asks for (access number in the
// low byte of a type-0 card), a weapon with rounds to spare, and full health and air.
constexpr CarriedState carrying(int elevator_card, int weapon, int ammo) {
    CarriedState state;
    state.cards = {elevator_card, -1, -1};
    state.weapon = weapon;
    state.ammo = ammo;
    return state;
}

// Each row arrives where a lift set or the shuttle puts the player (level, sector, the set's
// arrival point and heading), so any installation laid out like the original places it.
// clang-format off
constexpr std::array<Continuation, 16> table{{
    {"K2V7RQ4M",  1,  0, 300, 280, 540, carrying(1, 1,  400), at_sector(0)},
    {"B8TN3WXE",  2,  0, 300, 280, 540, carrying(1, 1,  500), at_sector(0)},
    {"H5ZP9CLA",  3,  0, 300, 280, 540, carrying(3, 1,  600), at_sector(0)},
    {"M3QD7YKR",  5, 21, 280, 300, 360, carrying(3, 2,  500), at_sector(21)},
    {"T6GW2FNB",  7,  0, 300, 280, 540, carrying(4, 2,  700), at_sector(0)},
    {"X9RJ4HSD",  9,  1, 320, 300,   0, carrying(5, 2,  900), at_sector(1)},
    {"C4LV8PTZ", 12,  1, 300, 320, 180, carrying(6, 3,  600), at_sector(1)},
    {"W7NE5QGJ", 14,  2, 280, 300, 360, carrying(6, 3,  800), at_sector(2)},
    {"F2YK6BMV", 15,  1, 320, 300,   0, carrying(7, 3, 1000), at_sector(1)},
    {"R8DS3XHC", 17,  0, 300, 280, 540, carrying(8, 4,  400), at_sector(0)},
    {"J5PA9WLT", 19,  0, 280, 300, 360, carrying(8, 4,  600), at_sector(0)},
    {"N3HF7KZQ", 21,  0, 280, 300, 360, carrying(8, 4,  800), at_sector(0)},
    // Past the shuttle only the all-access card opens the lifts.
    {"V6XC2RDW", 22,  1, 320, 300,   0, carrying(9, 5,  500), at_sector(1)},
    {"G9MT4JEP", 24,  0, 320, 300,   0, carrying(9, 5,  700), at_sector(0)},
    {"Q4BW8NYH", 27,  1, 280, 300, 360, carrying(9, 5,  900), at_sector(1)},
    {"D7KR3SFX", 29,  0, 300, 320, 180, carrying(9, 5, 1200), at_sector(0)},
}};
// clang-format on

constexpr std::uint32_t mask_bits = 64;

} // namespace

std::span<const Continuation> continuations() {
    return table;
}

const Continuation* code_for_arrival(ShownCodes& shown, std::uint32_t level, std::uint32_t sector) {
    if (level >= continuation_level_count || shown.test(level) || sector >= mask_bits) {
        return nullptr;
    }
    for (const Continuation& row : table) {
        if (row.level == level && (row.arrival_mask & at_sector(sector)) != 0) {
            shown.set(level);
            return &row;
        }
    }
    return nullptr;
}

void mark_code_shown(ShownCodes& shown, const Continuation& continuation) {
    if (continuation.level < continuation_level_count) {
        shown.set(continuation.level);
    }
}

const Continuation* find_continuation(std::string_view typed) {
    if (typed.size() != continuation_code_length) {
        return nullptr;
    }
    for (const Continuation& row : table) {
        bool same = true;
        for (std::size_t i = 0; i < continuation_code_length && same; ++i) {
            same = code_entry_character(static_cast<std::uint8_t>(typed[i])) == row.code[i];
        }
        if (same) {
            return &row;
        }
    }
    return nullptr;
}

char code_entry_character(std::uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<char>(byte - 'a' + 'A');
    }
    if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
        return static_cast<char>(byte);
    }
    return 0;
}

} // namespace korvalen
