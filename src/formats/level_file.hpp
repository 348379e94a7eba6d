#pragma once

#include "formats/level.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr std::uint16_t game_lab_level_count = 30;
inline constexpr std::size_t game_lab_header_size = 126;
inline constexpr std::size_t level_header_size = 20;

struct LevelFile {
    std::uint16_t level_count = 0;
    std::vector<std::uint32_t>
        level_offsets; // 31 absolute offsets; the last is the end of level 30
    Level level;
};

// The whole file. Throws "Cannot open GAME.LAB: <path>", "Invalid GAME.LAB file size",
// "Cannot read GAME.LAB".
std::vector<std::uint8_t> read_level_file(const std::filesystem::path& path);

// Validates the header and level `index` (0-based) and returns it. With headers_only the level
// holds its four bank numbers (and its index) and nothing else. Throws std::runtime_error.
LevelFile parse_level(std::span<const std::uint8_t> bytes, std::size_t index, bool headers_only);

LevelFile load_level(const std::filesystem::path& path, std::size_t index);

// Headers-only levels of the whole file, in order, from one read.
std::vector<Level> list_level_banks(const std::filesystem::path& path);

} // namespace korvalen
