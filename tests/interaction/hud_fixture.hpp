#pragma once

// Hand-made helmet pictures where every image is one solid palette index and every colour
// tells its index, so a test reads off the canvas which picture covers a pixel.

#include "interaction/hud_assets.hpp"
#include "interaction/hud_canvas.hpp"
#include "support/installation.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvalen::hud_test {

// A dim view behind the helmet or an interface, so that what they draw over it stands out.
inline std::vector<std::uint32_t> view_backdrop() {
    std::vector<std::uint32_t> canvas(hud_pixels);
    for (int y = 0; y < hud_height; ++y) {
        for (int x = 0; x < hud_width; ++x) {
            const auto shade = static_cast<std::uint32_t>(40 + (x + y) % 64 / 4);
            canvas[static_cast<std::size_t>(y * hud_width + x)] =
                shade << 24 | shade << 16 | (shade + 30) << 8 | 0xFFu;
        }
    }
    return canvas;
}

// A value no palette colour has (palette colours are opaque).
inline constexpr std::uint32_t background = 0x12345600;

inline constexpr std::uint32_t color_of(std::uint8_t index) {
    return std::uint32_t{index} << 8 | 0xFFu;
}

// Images are solid: CASQUE image i in index i + 1, drop i in 100 + i, weapon w image j in
// 120 + 4 w + j.
inline std::uint8_t casque_index(std::size_t image) {
    return static_cast<std::uint8_t>(image + 1);
}
inline std::uint8_t drop_index(std::size_t image) {
    return static_cast<std::uint8_t>(100 + image);
}
inline std::uint8_t weapon_index(int weapon, std::size_t image) {
    return static_cast<std::uint8_t>(120 + 4 * weapon + static_cast<int>(image));
}

inline SprImage solid(int width, int height, std::uint8_t index, int anchor_x = 0,
                      int anchor_y = 0) {
    return {width, height, anchor_x, anchor_y,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index)};
}

inline HudAssets fixture_assets() {
    constexpr std::array<std::pair<int, int>, 39> sizes{{
        {1, 150}, {320, 50}, {60, 10}, {60, 10}, {46, 29}, {46, 29}, {46, 29}, {46, 29},
        {46, 29}, {46, 29},  {46, 29}, {46, 29}, {46, 29}, {5, 5},   {3, 3},   {1, 1},
        {43, 10}, {43, 10},  {43, 10}, {31, 41}, {9, 19},  {9, 19},  {11, 21}, {11, 21},
        {11, 15}, {13, 9},   {3, 6},   {3, 6},   {3, 6},   {3, 6},   {3, 6},   {3, 6},
        {3, 6},   {3, 6},    {3, 6},   {3, 6},   {18, 38}, {7, 10},  {5, 17},
    }};
    constexpr std::array<std::array<std::pair<int, int>, 4>, 6> weapon_sizes{{
        {{{57, 30}, {25, 28}, {14, 11}, {21, 21}}},
        {{{57, 30}, {33, 37}, {13, 12}, {21, 21}}},
        {{{57, 30}, {26, 34}, {13, 13}, {27, 27}}},
        {{{57, 30}, {27, 50}, {14, 21}, {21, 21}}},
        {{{57, 30}, {46, 33}, {28, 18}, {37, 37}}},
        {{{57, 30}, {25, 47}, {15, 25}, {25, 24}}},
    }};
    HudAssets assets;
    for (std::size_t i = 0; i < assets.colors.size(); ++i) {
        assets.colors[i] = color_of(static_cast<std::uint8_t>(i));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int anchor =
            i >= casque::radar_blip && i < casque::radar_blip + 3 ? sizes[i].first / 2 : 0;
        assets.casque.push_back(
            solid(sizes[i].first, sizes[i].second, casque_index(i), anchor, anchor));
    }
    // Icons 16 x 16, glyphs 5 x 10.
    for (std::size_t i = casque::first_icon; i < casque::image_count; ++i) {
        const bool glyph = i >= casque::first_glyph;
        assets.casque.push_back(solid(glyph ? 5 : 16, glyph ? 10 : 16, casque_index(i)));
    }
    for (std::size_t i = 0; i < drop_image_count; ++i) {
        assets.drops.push_back(solid(4, 6, drop_index(i)));
    }
    for (int w = 0; w < 6; ++w) {
        for (std::size_t j = 0; j < 4; ++j) {
            const auto size = weapon_sizes[static_cast<std::size_t>(w)][j];
            assets.weapons.banks[static_cast<std::size_t>(w)].images.push_back(
                solid(size.first, size.second, weapon_index(w, j)));
        }
    }
    return assets;
}

inline std::vector<std::uint32_t> blank_canvas() {
    return std::vector<std::uint32_t>(hud_pixels, background);
}

inline std::uint32_t at(std::span<const std::uint32_t> canvas, int x, int y) {
    return canvas[static_cast<std::size_t>(y) * hud_width + static_cast<std::size_t>(x)];
}

// Pixels of the colour inside a rectangle.
inline int count_in(std::span<const std::uint32_t> canvas, std::uint32_t color, int x0, int y0,
                    int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += at(canvas, x, y) == color ? 1 : 0;
        }
    }
    return n;
}

// The level palette number of the generated installation's first palette file.
inline int kit_palette_number(const std::filesystem::path& data_dir) {
    for (int n = 0; n < 100; ++n) {
        if (std::filesystem::exists(data_dir / ("PAL" + std::to_string(n) + ".PAL"))) {
            return n;
        }
    }
    throw std::runtime_error("no level palette in the generated installation");
}

inline std::filesystem::path kit_data() {
    return testing_support::shared_installation() / "DATA";
}

} // namespace korvalen::hud_test
