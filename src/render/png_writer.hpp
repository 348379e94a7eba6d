#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

// An uncompressed RGBA PNG of 0xRRGGBBAA pixels, row-major from the top-left. Deterministic:
// the same pixels always give the same bytes. Throws std::invalid_argument when the pixel count
// does not match the size.
std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint32_t> pixels);

// Writes encode_png's bytes; throws std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, int width, int height,
               std::span<const std::uint32_t> pixels);

std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

} // namespace korvalen
