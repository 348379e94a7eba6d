/*
 * Decodes a sprite bank held in memory and turns its indexed images into coloured sprites.
 * parse_spr checks the count and the offset table, then hands each start and end pair to
 * parse_record, which checks the image against the bytes it was given. The loaders and
 * make_sprites overloads all funnel into these two steps, and malformed data ends in a
 * std::runtime_error.
 */
#include "formats/spr.hpp"

#include "formats/file_bytes.hpp"

#include <fstream>
#include <stdexcept>

namespace korvalen {
namespace {

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

std::uint32_t table_entry(std::span<const std::uint8_t> bytes, std::size_t i) {
    // The table follows a 4-byte prefix, so entry 0 lies at byte 4 and entry 2 at byte 12.
    const std::size_t position = 4 + 4 * i;
    if (position + 4 > bytes.size()) {
        fail("Truncated SPR integer");
    }
    return read_u32le(bytes.data() + position);
}

// A record is four 16-bit values (width, height, anchor x, anchor y) followed by the pixels, which
// must fill it exactly: a 2 by 3 image takes 8 + 6 = 14 bytes. The bounds test also catches
// offsets that run backwards.
SprImage parse_record(std::span<const std::uint8_t> bytes, std::uint64_t start, std::uint64_t end) {
    if (start > end || end > bytes.size() || end - start < 8) {
        fail("Invalid SPR record bounds");
    }
    const std::uint8_t* record = bytes.data() + start;
    SprImage image;
    image.width = read_u16le(record);
    image.height = read_u16le(record + 2);
    const std::uint64_t pixel_bytes = end - start - 8;
    // Multiplied in 64 bits because two 16-bit sizes can exceed the range of int.
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height) !=
            pixel_bytes) {
        fail("Invalid SPR dimensions");
    }
    image.anchor_x = read_u16le(record + 4);
    image.anchor_y = read_u16le(record + 6);
    image.pixels.assign(record + 8, record + 8 + pixel_bytes);
    return image;
}

} // namespace

SprBank parse_spr(std::span<const std::uint8_t> bytes) {
    const std::uint64_t length = bytes.size();
    if (length < 4) {
        fail("Truncated SPR integer");
    }
    const std::uint64_t count = read_u16le(bytes.data() + 2);
    const std::uint64_t header_end = 4 * count + 4;
    if (count == 0 || header_end > length) {
        fail("Invalid SPR count");
    }
    // Stored offsets count from byte 4, and the first image must start right after the table. With
    // 3 images the header ends at byte 16, so entry 0 has to hold 12.
    if (static_cast<std::uint64_t>(table_entry(bytes, 0)) + 4 != header_end) {
        fail("Invalid first SPR offset");
    }
    SprBank bank;
    bank.images.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t start = static_cast<std::uint64_t>(table_entry(bytes, i)) + 4;
        // A record ends where the next one starts, and the last runs to the end of the file.
        // Widening before adding 4 keeps an offset near the 32-bit limit from wrapping to a small,
        // plausible one.
        const std::uint64_t end =
            i + 1 < count ? static_cast<std::uint64_t>(table_entry(bytes, i + 1)) + 4 : length;
        if (start < header_end || start > length || end > length) {
            fail("SPR offset outside file");
        }
        bank.images.push_back(parse_record(bytes, start, end));
    }
    return bank;
}

SprBank load_spr(const std::filesystem::path& path) {
    std::ifstream file = open_binary_file(path, std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    // The file was opened at its end, so the position is its size; the limits are applied before
    // that size is used to allocate.
    if (!file || size < 4 || static_cast<std::uintmax_t>(size) > max_spr_file_size) {
        throw std::runtime_error("Cannot read SPR or invalid size: " + path.string());
    }
    Bytes bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    return parse_spr(bytes);
}

std::vector<Sprite> make_sprites(SprBank bank, const Palette& palette) {
    std::vector<Sprite> sprites;
    sprites.reserve(bank.images.size());
    for (SprImage& image : bank.images) {
        Sprite sprite;
        sprite.width = image.width;
        sprite.height = image.height;
        sprite.anchor_x = image.anchor_x;
        sprite.anchor_y = image.anchor_y;
        sprite.colors.reserve(image.pixels.size());
        for (const std::uint8_t index : image.pixels) {
            sprite.colors.push_back(palette.colors[index]);
        }
        // Must come after the colour loop, which still reads the pixels that are moved away here.
        sprite.indices = std::move(image.pixels);
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

std::vector<Sprite> make_sprites(std::span<const std::uint8_t> bytes, const Palette& palette) {
    return make_sprites(parse_spr(bytes), palette);
}

std::vector<Sprite> make_sprites(const std::filesystem::path& path, const Palette& palette) {
    return make_sprites(load_spr(path), palette);
}

} // namespace korvalen
