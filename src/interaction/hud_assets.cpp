/*
 * Reads the helmet's palette and pictures and rejects banks whose layout the drawing code could
 * not use. load_hud_assets reads each bank, checks it and only then moves its images into the
 * result, so a throw never hands out a partial set. The checks are separate functions that work on
 * any bank already in memory. The drawing code depends on them, since it addresses images and
 * pixels by fixed numbers.
 */
#include "interaction/hud_assets.hpp"

#include "formats/palette.hpp"

#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

struct Size {
    int width;
    int height;
};

// Sizes of CASQUE.SPR images 0..38; the icons and glyphs after them only have bounds.
constexpr std::array<Size, 39> casque_sizes{{
    {1, 150}, {320, 50}, {60, 10}, {60, 10}, {46, 29}, {46, 29}, {46, 29}, {46, 29},
    {46, 29}, {46, 29},  {46, 29}, {46, 29}, {46, 29}, {5, 5},   {3, 3},   {1, 1},
    {43, 10}, {43, 10},  {43, 10}, {31, 41}, {9, 19},  {9, 19},  {11, 21}, {11, 21},
    {11, 15}, {13, 9},   {3, 6},   {3, 6},   {3, 6},   {3, 6},   {3, 6},   {3, 6},
    {3, 6},   {3, 6},    {3, 6},   {3, 6},   {18, 38}, {7, 10},  {5, 17},
}};

constexpr int max_icon_width = 32;
constexpr int max_icon_height = 41;
constexpr int max_drop_width = 320;
constexpr int max_drop_height = 150;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// Both sides are widened before multiplying, so large dimensions cannot overflow int. Drawing
// relies on one stored index per pixel.
bool pixel_count_matches(const SprImage& image) {
    return image.pixels.size() ==
           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

} // namespace

std::array<std::uint32_t, 256> palette_colors(const Palette& palette) {
    std::array<std::uint32_t, 256> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Rgb c = palette.colors[i];
        // Red 255, green 128, blue 0 becomes 0xFF8000FF; the last byte is full opacity.
        colors[i] =
            std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
    }
    return colors;
}

void check_drop_images(const SprBank& bank) {
    // An empty bank is accepted: the helmet then simply shows no drops. A bank with some but not
    // 16 images is refused.
    if (bank.images.empty()) {
        return;
    }
    if (bank.images.size() != drop_image_count) {
        fail("Expected16 GOUTTE images");
    }
    for (const SprImage& image : bank.images) {
        if (image.width < 1 || image.width > max_drop_width || image.height < 1 ||
            image.height > max_drop_height) {
            fail("Invalid GOUTTE dimensions");
        }
        if (!pixel_count_matches(image)) {
            fail("Unsupported original HUD sprite dimensions");
        }
    }
}

void check_casque_images(const SprBank& bank) {
    // Must precede the loops, which index the images without testing the bank's size.
    if (bank.images.size() != casque::image_count) {
        fail("Expected 86 CASQUE sprites");
    }
    for (std::size_t i = 0; i < casque_sizes.size(); ++i) {
        const SprImage& image = bank.images[i];
        // Images 0..38 must match exactly because their places on the panel are fixed.
        if (image.width != casque_sizes[i].width || image.height != casque_sizes[i].height ||
            !pixel_count_matches(image)) {
            fail("Unsupported original HUD sprite dimensions");
        }
    }
    // Images 39..85 may vary within the bounds.
    for (std::size_t i = casque::first_icon; i < casque::image_count; ++i) {
        const SprImage& image = bank.images[i];
        if (image.width < 1 || image.width > max_icon_width || image.height < 1 ||
            image.height > max_icon_height || !pixel_count_matches(image)) {
            fail("Invalid HUD icon/glyph dimensions");
        }
        // From image 42 on, glyphs must also be exactly 10 high; the icons 39..41 escape this
        // test.
        if (i >= casque::first_glyph && image.height != casque::glyph_height) {
            fail("Invalid HUD font height");
        }
    }
}

HudAssets load_hud_assets(const std::filesystem::path& data_dir, int palette_number) {
    HudAssets assets;
    assets.colors =
        palette_colors(load_pal(data_dir / ("PAL" + std::to_string(palette_number) + ".PAL")));
    SprBank drops = load_spr(data_dir / "GOUTTE.SPR");
    check_drop_images(drops);
    SprBank casque = load_spr(data_dir / "CASQUE.SPR");
    check_casque_images(casque);
    assets.weapons = load_weapon_pictures(data_dir);
    // Moved only after the checks, which still read the bank.
    assets.drops = std::move(drops.images);
    assets.casque = std::move(casque.images);
    return assets;
}

} // namespace korvalen
