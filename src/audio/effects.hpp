#pragma once

#include "audio/mixer.hpp"

#include <cstddef>

namespace korvalen {

// Effect numbers of BANK.DSS by the game event that plays them.
namespace effect {
inline constexpr std::size_t failed_fire = 0;
inline constexpr std::size_t first_shot = 1; // weapon w fires first_shot + w, w in 0..5
inline constexpr std::size_t footstep = 7;
inline constexpr std::size_t player_hurt = 9;
inline constexpr std::size_t player_hurt_other = 10;
inline constexpr std::size_t interface_blip = 11;
inline constexpr std::size_t confirm = 12;
inline constexpr std::size_t alarm = 14;
inline constexpr std::size_t enemy_hit = 16;
inline constexpr std::size_t enemy_death = 17;
inline constexpr std::size_t card_reader = 18;
inline constexpr std::size_t accepted = 19;
inline constexpr std::size_t player_killed = 25;
inline constexpr std::size_t player_suffocated = 26;
inline constexpr std::size_t door = 27;
inline constexpr std::size_t key = 28;
inline constexpr std::size_t countdown = 29;
inline constexpr std::size_t bank_count = 30;
} // namespace effect

// The two ways the game asks for an effect: plain (the clip's own loop, if any) and restarting
// the voice that already plays it.
inline constexpr PlayOptions play_plain{};
inline constexpr PlayOptions play_restart{false, false, true, std::nullopt};

} // namespace korvalen
