/*
 * Draws menu text with the game's own glyphs, or with the platform's debug font when no `MenuFont`
 * was loaded. A line is laid out and painted once, then kept as a texture under its text, so
 * drawing it again costs one textured copy. Colour, opacity and scale are applied at drawing time
 * and are not part of the key. Loading throws when textures cannot be made, which lets the caller
 * go on with a null font.
 */
#include "frontend/menu_font.hpp"

#include "formats/spr.hpp"
#include "frontend/menu_model.hpp"
#include "platform/core.hpp"
#include "platform/debug_font.hpp"
#include "platform/surface.hpp"

#include <algorithm>
#include <stdexcept>

namespace korvalen {
namespace {

using platform::FRect;

platform::Texture line_picture_texture(platform::Renderer& renderer,
                                       const MenuLinePicture& picture) {
    platform::Surface surface = platform::Surface::create(picture.width, picture.height);
    if (!surface) {
        return {};
    }
    // Copied row by row, because a surface's rows may be padded while the picture's pixels are
    // packed without gaps.
    for (int y = 0; y < picture.height; ++y) {
        const auto first = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * picture.width);
        std::copy(first, first + picture.width, surface.row(y).begin());
    }
    platform::Texture texture = platform::Texture::from_surface(renderer, surface);
    if (!texture || !texture.set_blend_mode(platform::BlendMode::Blend)) {
        return {};
    }
    return texture;
}

// The debug font square by square at any scale, so that the render scale (and with it the clip
// rectangle) stays as it is.
bool draw_debug_line(platform::Renderer& renderer, const MenuTextLayout& layout, float x, float y,
                     float scale) {
    std::vector<FRect> squares;
    const auto square = [&](int column, int row) {
        // With x = 100, column 13 and scale 2, the square starts at 126 and is 2 units wide.
        squares.push_back({x + static_cast<float>(column) * scale,
                           y + static_cast<float>(row) * scale, scale, scale});
    };
    for (const PlacedChar& c : layout.chars) {
        const platform::DebugGlyph& glyph = platform::debug_font_glyph(c.base);
        for (int row = 0; row < platform::debug_font_character_size; ++row) {
            const unsigned bits = glyph[static_cast<std::size_t>(row)];
            for (int column = 0; column < platform::debug_font_character_size; ++column) {
                // The highest of the eight bits is the leftmost column: 0x81 fills columns 0 and
                // 7.
                if (((bits >> (7 - column)) & 1u) != 0) {
                    square(c.x + column, row);
                }
            }
        }
        for (const MarkPixel& m : accent_mark(c.accent, c.width, layout.height)) {
            square(c.x + m.x, m.y);
        }
    }
    // Text without any squares, such as an empty line, counts as drawn. The rest goes out in a
    // single call, in the draw colour the caller has set.
    return squares.empty() || renderer.fill_rects(squares);
}

} // namespace

MenuFont MenuFont::load(platform::Renderer& renderer, const std::filesystem::path& data_folder) {
    return from_glyphs(renderer, menu_font_glyphs(load_spr(data_folder / "CASQUE.SPR")));
}

MenuFont MenuFont::from_glyphs(platform::Renderer& renderer, std::vector<SprImage> glyphs) {
    MenuFont font;
    for (const SprImage& glyph : glyphs) {
        // The layout needs only the widths, so they are kept apart; they have to be read before
        // the glyphs are moved away below.
        font.widths_.push_back(glyph.width);
    }
    font.glyphs_ = std::move(glyphs);
    // One line made now finds a renderer that cannot make them while the debug font can still
    // stand in.
    if (font.line_texture(renderer, "") == nullptr) {
        throw std::runtime_error(platform::get_error());
    }
    return font;
}

platform::Texture* MenuFont::line_texture(platform::Renderer& renderer, std::string_view text) {
    const auto known = lines_.find(text);
    if (known != lines_.end()) {
        return &known->second;
    }
    platform::Texture texture =
        line_picture_texture(renderer, paint_menu_line(glyphs_, layout_menu_text(widths_, text)));
    // A failure is not stored, so the next draw of the same text tries again. Lines that succeed
    // are not removed here: text that keeps changing, such as a counter, would add a texture for
    // each new value.
    if (!texture) {
        return nullptr;
    }
    return &lines_.emplace(std::string(text), std::move(texture)).first->second;
}

bool MenuFont::draw_line(platform::Renderer& renderer, std::string_view text, float x, float y,
                         float scale, platform::Color color) {
    platform::Texture* texture = line_texture(renderer, text);
    if (texture == nullptr) {
        return false;
    }
    // Below one output pixel a font pixel would drop whole columns: blend them instead.
    const std::optional<platform::FRect> area = renderer.logical_presentation_rect();
    // Output pixels per font pixel. With the 640-unit menu shown 960 wide, scale 0.5 gives 0.75
    // and is blended; shown 1280 wide it gives 1.0 and stays sharp. Without a presentation area
    // the scale alone decides.
    const float pixels = scale * (area ? area->w / static_cast<float>(menu_logical_width) : 1.0f);
    const platform::ScaleMode sampling =
        pixels < 1.0f ? platform::ScaleMode::Linear : platform::ScaleMode::Nearest;
    // The picture has a margin around the text, so it is shifted back by the scaled margin to put
    // the text itself at x, y.
    const float margin = static_cast<float>(menu_line_margin) * scale;
    const FRect destination{x - margin, y - margin, static_cast<float>(texture->width()) * scale,
                            static_cast<float>(texture->height()) * scale};
    // These settings stay on the cached texture, which other draws of the same text share, so they
    // are set anew each time.
    return texture->set_scale_mode(sampling) && texture->set_color_mod(color.r, color.g, color.b) &&
           texture->set_alpha_mod(color.a) &&
           renderer.draw_texture(*texture, std::nullopt, destination);
}

bool draw_menu_text(platform::Renderer& renderer, MenuFont* font, std::string_view text, float x,
                    float y, float scale, platform::Color color) {
    // A loaded font that fails to draw reports false; the debug font stands in only for a null
    // font. It is laid out with no widths of its own, and its colour must be set first because the
    // squares are plain fills.
    if (font != nullptr) {
        return font->draw_line(renderer, text, x, y, scale, color);
    }
    return renderer.set_draw_color(color) &&
           draw_debug_line(renderer, layout_menu_text({}, text), x, y, scale);
}

} // namespace korvalen
