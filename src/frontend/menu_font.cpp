#include "frontend/menu_font.hpp"

#include "formats/spr.hpp"
#include "platform/core.hpp"
#include "platform/debug_font.hpp"
#include "platform/surface.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

using platform::FRect;

platform::Texture glyph_strip(platform::Renderer& renderer, const std::vector<SprImage>& glyphs,
                              const std::vector<int>& offsets, int width, bool turned) {
    platform::Surface surface =
        platform::require(platform::Surface::create(width, menu_font_height));
    for (int y = 0; y < menu_font_height; ++y) {
        std::ranges::fill(surface.row(y), 0u);
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const std::vector<std::uint32_t> pixels = menu_glyph_pixels(glyphs[g], turned);
        const int w = glyphs[g].width;
        for (int y = 0; y < menu_font_height; ++y) {
            const std::span<std::uint32_t> row = surface.row(y);
            for (int x = 0; x < w; ++x) {
                row[static_cast<std::size_t>(offsets[g] + x)] =
                    pixels[static_cast<std::size_t>(y * w + x)];
            }
        }
    }
    platform::Texture texture =
        platform::require(platform::Texture::from_surface(renderer, surface));
    platform::require(texture.set_blend_mode(platform::BlendMode::Blend));
    platform::require(texture.set_scale_mode(platform::ScaleMode::Nearest));
    return texture;
}

// The debug font drawn square by square at any scale, so that the render scale (and with it
// the clip rectangle) stays as it is.
bool draw_debug_line(platform::Renderer& renderer, const MenuTextLayout& layout, float x, float y,
                     float scale) {
    std::vector<FRect> squares;
    for (const PlacedChar& c : layout.chars) {
        const platform::DebugGlyph& glyph = platform::debug_font_glyph(c.base);
        for (int row = 0; row < platform::debug_font_character_size; ++row) {
            const unsigned bits = glyph[static_cast<std::size_t>(row)];
            for (int column = 0; column < platform::debug_font_character_size; ++column) {
                if (((bits >> (7 - column)) & 1u) != 0) {
                    squares.push_back({x + static_cast<float>(c.x + column) * scale,
                                       y + static_cast<float>(row) * scale, scale, scale});
                }
            }
        }
    }
    return squares.empty() || renderer.fill_rects(squares);
}

bool draw_marks(platform::Renderer& renderer, const MenuTextLayout& layout, float x, float y,
                float scale) {
    std::vector<FRect> squares;
    for (const PlacedChar& c : layout.chars) {
        for (const MarkPixel& m : accent_mark(c.accent, c.width, layout.height)) {
            squares.push_back({x + static_cast<float>(c.x + m.x) * scale,
                               y + static_cast<float>(m.y) * scale, scale, scale});
        }
    }
    return squares.empty() || renderer.fill_rects(squares);
}

} // namespace

MenuFont MenuFont::load(platform::Renderer& renderer, const std::filesystem::path& data_folder) {
    return from_glyphs(renderer, menu_font_glyphs(load_spr(data_folder / "CASQUE.SPR")));
}

MenuFont MenuFont::from_glyphs(platform::Renderer& renderer, const std::vector<SprImage>& glyphs) {
    MenuFont font;
    int width = 0;
    for (const SprImage& glyph : glyphs) {
        font.offsets_.push_back(width);
        font.widths_.push_back(glyph.width);
        width += glyph.width;
    }
    font.upright_ = glyph_strip(renderer, glyphs, font.offsets_, width, false);
    font.turned_ = glyph_strip(renderer, glyphs, font.offsets_, width, true);
    return font;
}

bool MenuFont::draw_glyph(platform::Renderer& renderer, int glyph, bool turned,
                          const FRect& destination, platform::Color color) {
    platform::Texture& texture = turned ? turned_ : upright_;
    const auto g = static_cast<std::size_t>(glyph);
    const FRect source{static_cast<float>(offsets_[g]), 0.0f, static_cast<float>(widths_[g]),
                       static_cast<float>(menu_font_height)};
    return texture.set_color_mod(color.r, color.g, color.b) && texture.set_alpha_mod(color.a) &&
           renderer.draw_texture(texture, source, destination);
}

bool draw_menu_text(platform::Renderer& renderer, MenuFont* font, const MenuTextLayout& layout,
                    float x, float y, float scale, platform::Color color) {
    if (!renderer.set_draw_color(color)) {
        return false;
    }
    if (font == nullptr) {
        return draw_debug_line(renderer, layout, x, y, scale) &&
               draw_marks(renderer, layout, x, y, scale);
    }
    for (const PlacedChar& c : layout.chars) {
        if (!c.glyph) {
            continue;
        }
        const FRect destination{x + static_cast<float>(c.x) * scale, y,
                                static_cast<float>(c.width) * scale,
                                static_cast<float>(menu_font_height) * scale};
        if (!font->draw_glyph(renderer, *c.glyph, c.accent == Accent::Inverted, destination,
                              color)) {
            return false;
        }
    }
    return draw_marks(renderer, layout, x, y, scale);
}

} // namespace korvalen
