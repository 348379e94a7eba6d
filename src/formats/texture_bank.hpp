#pragma once

#include "formats/palette.hpp"
#include "formats/spr.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

// Opaque colour texture, row-major from the top-left; index 0 is not transparent here.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> texels;
};

struct FloorBank {
    Texture floor;
    Texture ceiling;
};

inline constexpr int wall_texture_width = 60;
inline constexpr int wall_texture_height = 74;
inline constexpr std::size_t wall_texture_bytes = 4440;
inline constexpr int floor_texture_size = 128;
inline constexpr std::size_t floor_bank_bytes = 32'768;
inline constexpr std::size_t wall_overlay_file_bytes = 9'972;
inline constexpr std::size_t wall_overlay_count = 20;

struct OverlaySize {
    int width = 0;
    int height = 0;
};

// The twenty ADALLE images in order: a large panel, two strips of frames and two bar states.
std::array<OverlaySize, wall_overlay_count> wall_overlay_sizes();

// Bank 5 is the short one (35 textures); every other bank holds 54.
std::size_t wall_bank_bytes(int bank);

// In-memory conversions behind the loaders.
// Blocks of 4440 bytes stored column by column; a trailing partial block is ignored.
std::vector<Texture> convert_wall_bank(std::span<const std::uint8_t> bytes, const Palette& palette);
// 128 rows of 256 bytes: floor on the left half, ceiling on the right.
// Any size other than 32768 bytes is a caller error (std::invalid_argument).
FloorBank convert_floor_bank(std::span<const std::uint8_t> bytes, const Palette& palette);
// Checks count and sizes of a parsed ADALLE bank, then colours it.
std::vector<Texture> convert_wall_overlays(const SprBank& bank, const Palette& palette);

std::vector<Texture> load_wall_bank(const std::filesystem::path& data_folder, int bank,
                                    int pal_bank);
FloorBank load_floor_bank(const std::filesystem::path& data_folder, int bank, int pal_bank);
std::vector<Texture> load_wall_overlays(const std::filesystem::path& data_folder, int pal_bank);

} // namespace korvalen
