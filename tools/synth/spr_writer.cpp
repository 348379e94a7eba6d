/*
 * Serialises indexed images into one bank: a 4-byte header with the count, a table of 32-bit
 * offsets, then one record per image. The offsets are worked out from the pixel counts before any
 * record is written, so both passes must keep the same order and record size. Numbers go out low
 * byte first.
 */
#include "synth/spr_writer.hpp"

#include "synth/file_out.hpp"

#include <fstream>
#include <stdexcept>

namespace korvalen::synth {
namespace {

void put_u16(Bytes& bytes, int value) {
    if (value < 0 || value > 0xFFFF) {
        throw std::invalid_argument("SPR field does not fit in 16 bits");
    }
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& bytes, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void put_record(Bytes& bytes, const SprImage& image) {
    // A record stores width and height but no pixel count, so a mismatch would leave its header
    // describing more or fewer bytes than follow.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw std::invalid_argument("SPR image pixels do not match its size");
    }
    put_u16(bytes, image.width);
    put_u16(bytes, image.height);
    put_u16(bytes, image.anchor_x);
    put_u16(bytes, image.anchor_y);
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
}

} // namespace

Bytes write_spr(std::span<const SprImage> images) {
    Bytes bytes;
    put_u16(bytes, 0);
    // An empty span yields a bank of four zero bytes.
    put_u16(bytes, static_cast<int>(images.size()));
    // Table entries count from offset 4, so image 0 sits at 4 * count.
    std::size_t offset = 4 * images.size();
    for (const SprImage& image : images) {
        put_u32(bytes, offset);
        // A record is 8 bytes of fields plus its pixels: for images of 15, 14 and 16 pixels the
        // offsets are 12, 35 and 57.
        offset += 8 + image.pixels.size();
    }
    for (const SprImage& image : images) {
        put_record(bytes, image);
    }
    return bytes;
}

void save_spr(const std::filesystem::path& path, std::span<const SprImage> images) {
    const Bytes bytes = write_spr(images);
    save_bytes(path, bytes);
}

SprImage counting_image(int width, int height, std::uint8_t first) {
    SprImage image{width, height, 0, 0, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint8_t>(first + i);
    }
    return image;
}

std::vector<Bytes> spr_fuzz_seeds() {
    SprImage anchored = counting_image(5, 3, 1);
    anchored.anchor_x = 2;
    anchored.anchor_y = 3;
    const std::vector<SprImage> one{counting_image(1, 1)};
    const std::vector<SprImage> three{anchored, counting_image(2, 7, 100), counting_image(16, 1)};
    Bytes truncated = write_spr(three);
    // Drops the last pixel of the 16x1 image while its record still promises 16.
    truncated.pop_back();
    return {write_spr(one), write_spr(three), truncated};
}

} // namespace korvalen::synth
