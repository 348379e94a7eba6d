/*
 * Picks what each wall column is drawn with and animates the wall screens. A ray hit goes through
 * wall_material, which takes the preview texture or looks one up by wall type, maps the hit
 * position to a texel column and adds a flat colour as fallback. The animation overwrites texels
 * inside the set itself, so materials chosen afterwards show it without further state. Textures
 * are returned as pointers into the set's vector, so they last only while that vector is left in
 * place.
 */
#include "render/wall_materials.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr std::array<std::uint8_t, 32> bar_pattern{0,  1,  2,  4, 8, 16, 32, 64,  32, 16, 8,
                                                   4,  2,  1,  0, 1, 3,  7,  15,  31, 63, 127,
                                                   63, 31, 15, 7, 3, 1,  0,  127, 0,  127};

constexpr std::size_t bar_display = 11;
constexpr std::size_t twin_screens = 12;
constexpr std::size_t big_screen = 13;
constexpr std::size_t bar_off = 18;
constexpr std::size_t bar_on = 19;

std::uint16_t wall_class(std::uint16_t type) {
    return type & 0xF000u;
}

bool size_matches(const Texture& texture) {
    return texture.width > 0 && texture.height > 0 &&
           texture.texels.size() ==
               static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
}

// Checks everything before the first write, so a throw leaves this texture untouched. An overlay
// may end flush with the texture's edge.
void paste(Texture& texture, const Texture& overlay, int x, int y) {
    if (!size_matches(texture) || !size_matches(overlay) || x < 0 || y < 0 ||
        x + overlay.width > texture.width || y + overlay.height > texture.height) {
        throw std::runtime_error("Wall animation overlay outside texture");
    }
    for (int r = 0; r < overlay.height; ++r) {
        const auto from = overlay.texels.begin() + static_cast<std::ptrdiff_t>(r) * overlay.width;
        std::copy(from, from + overlay.width,
                  texture.texels.begin() + static_cast<std::ptrdiff_t>(y + r) * texture.width + x);
    }
}

// Null makes wall_material leave the wall flat. The low byte of the type is the index, so a type
// ending in 0x05 picks entry 5.
const Texture* texture_for_type(const WallMaterialSet& set, std::uint16_t type) {
    if (set.textures.empty() || (type >= door_wall_type_first && type <= door_wall_type_last) ||
        type > 0x3FFF) {
        return nullptr;
    }
    const std::size_t index = type & 0xFFu;
    if (index >= set.textures.size() || !size_matches(set.textures[index])) {
        return nullptr;
    }
    return &set.textures[index];
}

// Scales u to texels and drops the fraction. With width 64, class 0x2000 and u_scale 1, m is 32: u
// = 0.5 gives column 16, and u = 1.0 gives 32, which is held to 31.
int texture_column(const Texture& texture, std::uint16_t type, double u, double u_scale) {
    const int n = texture.width;
    int m = n;
    if (wall_class(type) == 0x2000) {
        m = n > 3 ? n / 2 : 1; // only the left half of these textures is used
    }
    const double scaled = m * u_scale;
    const double position = scaled * u;
    // The negated comparison also sends zero and negative positions to column 0; NaN and infinity
    // must be caught before the cast to int.
    if (!std::isfinite(position) || !(position > 0.0)) {
        return 0;
    }
    const double cap = std::ceil(scaled);
    const double last = cap >= 2.0 ? cap - 1.0 : 0.0;
    // The texture's own width bounds it too, whatever the repeat factor.
    return static_cast<int>(std::min({std::trunc(position), last, static_cast<double>(n - 1)}));
}

} // namespace

Rgb wall_class_color(std::uint16_t type) {
    switch (wall_class(type)) {
    case 0x2000:
        return {255, 220, 60};
    case 0x3000:
        return {255, 100, 190};
    default:
        return {170, 170, 170};
    }
}

// Ticks 0 to 31 read bar 0 from bit 0, ticks 32 to 63 read it from bit 6, so the second half of
// the 64-tick cycle is mirrored. A bar outside 0 to 6 could make the shift count negative.
bool wall_bar_lit(std::uint16_t tick, int bar) {
    const unsigned pattern = bar_pattern[tick % 32u];
    const int bit = (tick & 32u) == 0 ? bar : 6 - bar;
    return ((pattern >> bit) & 1u) != 0;
}

void apply_wall_animation(WallMaterialSet& set, std::uint16_t tick) {
    if (set.textures.size() <= big_screen || set.overlays.size() != wall_overlay_count) {
        throw std::runtime_error("Wall animation requires DALLE1 and ADALLE");
    }
    const auto& overlays = set.overlays;
    // The indices stay within separate ranges of the overlays. Tick 40 pastes 4 and 16 here, and 1
    // on the big screen, which changes every 32 ticks.
    paste(set.textures[twin_screens], overlays[4 + tick % 8u], 10, 25);
    paste(set.textures[twin_screens], overlays[12 + tick % 6u], 36, 25);
    paste(set.textures[big_screen], overlays[(tick / 32u) % 4u], 11, 17);
    for (int k = 0; k < 7; ++k) {
        paste(set.textures[bar_display], overlays[wall_bar_lit(tick, k) ? bar_on : bar_off], 12,
              14 + 7 * k);
    }
}

WallMaterial wall_material(const WallMaterialSet& set, const Texture* preview, const WallHit& hit) {
    WallMaterial material;
    material.texture = preview != nullptr ? preview : texture_for_type(set, hit.type);
    if (material.texture != nullptr) {
        material.column = texture_column(*material.texture, hit.type, hit.u, hit.u_scale);
    }
    // Set even with a texture, because draw_column falls back to it when the texels don't match
    // the texture's size.
    material.flat_color = wall_class_color(hit.type);
    return material;
}

const Texture* preview_texture(const WallMaterialSet& set) {
    if (set.textures.empty() || !set.preview_enabled || set.preview_index >= set.textures.size()) {
        return nullptr;
    }
    return &set.textures[set.preview_index];
}

const WallMaterialSet* wall_materials_or_none(const WallMaterialSet& set) {
    return set.textures.empty() ? nullptr : &set;
}

} // namespace korvalen
