#include "render/wall_materials.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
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

int texture_column(const Texture& texture, std::uint16_t type, double u, double u_scale) {
    const int n = texture.width;
    int m = n;
    if (wall_class(type) == 0x2000) {
        m = n > 3 ? n / 2 : 1; // only the left half of these textures is used
    }
    const double scaled = m * u_scale;
    const double position = scaled * u;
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

std::uint16_t wall_animation_tick(double clock) {
    const double tick = std::floor(clock / wall_animation_period + 1e-9);
    if (!std::isfinite(tick)) {
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<long long>(tick));
}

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
    paste(set.textures[twin_screens], overlays[4 + tick % 8u], 10, 25);
    paste(set.textures[twin_screens], overlays[12 + tick % 6u], 36, 25);
    paste(set.textures[big_screen], overlays[(tick / 32u) % 4u], 11, 17);
    for (int k = 0; k < 7; ++k) {
        paste(set.textures[bar_display], overlays[wall_bar_lit(tick, k) ? bar_on : bar_off], 12,
              14 + 7 * k);
    }
}

void load_wall_materials(WallMaterialSet& set, const std::filesystem::path& data_folder,
                         int dalle_bank, int pal_bank, std::ostream& out, std::ostream& err) {
    set = WallMaterialSet{};
    try {
        set.textures = load_wall_bank(data_folder, dalle_bank, pal_bank);
    } catch (const std::exception& error) {
        set.textures.clear();
        err << "Wall textures unavailable: " << error.what() << ". Using flat wall colors.\n";
        return;
    }
    const Texture first = set.textures.empty() ? Texture{} : set.textures.front();
    out << "Loaded DALLE" << dalle_bank << " / PAL" << pal_bank << ": " << set.textures.size()
        << " textures, " << first.width << "x" << first.height
        << ". Original wall selection: type & 0xFF.\n"
        << "PgDn/PgUp: override with a PROVISIONAL single-texture preview.\n";
    try {
        set.overlays = load_wall_overlays(data_folder, pal_bank);
        apply_wall_animation(set, wall_animation_tick(set.clock));
    } catch (const std::exception& error) {
        set.overlays.clear();
        err << "Wall animations unavailable: " << error.what()
            << ". Keeping static DALLE materials.\n";
        return;
    }
    out << "Animated wall materials: 11, 12, 13 (ADALLE). Global tick: provisional 100 ms.\n";
}

void advance_wall_animation(WallMaterialSet& set, double elapsed_seconds) {
    if (set.overlays.empty() || !std::isfinite(elapsed_seconds) || !(elapsed_seconds > 0.0)) {
        return;
    }
    const std::uint16_t old_tick = wall_animation_tick(set.clock);
    set.clock = std::fmod(std::fmod(elapsed_seconds, wall_clock_wrap) + set.clock, wall_clock_wrap);
    const std::uint16_t new_tick = wall_animation_tick(set.clock);
    if (new_tick != old_tick) {
        apply_wall_animation(set, new_tick);
    }
}

WallMaterial wall_material(const WallMaterialSet& set, const Texture* preview, const WallHit& hit) {
    WallMaterial material;
    material.texture = preview != nullptr ? preview : texture_for_type(set, hit.type);
    if (material.texture != nullptr) {
        material.column = texture_column(*material.texture, hit.type, hit.u, hit.u_scale);
    }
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

std::string window_title(const WallMaterialSet& set) {
    if (set.textures.empty()) {
        return "In Korvalen Port | flat wall colors";
    }
    if (set.preview_enabled) {
        return "In Korvalen Port | PROVISIONAL texture " + std::to_string(set.preview_index) + "/" +
               std::to_string(set.textures.size() - 1) + " | PgDn/PgUp: select | TAB: 2D/3D";
    }
    return "In Korvalen Port | original wall materials | TAB: 2D/3D | PgDn/PgUp: preview";
}

} // namespace korvalen
