#pragma once

#include "formats/spr.hpp"

#include <array>
#include <filesystem>

namespace korvalen {

// The helmet's pictures of the six weapons (ARME0..5.SPR), each four indexed images: 0 the
// panel icon, 1 the weapon held in view, 2 the muzzle flash, 3 the sight. Firing needs them.
struct WeaponPictures {
    std::array<SprBank, 6> banks;
};

inline constexpr std::size_t weapon_icon_image = 0;
inline constexpr std::size_t weapon_held_image = 1;
inline constexpr std::size_t weapon_flash_image = 2;
inline constexpr std::size_t weapon_sight_image = 3;

// Throws "Expected four original ARME sprites" for a bank of another image count and
// "Unsupported original HUD sprite dimensions" for an image of another size; the readers'
// errors pass through.
WeaponPictures load_weapon_pictures(const std::filesystem::path& data_dir);

} // namespace korvalen
