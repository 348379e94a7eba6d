/*
 * Builds wall, floor and overlay textures by replacing palette indices with colours. Each loader
 * reads a numbered palette and one data file, then passes the bytes to the matching convert
 * function, which also works on data already in memory. The three sources differ in layout: walls
 * are stored by column, two floor textures share each row, and overlays come from a sprite bank.
 * Textures come out row by row.
 */
#include "formats/texture_bank.hpp"

#include "formats/file_bytes.hpp"

#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

// The number is written without padding: "PAL", 3 and ".PAL" give PAL3.PAL.
std::filesystem::path numbered(const std::filesystem::path& folder, const char* stem, int number,
                               const char* extension) {
    return folder / (stem + std::to_string(number) + extension);
}

Palette level_palette(const std::filesystem::path& data_folder, int pal_bank) {
    return load_pal(numbered(data_folder, "PAL", pal_bank, ".PAL"));
}

// Wall blocks are stored column by column; textures are kept row by row.
Texture convert_wall_block(const std::uint8_t* block, const Palette& palette) {
    Texture texture{wall_texture_width, wall_texture_height, {}};
    texture.texels.reserve(wall_texture_bytes);
    for (int r = 0; r < wall_texture_height; ++r) {
        for (int c = 0; c < wall_texture_width; ++c) {
            // Swaps the axes: the texel at row 2, column 5 comes from byte 5 * wall_texture_height
            // + 2.
            texture.texels.push_back(palette.colors[block[c * wall_texture_height + r]]);
        }
    }
    return texture;
}

// Cuts one texture out of a picture twice as wide, starting at `first_column` in each row. It does
// no bounds check and relies on convert_floor_bank having checked the size.
Texture convert_floor_half(std::span<const std::uint8_t> bytes, int first_column,
                           const Palette& palette) {
    constexpr int row_bytes = 2 * floor_texture_size;
    Texture texture{floor_texture_size, floor_texture_size, {}};
    texture.texels.reserve(static_cast<std::size_t>(floor_texture_size) * floor_texture_size);
    for (int r = 0; r < floor_texture_size; ++r) {
        for (int c = 0; c < floor_texture_size; ++c) {
            texture.texels.push_back(palette.colors[bytes[r * row_bytes + first_column + c]]);
        }
    }
    return texture;
}

// Sprite pixels are already in row order, so they map one to one. Index 0 gets its palette colour
// like any other index.
Texture convert_indexed(const SprImage& image, const Palette& palette) {
    Texture texture{image.width, image.height, {}};
    texture.texels.reserve(image.pixels.size());
    for (std::uint8_t index : image.pixels) {
        texture.texels.push_back(palette.colors[index]);
    }
    return texture;
}

} // namespace

// Expected size of each overlay by its position in the bank: images 0 to 3, 4 to 11, 12 to 17 and
// the rest form four groups. convert_wall_overlays compares the bank against this list, so the
// order matters.
std::array<OverlaySize, wall_overlay_count> wall_overlay_sizes() {
    std::array<OverlaySize, wall_overlay_count> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i < 4) {
            sizes[i] = {38, 31};
        } else if (i < 12) {
            sizes[i] = {24, 17};
        } else if (i < 18) {
            sizes[i] = {15, 17};
        } else {
            sizes[i] = {37, 3};
        }
    }
    return sizes;
}

// Bank 5 holds 35 wall blocks, every other number is taken to hold 54.
std::size_t wall_bank_bytes(int bank) {
    return (bank == 5 ? 35 : 54) * wall_texture_bytes;
}

std::vector<Texture> convert_wall_bank(std::span<const std::uint8_t> bytes,
                                       const Palette& palette) {
    std::vector<Texture> textures;
    // Whole blocks only: leftover bytes at the end are ignored, and empty input gives no textures.
    const std::size_t count = bytes.size() / wall_texture_bytes;
    textures.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        textures.push_back(convert_wall_block(bytes.data() + i * wall_texture_bytes, palette));
    }
    return textures;
}

FloorBank convert_floor_bank(std::span<const std::uint8_t> bytes, const Palette& palette) {
    // Both halves index straight into the bytes, so the size has to be right before either is
    // converted.
    if (bytes.size() != floor_bank_bytes) {
        throw std::invalid_argument("floor bank must be 32768 bytes");
    }
    return {convert_floor_half(bytes, 0, palette),
            convert_floor_half(bytes, floor_texture_size, palette)};
}

std::vector<Texture> convert_wall_overlays(const SprBank& bank, const Palette& palette) {
    if (bank.images.size() != wall_overlay_count) {
        throw std::runtime_error("Unsupported ADALLE offset table");
    }
    const auto sizes = wall_overlay_sizes();
    // The whole bank is checked before the first texture is built. The pixel count is compared
    // too, since a bank passed in directly need not have gone through parse_spr.
    for (std::size_t i = 0; i < wall_overlay_count; ++i) {
        const SprImage& image = bank.images[i];
        const auto texels = static_cast<std::size_t>(sizes[i].width) * sizes[i].height;
        if (image.width != sizes[i].width || image.height != sizes[i].height ||
            image.pixels.size() != texels) {
            throw std::runtime_error("Unsupported ADALLE image dimensions");
        }
    }
    std::vector<Texture> overlays;
    overlays.reserve(wall_overlay_count);
    for (const SprImage& image : bank.images) {
        overlays.push_back(convert_indexed(image, palette));
    }
    return overlays;
}

std::vector<Texture> load_wall_bank(const std::filesystem::path& data_folder, int bank,
                                    int pal_bank) {
    // The palette comes first, so an invalid one throws before the wall bank is read.
    const Palette palette = level_palette(data_folder, pal_bank);
    const Bytes bytes =
        read_exact_file(numbered(data_folder, "DALLE", bank, ".DAL"), wall_bank_bytes(bank));
    return convert_wall_bank(bytes, palette);
}

FloorBank load_floor_bank(const std::filesystem::path& data_folder, int bank, int pal_bank) {
    const Palette palette = level_palette(data_folder, pal_bank);
    const Bytes bytes =
        read_exact_file(numbered(data_folder, "SOL", bank, ".DAS"), floor_bank_bytes);
    return convert_floor_bank(bytes, palette);
}

std::vector<Texture> load_wall_overlays(const std::filesystem::path& data_folder, int pal_bank) {
    const Bytes bytes = read_exact_file(data_folder / "ADALLE.SPR", wall_overlay_file_bytes);
    const Palette palette = level_palette(data_folder, pal_bank);
    // parse_spr checks the file's structure, and the conversion then checks that it holds the
    // expected set of overlays.
    return convert_wall_overlays(parse_spr(bytes), palette);
}

} // namespace korvalen
