#pragma once

#include "formats/palette.hpp"
#include "formats/texture_bank.hpp"
#include "render/world_view.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace korvalen {

// What one wall column is drawn with: a texture column, or the flat colour without texture.
struct WallMaterial {
    const Texture* texture = nullptr;
    int column = 0;
    Rgb flat_color;
};

// The level's wall textures with their animated panels, and the single-texture preview.
struct WallMaterialSet {
    std::vector<Texture> textures; // empty: flat colours
    std::vector<Texture> overlays; // the twenty animation images; empty: static textures
    unsigned preview_index = 0;
    bool preview_enabled = false;
};

// The flat colour of a wall type's class.
Rgb wall_class_color(std::uint16_t type);

// Bar k (0..6, top first) of the bar display at this tick.
bool wall_bar_lit(std::uint16_t tick, int bar);
// Pastes the overlays of `tick` into textures 11, 12 and 13. Throws std::runtime_error when the
// set cannot animate or an overlay does not fit; pastes made before stay.
void apply_wall_animation(WallMaterialSet& set, std::uint16_t tick);
// `preview` (or none) replaces every wall's texture when given.
WallMaterial wall_material(const WallMaterialSet& set, const Texture* preview, const WallHit& hit);
const Texture* preview_texture(const WallMaterialSet& set);
const WallMaterialSet* wall_materials_or_none(const WallMaterialSet& set);

} // namespace korvalen
