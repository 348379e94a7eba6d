/*
 * Takes encoded PNG files apart again to check the writer without an image library. chunks_of
 * splits a file and checks each CRC, unstore unpacks the image data and checks its Adler-32, and
 * the main test compares the resulting rows with the pixels it started from. The two checksum
 * functions are first tested alone against known values, because the helpers rely on them.
 */
#include "render/png_writer.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// A view without a copy, so the text must outlive it. The length stops at the first zero byte.
std::span<const std::uint8_t> bytes_of(const char* text) {
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

TEST(PngWriter, ChecksumsMatchTheirKnownValues) {
    EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytes_of("")), 0u);
    EXPECT_EQ(adler32(bytes_of("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(adler32(bytes_of("")), 1u);
}

// Reads four bytes with the highest first, as PNG and the zlib trailer store them: 0, 0, 0, 200
// gives 200. Widening before the shift keeps a byte of 128 or more out of the sign bit of an int.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits the file into chunks, checking each chunk's CRC on the way.
std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    // The chunks start after the 8-byte signature. Each has 12 bytes besides its data: length,
    // type and CRC, four each.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png, at);
        Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
                {png.begin() + at + 8, png.begin() + at + 8 + length}};
        // The CRC covers the type and the data but not the length field.
        EXPECT_EQ(be32(png, at + 8 + length), crc32(std::span(png).subspan(at + 4, 4 + length)))
            << c.type;
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    return chunks;
}

// Undoes the stored deflate blocks of a zlib stream.
std::vector<std::uint8_t> unstore(const std::vector<std::uint8_t>& z, int& blocks) {
    EXPECT_EQ(z[0], 0x78);
    // zlib requires its two header bytes, read as one big-endian number, to be a multiple of 31.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    blocks = 0;
    for (;;) {
        // A stored block starts with five bytes: a header whose lowest bit marks the last block,
        // then the length and its complement, both with the low byte first.
        const std::uint8_t header = z[at];
        const std::size_t n = z[at + 1] | z[at + 2] << 8;
        EXPECT_EQ(n ^ 0xFFFFu, static_cast<std::size_t>(z[at + 3] | z[at + 4] << 8));
        raw.insert(raw.end(), z.begin() + at + 5, z.begin() + at + 5 + n);
        at += 5 + n;
        ++blocks;
        if ((header & 1) != 0) {
            break;
        }
    }
    // The trailing checksum is taken over the unpacked bytes, not over the blocks.
    EXPECT_EQ(be32(z, at), adler32(raw));
    EXPECT_EQ(at + 4, z.size());
    return raw;
}

TEST(PngWriter, StoresRowsOfRgbaBehindFilterBytes) {
    // 200 x 100 RGBA rows need two stored blocks.
    const int w = 200;
    // The rows take 100 * (1 + 800) = 80100 bytes, more than the 65535 that one stored block can
    // hold.
    const int h = 100;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Scattered values make a misplaced pixel show up. The low byte is alpha, so each pixel is
        // opaque.
        pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFFu;
    }
    const std::vector<std::uint8_t> png = encode_png(w, h, pixels);
    ASSERT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    const std::vector<Chunk> chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width and height, then 8 bits per channel, colour type 6 (RGBA), and zeros for compression,
    // filter and interlace method.
    EXPECT_EQ(chunks[0].data,
              (std::vector<std::uint8_t>{0, 0, 0, 200, 0, 0, 0, 100, 8, 6, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    int blocks = 0;
    const std::vector<std::uint8_t> raw = unstore(chunks[1].data, blocks);
    EXPECT_EQ(blocks, 2);
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(h) * (1 + 4 * w));
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * (1 + 4 * w);
        // Filter type 0 leaves the row's bytes unchanged, which is why they can be compared
        // directly with the pixels.
        ASSERT_EQ(raw[row], 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
            const std::size_t at = row + 1 + 4 * static_cast<std::size_t>(x);
            ASSERT_EQ(be32(raw, at), p) << x << "," << y;
        }
    }
}

TEST(PngWriter, RefusesPixelCountsThatDoNotMatch) {
    const std::vector<std::uint32_t> six(6);
    EXPECT_THROW(encode_png(2, 2, six), std::invalid_argument);
    // Zero pixels do match a size of 0 x 0, yet an empty picture is still refused.
    EXPECT_THROW(encode_png(0, 0, {}), std::invalid_argument);
    EXPECT_NO_THROW(encode_png(3, 2, six));
}

} // namespace
} // namespace korvalen
