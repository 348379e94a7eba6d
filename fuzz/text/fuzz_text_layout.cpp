// Input: ten bytes choosing the font's glyph size, the box, the flags and the reveal, then the
// text, which is drawn as UTF-8 into a box, as a code page line and as a localized line.

#include "text/cinematic_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t header_size = 10;

// Glyphs with a few transparent pixels, so that marks take a colour found further in.
std::vector<korvalen::SprImage> make_font(int width, int height) {
    std::vector<korvalen::SprImage> font(korvalen::original_font_glyph_count);
    for (std::size_t i = 0; i < font.size(); ++i) {
        korvalen::SprImage& glyph = font[i];
        glyph.width = width;
        glyph.height = height;
        glyph.pixels.resize(static_cast<std::size_t>(width * height));
        for (std::size_t p = 0; p < glyph.pixels.size(); ++p) {
            glyph.pixels[p] = static_cast<std::uint8_t>((p + i) % 3 == 0 ? 0 : 1 + i);
        }
    }
    return font;
}

bool blank(std::span<const std::uint8_t> canvas) {
    return std::all_of(canvas.begin(), canvas.end(), [](std::uint8_t v) { return v == 0; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    if (size < header_size) {
        return 0;
    }
    const std::vector<SprImage> font = make_font(1 + data[0] % 8, 1 + data[1] % 12);
    TextBox box;
    box.left = data[2] * 2 - 40;
    box.top = data[3] - 20;
    box.right = box.left + data[4] * 2;
    box.bottom_limit = box.top + data[5];
    box.line_height = data[6] % 16;
    box.slash_breaks = (data[7] & 1) != 0;
    const WideLine wide =
        (data[7] & 2) != 0 ? WideLine::StartsAtLeftEdge : WideLine::StartsLeftOfScreen;
    const auto color_override = static_cast<std::uint8_t>(data[7] >> 2);
    const Reveal reveal{data[8], data[9]};
    const std::string_view text(reinterpret_cast<const char*>(data + header_size),
                                size - header_size);

    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = decode_utf8_char(text, at).length;
        if (length == 0 || length > text.size() - at) {
            __builtin_trap();
        }
        at += length;
    }

    std::vector<std::uint8_t> canvas(text_canvas_size, 0);
    if (!layout_and_draw_text(canvas, font, text, reveal, box, color_override) && !blank(canvas)) {
        __builtin_trap(); // a text that does not fit draws nothing
    }
    draw_code_page_line(canvas, font, text, box.top, reveal.count, wide);
    static int language = language_spanish;
    set_current_language_source(&language);
    draw_localized_line(canvas, font, "comm.yes", text, box.top, reveal.count, language, wide);
    return 0;
}
