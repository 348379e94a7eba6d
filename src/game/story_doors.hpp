#pragma once

// The two doors of level 22 whose opening starts the story: the communication (watched from
// sector 16) and the shuttle (watched from sector 38). While one opens the picture darkens;
// once it passes position 60 it fires, and its state word is cleared.

#include "formats/level.hpp"

#include <cstdint>
#include <optional>

namespace korvalen {

enum class StoryDoor { None, Communication, Shuttle };

// The darkening in percent (0..100) while a watched door opens.
int story_door_fade(const Level& level, std::optional<std::uint32_t> sector);

bool communication_door_fired(Level& level, std::optional<std::uint32_t> sector);
bool shuttle_door_fired(Level& level, std::optional<std::uint32_t> sector);

} // namespace korvalen
