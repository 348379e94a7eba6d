/*
 * Lays out indexed images as the bytes of wall, floor and overlay banks, and makes patterned
 * images to fill them. Wall textures are turned from rows into columns, floor and ceiling are
 * interleaved row by row, and overlays go through the sprite writer. The wall and floor writers
 * check an image's size before copying it, because their index arithmetic relies on it. The save
 * functions build the whole content before calling save_bytes, so a rejected image stops them
 * before that call.
 */
#include "synth/texture_writer.hpp"

#include "formats/texture_bank.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

namespace korvalen::synth {
namespace {

void require_size(const SprImage& image, int width, int height) {
    if (image.width != width || image.height != height ||
        image.pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("texture image of width " + std::to_string(image.width) +
                                    " and height " + std::to_string(image.height) + " where " +
                                    std::to_string(width) + "x" + std::to_string(height) +
                                    " is needed");
    }
}

std::filesystem::path numbered(const std::filesystem::path& folder, const char* stem, int number,
                               const char* extension) {
    return folder / (stem + std::to_string(number) + extension);
}

SprImage patterned(int width, int height, int seed) {
    SprImage image{width, height, 0, 0, {}};
    image.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distinct along both axes, so a transposed reader shows.
            const bool mortar = y % 8 == 0 || (x + (y / 8) * 5) % 12 == 0;
            // Mortar takes the seed itself and bricks take seed + 1 to seed + 40. Steps of 3
            // across and 5 down give (1, 2) seed + 14 but (2, 1) seed + 12. In rows 8 to 15 the
            // upright joints shift to x = 7, 19 and so on.
            const int index = mortar ? seed : seed + 1 + (x * 3 + y * 5) % 40;
            image.pixels.push_back(static_cast<std::uint8_t>(index));
        }
    }
    return image;
}

} // namespace

Bytes write_wall_bank(std::span<const SprImage> textures) {
    Bytes bytes;
    bytes.reserve(textures.size() * wall_texture_bytes);
    for (const SprImage& texture : textures) {
        require_size(texture, wall_texture_width, wall_texture_height);
        for (int c = 0; c < wall_texture_width; ++c) {
            for (int r = 0; r < wall_texture_height; ++r) {
                // Pixel (2, 3) of a 60x74 texture is read at 3 * 60 + 2 = 182 and lands at 2 * 74
                // + 3 = 151 within its block.
                bytes.push_back(texture.pixels[r * wall_texture_width + c]);
            }
        }
    }
    return bytes;
}

Bytes write_floor_bank(const SprImage& floor, const SprImage& ceiling) {
    require_size(floor, floor_texture_size, floor_texture_size);
    require_size(ceiling, floor_texture_size, floor_texture_size);
    Bytes bytes;
    bytes.reserve(floor_bank_bytes);
    for (int r = 0; r < floor_texture_size; ++r) {
        const auto row = static_cast<std::ptrdiff_t>(r) * floor_texture_size;
        bytes.insert(bytes.end(), floor.pixels.begin() + row,
                     floor.pixels.begin() + row + floor_texture_size);
        // The ceiling row follows the floor row of the same number, so ceiling pixel (3, 2) lands
        // at 2 * 256 + 128 + 3 = 643.
        bytes.insert(bytes.end(), ceiling.pixels.begin() + row,
                     ceiling.pixels.begin() + row + floor_texture_size);
    }
    return bytes;
}

Bytes write_wall_overlays(std::span<const SprImage> images) {
    // Sizes are not compared with wall_overlay_sizes() here, and anchors are stored as given.
    return write_spr(images);
}

void save_wall_bank(const std::filesystem::path& data_folder, int bank,
                    std::span<const SprImage> textures) {
    save_bytes(numbered(data_folder, "DALLE", bank, ".DAL"), write_wall_bank(textures));
}

void save_floor_bank(const std::filesystem::path& data_folder, int bank, const SprImage& floor,
                     const SprImage& ceiling) {
    save_bytes(numbered(data_folder, "SOL", bank, ".DAS"), write_floor_bank(floor, ceiling));
}

void save_wall_overlays(const std::filesystem::path& data_folder,
                        std::span<const SprImage> images) {
    save_bytes(data_folder / "ADALLE.SPR", write_wall_overlays(images));
}

std::vector<SprImage> sample_wall_textures(int bank) {
    const std::size_t count = wall_bank_bytes(bank) / wall_texture_bytes;
    std::vector<SprImage> textures;
    textures.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        // Seeds 4 apart make neighbouring textures differ. High indices wrap to 8 bits: texture 53
        // has seed 228, so index 268 is stored as 12.
        textures.push_back(
            patterned(wall_texture_width, wall_texture_height, 16 + static_cast<int>(t) * 4));
    }
    return textures;
}

SprImage sample_floor_texture() {
    return patterned(floor_texture_size, floor_texture_size, 48);
}

SprImage sample_ceiling_texture() {
    // Indices 96 to 136 stay clear of the floor's 48 to 88, so swapped halves show.
    return patterned(floor_texture_size, floor_texture_size, 96);
}

std::vector<SprImage> sample_wall_overlays() {
    std::vector<SprImage> images;
    int seed = 160;
    for (const OverlaySize& size : wall_overlay_sizes()) {
        images.push_back(patterned(size.width, size.height, seed));
        // A new seed shifts the whole pattern, so images of equal size still differ.
        seed += 3;
    }
    return images;
}

} // namespace korvalen::synth
