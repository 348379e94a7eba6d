/*
 * Turns character codes into sprite images using the 5 x 7 font. One function fixes the order of
 * the cinematic codes, another draws a single glyph, and the remaining two build on that one, to
 * soften its diagonals or to make a bank. A glyph is found by its position, so the order of the
 * codes has to agree with whatever reads the bank.
 */
#include "synth/content_glyphs.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_font.hpp"

#include <algorithm>

namespace korvalen::synth {
namespace {

// A letter the font lacks, drawn as its plain `base` with a mark of two or three pixels on top.
struct Accented {
    std::uint8_t code;
    char base;
    int mark; // 0 grave, 1 acute, 2 circumflex
};

// This order is also the order of the last cinematic codes, so moving an entry moves its image in
// the bank. Drawing looks entries up by code and does not depend on it.
constexpr Accented accented[] = {{0x85, 'a', 0}, {0x82, 'e', 1}, {0x8A, 'e', 0}, {0x88, 'e', 2},
                                 {0x93, 'o', 2}, {0x96, 'u', 2}, {0x97, 'u', 0}};

} // namespace

// Digits take positions 0 to 9, capitals 10 to 35, small letters 36 to 61, punctuation 62 to 68
// and accented letters 69 to 75. With the accents last, the first 69 codes also serve as the order
// without them.
std::vector<std::uint8_t> cinematic_glyph_codes() {
    std::vector<std::uint8_t> codes;
    for (char c = '0'; c <= '9'; ++c) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (const char c : std::string_view(":-?!',.")) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (const Accented& a : accented) {
        codes.push_back(a.code);
    }
    return codes;
}

SprImage glyph_image(std::uint8_t code, int height, int top, std::uint8_t color) {
    // A code outside the table is drawn as itself, without a mark.
    char base = static_cast<char>(code);
    int mark = -1;
    for (const Accented& a : accented) {
        if (a.code == code) {
            base = a.base;
            mark = a.mark;
        }
    }
    // The width comes from the base letter alone, while acute and circumflex marks reach column 3,
    // so their letters need at least four columns.
    const int width = std::max(glyph5x7_width(base), 1);
    Canvas c(width, height);
    c.text(0, top, std::string_view(&base, 1), color);
    // The marks use rows `top` and `top` + 1, the first two of the letter's own seven, so the base
    // letters have to leave these free.
    if (mark == 0) {
        c.set(1, top, color);
        c.set(2, top + 1, color);
    } else if (mark == 1) {
        c.set(3, top, color);
        c.set(2, top + 1, color);
    } else if (mark == 2) {
        c.set(2, top, color);
        c.set(1, top + 1, color);
        c.set(3, top + 1, color);
    }
    return c.image();
}

SprImage soft_glyph_image(std::uint8_t code, int height, int top, std::uint8_t color,
                          std::uint8_t edge) {
    SprImage image = glyph_image(code, height, top, color);
    // The tests read this untouched copy; reading the image being changed would count new edge
    // pixels as lit and alter the blocks that follow.
    const std::vector<std::uint8_t> lit = image.pixels;
    const auto at = [&](int x, int y) -> std::size_t {
        return static_cast<std::size_t>(y * image.width + x);
    };
    const auto soften = [&](std::size_t i) {
        if (lit[i] == 0) {
            image.pixels[i] = edge;
        }
    };
    // Both loops stop one short because a block reads its right and lower neighbours. A glyph one
    // pixel wide has no blocks and stays as it is.
    for (int y = 0; y + 1 < image.height; ++y) {
        for (int x = 0; x + 1 < image.width; ++x) {
            const bool a = lit[at(x, y)] != 0;
            const bool b = lit[at(x + 1, y)] != 0;
            const bool c = lit[at(x, y + 1)] != 0;
            const bool d = lit[at(x + 1, y + 1)] != 0;
            if (a && d && !b && !c) {
                soften(at(x + 1, y));
                soften(at(x, y + 1));
            } else if (b && c && !a && !d) {
                soften(at(x, y));
                soften(at(x + 1, y + 1));
            }
        }
    }
    return image;
}

std::vector<SprImage> glyph_bank(const std::vector<std::uint8_t>& codes, int height, int top,
                                 std::uint8_t color) {
    std::vector<SprImage> images;
    for (const std::uint8_t code : codes) {
        images.push_back(glyph_image(code, height, top, color));
    }
    return images;
}

} // namespace korvalen::synth
