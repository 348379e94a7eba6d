#pragma once

#include "frontend/menu_text.hpp"
#include "platform/geometry.hpp"
#include "platform/renderer.hpp"
#include "platform/texture.hpp"

#include <filesystem>
#include <span>
#include <vector>

namespace korvalen {

// The helmet font's glyphs as white textures, tinted by colour modulation when drawn.
class MenuFont {
public:
    // Reads CASQUE.SPR from the data folder; throws with the reason when the bank is unreadable
    // or wrong, or a texture cannot be made.
    static MenuFont load(platform::Renderer& renderer, const std::filesystem::path& data_folder);
    static MenuFont from_glyphs(platform::Renderer& renderer, const std::vector<SprImage>& glyphs);

    std::span<const int> widths() const { return widths_; }

    // One glyph's pixels, upright or turned, into `destination` in the colour.
    bool draw_glyph(platform::Renderer& renderer, int glyph, bool turned,
                    const platform::FRect& destination, platform::Color color);

private:
    platform::Texture upright_;
    platform::Texture turned_;
    std::vector<int> widths_;
    std::vector<int> offsets_; // of each glyph in the textures, which hold them side by side
};

// Draws a placed line from its top-left corner (x, y) at `scale` logical units a font pixel,
// with the helmet font, or with the debug font when `font` is null.
bool draw_menu_text(platform::Renderer& renderer, MenuFont* font, const MenuTextLayout& layout,
                    float x, float y, float scale, platform::Color color);

} // namespace korvalen
