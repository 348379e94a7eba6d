#pragma once

// layer: pure

// Continuation codes: eight characters that start a game at a lift's or the shuttle's arrival
// with the player carrying enough to go on. The codes are this port's own; the original game's
// are not accepted.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvalen {

inline constexpr std::size_t continuation_code_length = 8;
inline constexpr std::size_t continuation_level_count = 30;

// The player as a continuation brings it along; the fields and their meanings are those of the
// player's record (card values, -1 for an empty slot or a missing item).
struct CarriedState {
    int health = 1000;
    int oxygen = 288000;
    std::array<int, 3> cards{-1, -1, -1};
    std::array<int, 2> injectors{-1, -1};
    int oxygen_bottle = -1;
    int mine = -1;
    int battery = -1;
    int weapon = 0;
    int ammo = 500;
    friend bool operator==(const CarriedState&, const CarriedState&) = default;
};

struct Continuation {
    std::string_view code;   // capitals and digits, eight of them
    std::uint32_t level = 0; // 0-based
    std::uint32_t sector = 0;
    std::uint16_t x = 0; // local to the sector
    std::uint16_t y = 0;
    std::uint32_t angle = 0; // half-degrees
    CarriedState carried;
    std::uint64_t arrival_mask = 0; // bit k: shown when the level is entered at sector k
};

// One flag a level: its code has been shown this game.
using ShownCodes = std::bitset<continuation_level_count>;

// The whole table, in its fixed order.
std::span<const Continuation> continuations();

// The code a level entry at `sector` reveals, once a game: none when the level is out of
// range, its code was shown already or the sector is beyond the masks; otherwise the first row
// of the level whose mask has the sector, which marks the level shown.
const Continuation* code_for_arrival(ShownCodes& shown, std::uint32_t level, std::uint32_t sector);

// A game started from a continuation does not show its own code again.
void mark_code_shown(ShownCodes& shown, const Continuation& continuation);

// The row whose code the typed text spells, lower case accepted; none unless exactly eight
// bytes match.
const Continuation* find_continuation(std::string_view typed);

// The character a typed byte adds to a code: capitals for letters, digits as they are, 0 for
// anything else.
char code_entry_character(std::uint8_t byte);

} // namespace korvalen
