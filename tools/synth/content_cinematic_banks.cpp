/*
 * Builds the named sprite banks of the cinematics, some from drawing helpers declared elsewhere
 * and the rest from the simple generators here. Each generator paints a small canvas per picture
 * and collects the images in index order. The two font generators take their character order from
 * the same code list, cut to the size of the bank.
 */
#include "synth/content_canvas.hpp"
#include "synth/content_cinematics.hpp"
#include "synth/content_death.hpp"
#include "synth/content_glyphs.hpp"
#include "synth/content_opening.hpp"
#include "synth/content_palette.hpp"
#include "synth/font_writer.hpp"

#include <cctype>
#include <string>
#include <utility>

namespace korvalen::synth {
namespace {

std::vector<SprImage> frames(int count, int w, int h, std::uint8_t ramp) {
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        Canvas c(w, h);
        c.plate(0, 0, w, h, ramp, 8 + i % 10);
        // A 3-pixel amber mark moves three pixels per picture and wraps: at width 20 the offset
        // runs modulo 14, so picture 5 has it at x = 3. The lower limit of 1 keeps the modulo
        // valid for widths of 6 or less.
        c.rect(2 + (i * 3) % std::max(w - 6, 1), h / 2 - 1, 3, 3, pal::shade(pal::amber, 28));
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> ships(int count, int base) {
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        // Everything scales with s, so the ship grows from picture to picture. A base of 2 and
        // seven pictures give sizes 28 x 12 up to 112 x 48.
        const int s = base + i;
        Canvas c(14 * s, 6 * s);
        c.ellipse(7 * s, 3 * s, 6 * s, 2 * s, pal::shade(pal::grey, 22));
        c.disc(2 * s, 3 * s, std::max(s / 2, 1), pal::shade(pal::cyan, 28));
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> font(int count, int height, std::uint8_t color) {
    std::vector<std::uint8_t> codes = cinematic_glyph_codes();
    // Cuts the list to the bank's size; a count beyond the list would add codes of zero.
    codes.resize(static_cast<std::size_t>(count));
    return glyph_bank(codes, height, 0, color);
}

// The shuttle log needs a font five rows high: the 3 x 5 interface glyphs, lower case shown
// as upper case.
std::vector<SprImage> small_font(int count, std::uint8_t color) {
    const std::vector<FontGlyph> glyphs = font_3x5_glyphs();
    std::vector<std::uint8_t> codes = cinematic_glyph_codes();
    codes.resize(static_cast<std::size_t>(count));
    std::vector<SprImage> images;
    for (const std::uint8_t code : codes) {
        const char want = static_cast<char>(std::toupper(code));
        Canvas c(3, 5);
        // A code without a glyph still yields an image, blank unless the punctuation below fills
        // it, so later characters keep their index.
        for (const FontGlyph& g : glyphs) {
            if (g.code == want) {
                for (std::size_t r = 0; r < g.rows.size() && r < 5; ++r) {
                    for (int col = 0; col < 3; ++col) {
                        if (g.rows[r][col] == '#') {
                            c.set(col, static_cast<int>(r), color);
                        }
                    }
                }
            }
        }
        // Punctuation is drawn by hand on top of the glyph search. Full stop and comma look the
        // same at this size.
        if (want == '.' || want == ',') {
            c.set(1, 4, color);
        } else if (want == '-') {
            c.rect(0, 2, 3, 1, color);
        } else if (want == ':') {
            c.set(1, 1, color);
            c.set(1, 3, color);
        } else if (want == '!' || want == '\'') {
            // The exclamation mark is a three-row stroke with a dot in the bottom row; the
            // apostrophe is the upper two rows alone.
            c.rect(1, 0, 1, want == '!' ? 3 : 2, color);
            if (want == '!') {
                c.set(1, 4, color);
            }
        }
        images.push_back(c.image());
    }
    return images;
}

} // namespace

std::vector<NamedBank> cinematic_banks() {
    const std::uint8_t ink = pal::shade(pal::green, 28);
    std::vector<NamedBank> banks;
    banks.push_back({"CONCEPT.SPR", {studio_logo()}});
    banks.push_back({"PSEQ2_3.SPR", console_overlays()});
    banks.push_back({"PSEQ6_2.SPR", eyes_behind_grille()});
    banks.push_back({"PSEQ7_2.SPR", station_coming_closer()});
    banks.push_back({"PSEQ10_2.SPR", key_pad_displays()});
    banks.push_back({"PSEQ10_3.SPR", pressing_hand()});
    banks.push_back({"PSEQ11_2.SPR", craft_from_behind(1, 82, 103)});
    banks.push_back({"PSEQ12_2.SPR", frames(9, 20, 20, pal::red)});
    banks.push_back({"PSEQ14_3.SPR", craft_from_behind(5, 58, 91)});
    banks.push_back({"CON_VUET.SPR", font(76, 8, ink)});
    banks.push_back({"NAV_INST.SPR", small_font(69, ink)});
    banks.push_back({"NAV_SEQ2.SPR", frames(16, 20, 12, pal::amber)});
    banks.push_back({"INBASE.SPR", ships(7, 2)});
    // The returned list lives until the loop ends, so its images can be moved out instead of
    // copied.
    for (NamedBank& bank : death_banks()) {
        banks.push_back(std::move(bank));
    }
    return banks;
}

} // namespace korvalen::synth
