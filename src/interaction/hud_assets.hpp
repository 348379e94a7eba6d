#pragma once

// layer: pure

#include "formats/spr.hpp"
#include "interaction/weapon_pictures.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen {

// The helmet's pictures for one level: its palette as 0xRRGGBBAA colours, the 86 panel images
// of CASQUE.SPR, the 16 visor drops of GOUTTE.SPR and the six weapons' pictures. Every image
// stays indexed; a drawn pixel is looked up in `colors`, index 0 being transparent unless the
// picture is drawn opaque.
struct HudAssets {
    std::array<std::uint32_t, 256> colors{};
    std::vector<SprImage> casque;
    std::vector<SprImage> drops;
    WeaponPictures weapons;
};

// Roles of the CASQUE.SPR images.
namespace casque {
inline constexpr std::size_t visor_column = 0;
inline constexpr std::size_t panel = 1;
inline constexpr std::size_t oxygen_frame = 2;
inline constexpr std::size_t health_frame = 3;
inline constexpr std::size_t radar_off = 4;
inline constexpr std::size_t radar_sweep = 5; // 5..12, one per phase
inline constexpr std::size_t radar_blip = 13; // 13..15, bright to faint
inline constexpr std::size_t gauge_cover = 18;
inline constexpr std::size_t radar_surround = 19;
inline constexpr std::size_t first_digit = 26; // 26..35
inline constexpr std::size_t bottle = 36;
inline constexpr std::size_t card = 37;
inline constexpr std::size_t injector = 38;
inline constexpr std::size_t first_icon = 39;
inline constexpr std::size_t battery = 40;
inline constexpr std::size_t battery_in_use = 41;
inline constexpr std::size_t first_glyph = 42; // 42..85, the helmet font
inline constexpr std::size_t image_count = 86;
inline constexpr int glyph_height = 10;
} // namespace casque

inline constexpr std::size_t drop_image_count = 16;

// Loads PAL<n>.PAL, GOUTTE.SPR, CASQUE.SPR and ARME0..5.SPR from the data folder and checks
// every picture's count and size, throwing std::runtime_error with the message of the first
// fault; the readers' own errors pass through.
HudAssets load_hud_assets(const std::filesystem::path& data_dir, int palette_number);

// The checks of load_hud_assets on banks already read.
void check_drop_images(const SprBank& bank);
void check_casque_images(const SprBank& bank);

// 0xRRGGBBAA, opaque.
std::array<std::uint32_t, 256> palette_colors(const Palette& palette);

} // namespace korvalen
