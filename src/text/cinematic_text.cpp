#include "text/cinematic_text.hpp"

#include "text/glyphs.hpp"
#include "text/localization.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace korvalen {
namespace {

// The columns a drawing may write: its box's, within the screen, so that a box reaching past
// the screen never writes into the next row.
struct Clip {
    long long left = 0;
    long long right = text_canvas_width;

    static Clip of_box(int left, int right) {
        return {std::max<long long>(left, 0), std::min<long long>(right, text_canvas_width)};
    }
};

void put_pixel(std::span<std::uint8_t> canvas, const Clip& clip, long long x, long long y,
               std::uint8_t value) {
    if (x >= clip.left && x < clip.right && y >= 0 && y < text_canvas_height) {
        canvas[static_cast<std::size_t>(y * text_canvas_width + x)] = value;
    }
}

// Copies the opaque pixels of one glyph row onto a canvas row; `step` -1 reads it backwards.
// Written without a branch per pixel: glyph pixels are too irregular to predict.
void copy_row(const std::uint8_t* source, int step, std::uint8_t* target, long long count,
              std::uint8_t color_override) {
    for (long long i = 0; i < count; ++i, source += step) {
        const std::uint8_t value = *source;
        const std::uint8_t ink = color_override != 0 ? color_override : value;
        target[i] = value != 0 ? ink : target[i];
    }
}

void draw_glyph(std::span<std::uint8_t> canvas, const Clip& clip, const SprImage& glyph,
                long long x, long long y, bool turned, std::uint8_t color_override) {
    const long long width = glyph.width;
    const long long height = glyph.height;
    const long long first_column = std::max(0LL, clip.left - x);
    const long long end_column = std::min(width, clip.right - x);
    const long long first_row = std::max(0LL, -y);
    const long long end_row = std::min(height, text_canvas_height - y);
    if (first_column >= end_column) {
        return;
    }
    for (long long row = first_row; row < end_row; ++row) {
        const std::uint8_t* source = glyph.pixels.data();
        if (turned) {
            // Half a turn: the last row first, each row read from its end.
            source += (height - row) * width - 1 - first_column;
        } else {
            source += row * width + first_column;
        }
        std::uint8_t* target =
            canvas.data() +
            static_cast<std::size_t>((y + row) * text_canvas_width + x + first_column);
        copy_row(source, turned ? -1 : 1, target, end_column - first_column, color_override);
    }
}

std::uint8_t first_opaque_pixel(const SprImage& glyph) {
    const auto found = std::find_if(glyph.pixels.begin(), glyph.pixels.end(),
                                    [](std::uint8_t value) { return value != 0; });
    return found != glyph.pixels.end() ? *found : 0;
}

// The pixels a mark adds to a glyph drawn at (x, y): above it, or below it for the cedilla.
void draw_mark(std::span<std::uint8_t> canvas, const Clip& clip, const SprImage& glyph,
               Accent accent, long long x, long long y, std::uint8_t color_override) {
    const std::uint8_t color = color_override != 0 ? color_override : first_opaque_pixel(glyph);
    const long long cx = x + glyph.width / 2;
    const auto put = [&](long long px, long long py) { put_pixel(canvas, clip, px, py, color); };
    switch (accent) {
    case Accent::Acute:
        put(cx + 1, y - 1);
        break;
    case Accent::Grave:
        put(cx - 1, y - 1);
        break;
    case Accent::Circumflex:
    case Accent::Tilde:
        put(cx - 1, y - 1);
        put(cx + 1, y - 2);
        break;
    case Accent::Diaeresis:
        put(cx - 1, y - 1);
        put(cx + 1, y - 1);
        break;
    case Accent::Cedilla:
        put(cx, y + glyph.height);
        put(cx - 1, y + glyph.height + 1);
        break;
    case Accent::None:
    case Accent::Ligature:
    case Accent::Inverted:
        break;
    }
}

// One character where the layout put it.
struct PlacedChar {
    DecodedChar c;
    long long x = 0;
    long long top = 0;
    const SprImage* glyph = nullptr;
};

void draw_placed(std::span<std::uint8_t> canvas, const FontGlyphs& glyphs, const Clip& clip,
                 const PlacedChar& placed, std::uint8_t color_override) {
    if (placed.glyph == nullptr) {
        return;
    }
    const SprImage& glyph = *placed.glyph;
    const Accent accent = placed.c.accent;
    draw_glyph(canvas, clip, glyph, placed.x, placed.top, accent == Accent::Inverted,
               color_override);
    if (accent == Accent::Ligature) {
        if (const SprImage* second = glyphs.glyph(ligature_second(placed.c.base))) {
            draw_glyph(canvas, clip, *second, placed.x + glyph.width, placed.top, false,
                       color_override);
        }
        return;
    }
    draw_mark(canvas, clip, glyph, accent, placed.x, placed.top, color_override);
}

bool breaks_line(std::uint8_t byte, bool slash_breaks) {
    return byte == '\n' || byte == '\r' || (slash_breaks && byte == '/');
}

bool ends_word(std::uint8_t byte, bool slash_breaks) {
    return byte == ' ' || breaks_line(byte, slash_breaks);
}

struct Word {
    std::size_t end = 0;
    long long width = 0;
};

Word measure_word(const FontGlyphs& glyphs, std::string_view text, std::size_t start,
                  bool slash_breaks) {
    Word word{start, 0};
    while (word.end < text.size() &&
           !ends_word(static_cast<std::uint8_t>(text[word.end]), slash_breaks)) {
        const DecodedChar c = decode_utf8_char(text, word.end);
        word.width += glyphs.width(c);
        word.end += c.length;
    }
    return word;
}

// Wraps the text into the box and hands each character to `place` in reading order, until
// `place` returns false. Returns false when a word or the last line does not fit (or `place`
// stopped it); callers lay a text out once to count and once to draw, so nothing is drawn for a
// text that does not fit.
template <typename Place>
bool lay_out(const FontGlyphs& glyphs, std::string_view text, const TextBox& box, Place&& place) {
    const long long left = box.left;
    const long long box_width = static_cast<long long>(box.right) - left;
    long long pen = left;
    long long top = box.top;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (breaks_line(byte, box.slash_breaks)) {
            pen = left;
            top += box.line_height;
            ++at;
            continue;
        }
        if (byte == ' ') {
            // Spaces at the start of a line take no room.
            if (pen > left) {
                pen += missing_glyph_advance;
            }
            ++at;
            continue;
        }
        const Word word = measure_word(glyphs, text, at, box.slash_breaks);
        if (word.width > box_width) {
            return false;
        }
        if (pen > left && pen + word.width > box.right) {
            pen = left;
            top += box.line_height;
        }
        while (at < word.end) {
            const DecodedChar c = decode_utf8_char(text, at);
            if (!place(PlacedChar{c, pen, top, glyphs.glyph(c.base)})) {
                return false;
            }
            pen += glyphs.width(c);
            at += c.length;
        }
    }
    return top + box.line_height <= box.bottom_limit;
}

// The characters shown out of `placed`: the revealed share, rounded up.
std::size_t revealed_chars(std::size_t placed, Reveal reveal) {
    const std::size_t shown = std::min(reveal.count, reveal.total);
    if (shown == reveal.total) {
        return placed;
    }
    // 128 bits: the product of a character count and a byte counter must not wrap.
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(placed) * shown;
    const Wide share = (product + reveal.total - 1) / reveal.total;
    return static_cast<std::size_t>(std::min<Wide>(share, placed));
}

} // namespace

int draw_code_page_line(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                        std::string_view bytes, int y, std::size_t reveal_limit, WideLine wide) {
    const long long width = code_page_width(font, bytes);
    long long x = (text_canvas_width - width) / 2;
    if (wide == WideLine::StartsAtLeftEdge) {
        x = std::max(0LL, x);
    }
    const int start = static_cast<int>(std::max<long long>(x, std::numeric_limits<int>::min()));
    if (canvas.size() != text_canvas_size) {
        return start;
    }
    const FontGlyphs glyphs(font);
    const Clip screen;
    const std::size_t shown = std::min(bytes.size(), reveal_limit);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (const SprImage* glyph = glyphs.glyph(byte)) {
            draw_glyph(canvas, screen, *glyph, x, y, false, 0);
        }
        x += glyphs.advance(byte);
    }
    return start;
}

bool layout_and_draw_text(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                          std::string_view text, Reveal reveal, const TextBox& box,
                          std::uint8_t color_override) {
    if (canvas.size() != text_canvas_size || reveal.total == 0) {
        return false;
    }
    const FontGlyphs glyphs(font);
    std::size_t placed = 0;
    const bool fits = lay_out(glyphs, text, box, [&placed](const PlacedChar&) {
        ++placed;
        return true;
    });
    if (!fits) {
        return false;
    }
    const std::size_t shown = revealed_chars(placed, reveal);
    const Clip clip = Clip::of_box(box.left, box.right);
    std::size_t drawn = 0;
    if (shown > 0) {
        lay_out(glyphs, text, box, [&](const PlacedChar& c) {
            draw_placed(canvas, glyphs, clip, c, color_override);
            return ++drawn < shown;
        });
    }
    return true;
}

bool draw_localized_line(std::span<std::uint8_t> canvas, std::span<const SprImage> font,
                         std::string_view key, std::string_view english, int y,
                         std::size_t reveal_count, int language, WideLine wide) {
    const std::optional<std::string_view> translated = localize_cinematic(key, language);
    if (!translated) {
        draw_code_page_line(canvas, font, english, y, reveal_count, wide);
        return true;
    }
    const long long width = decoded_text_width(font, *translated);
    const long long x = std::max(0LL, (text_canvas_width - width) / 2);
    // Saturated: a line that far down is off the screen anyway, but must not overflow.
    const int bottom = y > std::numeric_limits<int>::max() - localized_line_height
                           ? std::numeric_limits<int>::max()
                           : y + localized_line_height;
    TextBox box;
    box.left = static_cast<int>(x);
    box.top = y;
    box.bottom_limit = bottom;
    box.line_height = localized_line_height;
    return layout_and_draw_text(canvas, font, *translated, {reveal_count, english.size()}, box);
}

} // namespace korvalen
