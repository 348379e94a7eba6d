/*
 * Builds sprites from arbitrary bytes with a made-up palette and traps unless the colour and index
 * buffers of each sprite hold exactly width times height entries. A std::runtime_error is an
 * ordinary refusal.
 */
#include "formats/palette.hpp"
#include "formats/spr.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvalen::Palette palette;
    for (std::size_t i = 0; i < palette.colors.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.colors[i] = {v, static_cast<std::uint8_t>(255 - v), v};
    }
    try {
        const auto sprites = korvalen::make_sprites(std::span(data, size), palette);
        for (const korvalen::Sprite& sprite : sprites) {
            // The cast comes first so that the product is computed in std::size_t.
            const auto texels = static_cast<std::size_t>(sprite.width) * sprite.height;
            if (sprite.colors.size() != texels || sprite.indices.size() != texels) {
                __builtin_trap();
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
