/*
 * Encodes pixels as a PNG without compressing them. encode_png turns the pixels into scanlines,
 * wraps those in a zlib stream of stored blocks and appends the result as a chunk with its own
 * CRC, while the stream itself ends with an Adler-32 of the scanlines. write_png puts the encoded
 * bytes into a file.
 */
#include "render/png_writer.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr std::size_t max_stored_block = 65'535;

// Each entry is one byte run bit by bit through the reflected CRC-32 polynomial: 128 shifts down
// to 1 in seven rounds and the eighth leaves 0xEDB88320.
std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// High byte first, as PNG and the zlib checksum need it; this also lays a 0xRRGGBBAA pixel down as
// R, G, B, A.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::span<const std::uint8_t> data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so its range starts after the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(std::span(out).subspan(start)));
}

// Filter byte 0 before every row, then the row's RGBA bytes.
std::vector<std::uint8_t> raw_scanlines(int width, int height,
                                        std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            put_u32(raw, pixels[static_cast<std::size_t>(y) * width + x]);
        }
    }
    return raw;
}

// A zlib stream made of stored deflate blocks.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    // The loop runs at least once, so empty input still gives one final block. 100000 bytes give
    // blocks of 65535 and 34465; the second writes its length 0x86A1 low byte first as A1 86, then
    // inverted as 5E 79.
    do {
        const std::size_t n = std::min(max_stored_block, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    put_u32(z, adler32(raw));
    return z;
}

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t v : bytes) {
        // Reducing at every byte keeps both sums far below 32 bits. The bytes 1, 2 end with a = 4
        // and b = 6, so the result is 0x00060004.
        a = (a + v) % 65'521u;
        b = (b + a) % 65'521u;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint32_t> pixels) {
    // The sign is tested first, since a negative side would become a huge size_t in the product.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("PNG pixel count does not match its size");
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(raw_scanlines(width, height, pixels)));
    put_chunk(png, "IEND", {});
    return png;
}

void write_png(const std::filesystem::path& path, int width, int height,
               std::span<const std::uint32_t> pixels) {
    // Encoding comes before opening, so a wrong pixel count throws before an existing file is
    // truncated.
    const std::vector<std::uint8_t> png = encode_png(width, height, pixels);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) {
        throw std::runtime_error("Cannot write PNG file: " + path.string());
    }
}

} // namespace korvalen
