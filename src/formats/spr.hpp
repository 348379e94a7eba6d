#pragma once

#include "formats/palette.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

// One indexed image of a sprite bank; pixels are width * height palette indices, row-major.
struct SprImage {
    int width = 0;
    int height = 0;
    int anchor_x = 0;
    int anchor_y = 0;
    std::vector<std::uint8_t> pixels;
};

// Images in file order; image numbers elsewhere are positions in this list.
struct SprBank {
    std::vector<SprImage> images;
};

// A bank image turned into colours; index 0 in `indices` marks a transparent pixel.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colors;
    int anchor_x = 0;
    int anchor_y = 0;
    std::vector<std::uint8_t> indices;
};

inline constexpr std::uintmax_t max_spr_file_size = 67'108'864;

SprBank parse_spr(std::span<const std::uint8_t> bytes);
SprBank load_spr(const std::filesystem::path& path);

// Consumes the bank: the index vectors are moved into the sprites.
std::vector<Sprite> make_sprites(SprBank bank, const Palette& palette);
std::vector<Sprite> make_sprites(std::span<const std::uint8_t> bytes, const Palette& palette);
std::vector<Sprite> make_sprites(const std::filesystem::path& path, const Palette& palette);

} // namespace korvalen
