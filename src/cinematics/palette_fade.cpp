/*
 * Dims a packed palette one component at a time with integer arithmetic that rounds entering and
 * leaving the 6-bit range.
 */
#include "cinematics/palette_fade.hpp"

#include <algorithm>

namespace korvalen {
namespace {

constexpr std::uint32_t opaque = 0xFFu;

// At 50 percent, 200 becomes 49, then 24, then 97.
std::uint32_t fade_component(std::uint32_t c8, std::uint32_t percent) {
    const std::uint32_t c6 = (c8 * 63 + 127) / 255;
    const std::uint32_t faded = percent * c6 / 100;
    return (faded * 255 + 31) / 63;
}

} // namespace

CinematicPalette fade_palette(const CinematicPalette& palette, int percent) {
    // Returning early matters: even at 100 percent the 6-bit round trip would turn 200 into 198.
    if (percent >= 100) {
        return palette;
    }
    const auto level = static_cast<std::uint32_t>(std::max(percent, 0));
    CinematicPalette faded;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t colour = palette[i];
        faded[i] = fade_component(colour >> 24, level) << 24 |
                   fade_component((colour >> 16) & 0xFFu, level) << 16 |
                   fade_component((colour >> 8) & 0xFFu, level) << 8 | opaque;
    }
    return faded;
}

} // namespace korvalen
