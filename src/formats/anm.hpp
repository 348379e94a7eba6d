#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr int anm_width = 320;
inline constexpr int anm_height = 200;
inline constexpr std::size_t anm_frame_size = 64000;
inline constexpr std::size_t max_anm_frames = 1000;
inline constexpr std::size_t anm_header_size = 774;
inline constexpr std::size_t vga_header_size = 772;
inline constexpr std::size_t anm_delta_entries = 200;

// A full-screen animation or picture, decoded once at load time.
struct AnmAnimation {
    // 0xRRGGBBAA per palette index; index 0 is always opaque black.
    std::array<std::uint32_t, 256> palette{};
    // Complete 320x200 index images in file order, each independent of the others.
    std::vector<std::vector<std::uint8_t>> frames;
};

// Throws std::runtime_error with the reader's message on any malformed image.
AnmAnimation decode_anm(std::span<const std::uint8_t> bytes);
// A "VGA1" picture: decoded as the one-frame animation with the same palette and block.
AnmAnimation decode_vga(std::span<const std::uint8_t> bytes);

AnmAnimation load_anm(const std::filesystem::path& path);
AnmAnimation load_vga(const std::filesystem::path& path);

} // namespace korvalen
