// layer: pure

#include "frontend/menu_text.hpp"

#include <stdexcept>
#include <string_view>

namespace korvalen {
namespace {

// A mark's place in this string is added to 36 to get its glyph number, so the order has to follow
// the font images: '?' gives 36 and '-' gives 42.
constexpr std::string_view punctuation = "?!'.,:-"; // glyphs 36..42, after A..Z and 0..9
constexpr int letters = 26;
constexpr int digits = 10;

// The alpha byte is left at zero so that a pixel's own alpha can be or-ed in.
constexpr std::uint32_t white_rgb = 0xFFFFFF00u;

std::uint8_t upper(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

// Puts one character at the pen and moves the pen past it. Without widths every character, a space
// included, becomes an 8-unit cell that keeps its own case, because no glyph is looked up.
void place(MenuTextLayout& layout, int& pen, std::span<const int> widths, std::uint8_t base,
           Accent accent, bool ligature_tail) {
    if (widths.empty()) {
        layout.chars.push_back({pen, menu_debug_font_size, std::nullopt, base, accent});
        pen += menu_debug_font_size;
        return;
    }
    const std::optional<int> glyph = menu_glyph(base);
    // A blank only moves the pen by 9, so an accent that came with it is dropped too.
    if (!glyph) {
        pen += menu_font_blank_advance;
        return;
    }
    const int width = widths[static_cast<std::size_t>(*glyph)];
    layout.chars.push_back({pen, width, glyph, upper(base), accent});
    // The tail of a ligature sits right against its base and takes the gap after the pair.
    pen += ligature_tail ? width : width + 1;
}

} // namespace

// The byte is raised to a capital first, then counted through three ranges: 'c' gives 2, '7' gives
// 26 + 7 = 33, and ',' gives 26 + 10 + 4 = 40.
std::optional<int> menu_glyph(std::uint8_t byte) {
    const std::uint8_t c = upper(byte);
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= '0' && c <= '9') {
        return letters + (c - '0');
    }
    const std::size_t mark = punctuation.find(static_cast<char>(c));
    if (mark != std::string_view::npos) {
        return letters + digits + static_cast<int>(mark);
    }
    return std::nullopt;
}

// The bank is taken by value so that its images can be moved out instead of copied.
std::vector<SprImage> menu_font_glyphs(SprBank bank) {
    if (bank.images.size() != menu_font_bank_images) {
        throw std::runtime_error("Invalid CASQUE.SPR font bank");
    }
    std::vector<SprImage> glyphs;
    for (std::size_t i = menu_font_first_image; i < menu_font_bank_images; ++i) {
        SprImage& image = bank.images[i];
        // The pixel count is checked against the size because the painting code later reads y *
        // width + x without a bounds check.
        if (image.height != menu_font_height || image.width < 1 ||
            image.width > menu_font_max_width ||
            image.pixels.size() != static_cast<std::size_t>(image.width * image.height)) {
            throw std::runtime_error("Invalid original font glyph");
        }
        glyphs.push_back(std::move(image));
    }
    return glyphs;
}

std::vector<std::uint32_t> menu_glyph_pixels(const SprImage& glyph, bool turned) {
    std::vector<std::uint32_t> pixels(glyph.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Reading from the end reverses rows and columns together, which is a half turn: in a
        // glyph of six pixels, output 0 takes input 5.
        const std::uint8_t index = glyph.pixels[turned ? pixels.size() - 1 - i : i];
        const std::uint32_t alpha = index == 0                      ? 0
                                    : index == menu_font_soft_index ? menu_font_soft_alpha
                                                                    : 0xFF;
        // A clear pixel becomes plain 0, not white with no alpha, since painting takes 0 as
        // nothing to draw.
        pixels[i] = alpha == 0 ? 0 : white_rgb | alpha;
    }
    return pixels;
}

// With widths 7 and 8, "AB" puts A at 0 and B at 8 and ends at 17, so the line's width includes
// the gap after its last glyph.
MenuTextLayout layout_menu_text(std::span<const int> glyph_widths, std::string_view text) {
    MenuTextLayout layout;
    layout.height = glyph_widths.empty() ? menu_debug_font_size : menu_font_height;
    int pen = 0;
    for (std::size_t position = 0; position < text.size();) {
        const DecodedChar c = decode_utf8_char(text, position);
        // Only the decoded length moves the loop on, so it has to be at least one byte.
        position += c.length;
        if (c.accent == Accent::Ligature) {
            place(layout, pen, glyph_widths, c.base, Accent::None, true);
            // The second letter follows the case of the first. With widths 7 and 6, 'o' stands at
            // 0, 'e' at 7, and the pen ends at 14.
            place(layout, pen, glyph_widths, c.base == 'o' ? 'e' : 'E', Accent::None, false);
        } else {
            place(layout, pen, glyph_widths, c.base, c.accent, false);
        }
    }
    layout.width = pen;
    return layout;
}

// Negative y lies above the character. For a width of 9 the centre is 4, so an acute takes (4, -1)
// and (5, -2).
std::vector<MarkPixel> accent_mark(Accent accent, int width, int height) {
    const int cx = width / 2;
    switch (accent) {
    case Accent::Acute:
        return {{cx, -1}, {cx + 1, -2}};
    case Accent::Grave:
        return {{cx, -1}, {cx - 1, -2}};
    case Accent::Circumflex:
        return {{cx - 1, -1}, {cx, -2}, {cx + 1, -1}};
    case Accent::Tilde:
        return {{cx - 2, -1}, {cx - 1, -2}, {cx, -1}, {cx + 1, -2}};
    case Accent::Diaeresis:
        return {{cx - 1, -2}, {cx + 1, -2}};
    case Accent::Cedilla:
        return {{cx, height}, {cx - 1, height + 1}};
    default:
        return {};
    }
}

MenuLinePicture paint_menu_line(std::span<const SprImage> glyphs, const MenuTextLayout& layout) {
    MenuLinePicture picture;
    // Marks reach from y = -2 to height + 1, so a margin of 2 on each side is just enough for
    // them.
    picture.width = layout.width + 2 * menu_line_margin;
    picture.height = layout.height + 2 * menu_line_margin;
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
    const auto put = [&](int x, int y, std::uint32_t pixel) {
        x += menu_line_margin;
        y += menu_line_margin;
        // Skipping 0 keeps a glyph's clear pixels from erasing what a neighbour has already
        // painted, such as an accent that leans over.
        if (pixel != 0 && x >= 0 && x < picture.width && y >= 0 && y < picture.height) {
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = pixel;
        }
    };
    for (const PlacedChar& c : layout.chars) {
        if (c.glyph) {
            const SprImage& glyph = glyphs[static_cast<std::size_t>(*c.glyph)];
            const std::vector<std::uint32_t> pixels =
                menu_glyph_pixels(glyph, c.accent == Accent::Inverted);
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    put(c.x + x, y, pixels[static_cast<std::size_t>(y * glyph.width + x)]);
                }
            }
        }
        for (const MarkPixel& m : accent_mark(c.accent, c.width, layout.height)) {
            put(c.x + m.x, m.y, white_rgb | 0xFFu);
        }
    }
    return picture;
}

} // namespace korvalen
