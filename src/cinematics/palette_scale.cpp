/*
 * Dims a packed palette by scaling red, green and blue separately and truncating, with the level
 * held to 0 to 100.
 */
#include "cinematics/palette_scale.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvalen {

CinematicPalette scale_palette(const CinematicPalette& palette, int percent) {
    CinematicPalette out{};
    const auto p = static_cast<std::uint32_t>(std::clamp(percent, 0, 100));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint32_t colour = 0xFFu;
        for (const int shift : {24, 16, 8}) {
            const std::uint32_t c = (palette[i] >> shift) & 0xFFu;
            // At 50 percent, 201 becomes 100.
            colour |= ((c * p / 100u) & 0xFFu) << shift;
        }
        out[i] = colour;
    }
    return out;
}

} // namespace korvalen
