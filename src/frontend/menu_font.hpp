#pragma once

#include "frontend/menu_text.hpp"
#include "platform/geometry.hpp"
#include "platform/renderer.hpp"
#include "platform/texture.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The helmet font. Each line of text becomes one white texture, made on first use and tinted by
// colour modulation when drawn: a menu frame then costs a few copies, not one per glyph.
class MenuFont {
public:
    // Reads CASQUE.SPR from the data folder; throws with the reason when the bank is unreadable
    // or wrong, or when the renderer cannot make the font's textures.
    static MenuFont load(platform::Renderer& renderer, const std::filesystem::path& data_folder);
    static MenuFont from_glyphs(platform::Renderer& renderer, std::vector<SprImage> glyphs);

    std::span<const int> widths() const { return widths_; }

    // The line's pen origin at (x, y), `scale` logical units a font pixel.
    bool draw_line(platform::Renderer& renderer, std::string_view text, float x, float y,
                   float scale, platform::Color color);

private:
    platform::Texture* line_texture(platform::Renderer& renderer, std::string_view text);

    std::vector<SprImage> glyphs_;
    std::vector<int> widths_;
    std::map<std::string, platform::Texture, std::less<>> lines_;
};

// Draws a line of text from its top-left corner (x, y) at `scale` logical units a font pixel,
// with the helmet font, or with the debug font when `font` is null.
bool draw_menu_text(platform::Renderer& renderer, MenuFont* font, std::string_view text, float x,
                    float y, float scale, platform::Color color);

} // namespace korvalen
