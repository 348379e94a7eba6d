#pragma once

#include "formats/file_bytes.hpp"
#include "formats/spr.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen::synth {

// An .SPR bank holding the images in order; bytes 0-1 are written as 0.
// Sizes and anchors must fit in 16 bits and pixels must hold width * height bytes.
Bytes write_spr(std::span<const SprImage> images);
void save_spr(const std::filesystem::path& path, std::span<const SprImage> images);

// A width x height image whose index at (x, y) is (first + x + y * width) mod 256.
SprImage counting_image(int width, int height, std::uint8_t first = 0);

std::vector<Bytes> spr_fuzz_seeds();

} // namespace korvalen::synth
