/*
 * Sets helmet messages on the canvas. draw_text_block translates the English text first, then
 * decodes it one UTF-8 character at a time and moves a pen, handing printable characters to
 * draw_char, which finds the glyph, draws it with its accent and reports how far to advance.
 * Accents are not part of the font: they are one or two extra pixels placed around the base
 * letter. Blocks stack by passing the returned row to the next call.
 */
#include "interaction/hud_text.hpp"

#include "interaction/hud_canvas.hpp"
#include "text/localization.hpp"

namespace korvalen {
namespace {

// Head and tail must match the English countdown message byte for byte, CR LF included, or the
// text goes through the ordinary lookup instead.
constexpr std::string_view countdown_head = "ATTENTION:\r\n";
constexpr std::string_view countdown_tail = " UNTIL EXPLOSION!";

constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;

struct Pen {
    int x = text_left;
    int row = 0;
};

// The colour of an accent mark: the glyph's first opaque pixel.
std::uint32_t mark_color(const HudColors& colors, const SprImage& glyph) {
    for (const std::uint8_t index : glyph.pixels) {
        if (index != 0) {
            return colors[index];
        }
    }
    return colors[0];
}

// Marks are placed from the middle column, outside the glyph's own rows: above it at row - 1 and
// row - 2, or below it for a cedilla. On row 0 the upper marks fall off the canvas and
// put_hud_pixel drops them.
void draw_mark(std::span<std::uint32_t> canvas, const HudColors& colors, const SprImage& glyph,
               Accent accent, int x, int row) {
    const std::uint32_t color = mark_color(colors, glyph);
    const int cx = x + glyph.width / 2;
    switch (accent) {
    case Accent::Acute:
        put_hud_pixel(canvas, cx + 1, row - 1, color);
        break;
    case Accent::Grave:
        put_hud_pixel(canvas, cx - 1, row - 1, color);
        break;
    // Both are reduced to two pixels rising to the right, which keeps them apart from the level
    // pair of the diaeresis.
    case Accent::Circumflex:
    case Accent::Tilde:
        put_hud_pixel(canvas, cx - 1, row - 1, color);
        put_hud_pixel(canvas, cx + 1, row - 2, color);
        break;
    case Accent::Diaeresis:
        put_hud_pixel(canvas, cx - 1, row - 1, color);
        put_hud_pixel(canvas, cx + 1, row - 1, color);
        break;
    case Accent::Cedilla:
        put_hud_pixel(canvas, cx, row + glyph.height, color);
        put_hud_pixel(canvas, cx - 1, row + glyph.height + 1, color);
        break;
    case Accent::None:
    case Accent::Ligature:
    case Accent::Inverted:
        break;
    }
}

// Draws one character at the pen and returns its advance.
int draw_char(std::span<std::uint32_t> canvas, const HudAssets& assets, DecodedChar c,
              const Pen& pen) {
    // A character without a glyph leaves a gap as wide as a space, so the rest of the line still
    // follows.
    const std::optional<std::size_t> image = hud_glyph_image(c.base);
    if (!image) {
        return text_space_advance;
    }
    const SprImage& glyph = assets.casque[*image];
    if (c.accent == Accent::Inverted) {
        draw_hud_image_turned(canvas, assets.colors, glyph, pen.x, pen.row);
    } else {
        draw_hud_image(canvas, assets.colors, glyph, pen.x, pen.row);
        draw_mark(canvas, assets.colors, glyph, c.accent, pen.x, pen.row);
    }
    int advance = glyph.width + 1;
    // The E joins the first letter without a gap, and the single blank column comes after the
    // pair: widths 8 and 8 advance the pen by 17.
    if (c.accent == Accent::Ligature) {
        const SprImage& second = assets.casque[*hud_glyph_image('E')];
        draw_hud_image(canvas, assets.colors, second, pen.x + glyph.width, pen.row);
        advance += second.width;
    }
    return advance;
}

} // namespace

// Offsets from first_glyph run through 26 letters, 10 digits and then the marks in the order of
// the string: 'c' gives 2, '7' gives 33 and ':' gives 36 + 5 = 41. Byte 0xFF takes the last image
// of the bank.
std::optional<std::size_t> hud_glyph_image(std::uint8_t byte) {
    constexpr std::string_view marks = "?!'.,:-";
    if (byte >= 'a' && byte <= 'z') {
        byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    }
    if (byte >= 'A' && byte <= 'Z') {
        return casque::first_glyph + (byte - 'A');
    }
    if (byte >= '0' && byte <= '9') {
        return casque::first_glyph + 26 + (byte - '0');
    }
    if (const std::size_t at = marks.find(static_cast<char>(byte)); at != std::string_view::npos) {
        return casque::first_glyph + 36 + at;
    }
    if (byte == 0xFF) {
        return casque::image_count - 1;
    }
    return std::nullopt;
}

std::string localize_hud_text(std::string_view english, int language) {
    if (language != language_spanish && language != language_french) {
        return std::string(english);
    }
    // The strict comparison requires at least one character between head and tail, and keeps the
    // length passed to substr from wrapping below zero. With 12 and 17 bytes around it, a 34-byte
    // message yields a 5-byte time.
    if (english.size() > countdown_head.size() + countdown_tail.size() &&
        english.starts_with(countdown_head) && english.ends_with(countdown_tail)) {
        const std::string time(english.substr(
            countdown_head.size(), english.size() - countdown_head.size() - countdown_tail.size()));
        return language == language_spanish ? "ATENCIÓN:\r\n¡EXPLOSIÓN EN " + time + "!"
                                            : "ATTENTION :\r\nEXPLOSION DANS " + time + " !";
    }
    return localize_english_text(english, language);
}

int draw_text_block(const HudAssets& assets, std::span<std::uint32_t> canvas, std::string_view text,
                    int row, int language) {
    // draw_char indexes the glyph bank and the canvas routines write without testing sizes, so
    // both are settled here.
    if (canvas.size() != hud_pixels || assets.casque.size() != casque::image_count) {
        return row;
    }
    const std::string localized = localize_hud_text(text, language);
    Pen pen{text_left, row};
    for (std::size_t at = 0; at < localized.size();) {
        const DecodedChar c = decode_utf8_char(localized, at);
        at += c.length;
        if (c.base == line_feed && c.accent == Accent::None) {
            continue;
        }
        // Wrapping is by character, not by word, and is decided only when another character
        // follows, so a line that just fills up adds no empty one. A CR met beyond the right edge
        // still moves down only once.
        if (c.base == carriage_return || pen.x > text_right) {
            pen = {text_left, pen.row + text_line_height};
            if (c.base == carriage_return) {
                continue;
            }
        }
        if (pen.row > text_last_row) {
            break;
        }
        if (c.base == ' ') {
            pen.x += text_space_advance;
        } else {
            pen.x += draw_char(canvas, assets, c, pen);
        }
    }
    // From row 8, a text of two lines ends with the pen at 19 and returns 33.
    return pen.row + text_block_gap;
}

} // namespace korvalen
