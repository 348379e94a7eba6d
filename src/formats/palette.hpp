#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace korvalen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 256 colours in palette-index order, 8 bits per component.
struct Palette {
    std::array<Rgb, 256> colors{};
    friend bool operator==(const Palette&, const Palette&) = default;
};

inline constexpr std::size_t palette6_size = 768;

// Expands 768 bytes of 6-bit VGA components with (v * 255 + 31) / 63.
// A byte of 64 or more throws `message`; a source of another size throws it as well.
Palette expand_palette6(std::span<const std::uint8_t> source, const std::string& message);

// Reads a 768-byte .PAL file.
Palette load_pal(const std::filesystem::path& path);

} // namespace korvalen
