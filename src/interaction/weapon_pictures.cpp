/*
 * Loads one sprite bank per weapon and accepts it only if its image count and each image's size
 * match a fixed table. The first mismatch throws, so a caller gets all the banks or none.
 */
#include "interaction/weapon_pictures.hpp"

#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

// Expected size of one image, in the units of the bank's own width and height.
struct Size {
    int width;
    int height;
};

// Icon, held weapon, muzzle flash and sight of each weapon, as the helmet draws them.
constexpr std::array<std::array<Size, 4>, 6> picture_sizes{{
    {{{57, 30}, {25, 28}, {14, 11}, {21, 21}}},
    {{{57, 30}, {33, 37}, {13, 12}, {21, 21}}},
    {{{57, 30}, {26, 34}, {13, 13}, {27, 27}}},
    {{{57, 30}, {27, 50}, {14, 21}, {21, 21}}},
    {{{57, 30}, {46, 33}, {28, 18}, {37, 37}}},
    {{{57, 30}, {25, 47}, {15, 25}, {25, 24}}},
}};

} // namespace

WeaponPictures load_weapon_pictures(const std::filesystem::path& data_dir) {
    WeaponPictures pictures;
    for (std::size_t n = 0; n < pictures.banks.size(); ++n) {
        SprBank bank = load_spr(data_dir / ("ARME" + std::to_string(n) + ".SPR"));
        // Has to come before the loop below, which uses the bank's image index to read a table row
        // of four entries.
        if (bank.images.size() != picture_sizes[n].size()) {
            throw std::runtime_error("Expected four original ARME sprites");
        }
        for (std::size_t j = 0; j < bank.images.size(); ++j) {
            const Size size = picture_sizes[n][j];
            if (bank.images[j].width != size.width || bank.images[j].height != size.height) {
                throw std::runtime_error("Unsupported original HUD sprite dimensions");
            }
        }
        pictures.banks[n] = std::move(bank);
    }
    return pictures;
}

} // namespace korvalen
