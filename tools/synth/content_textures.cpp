/*
 * Paints the wall, floor and ceiling textures of a level bank and the small overlays that animate
 * some walls. wall_textures derives a base ramp, a brightness step and a seed from the bank
 * number, then asks wall_texture for each index in turn; that function picks a painter, and
 * indices without one of their own become varied panels. The painters build on each other, most
 * often starting from paint_panel and adding a screen, a light or a key pad. The screens' sizes
 * and the overlays' sizes are tied: changing one side means changing the other.
 */
#include "synth/content_textures.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_palette.hpp"
#include "synth/content_random.hpp"

#include <array>
#include <string>
#include <utility>

namespace korvalen::synth {
namespace {

// Many painters use literal coordinates that suit this 60 by 74 size, such as the rivets at x = 56
// and y = 70, so a new size means revisiting them.
constexpr int tw = 60;
constexpr int th = 74;

// Each rivet is a light pixel with a dark one diagonally below it. On a dark panel step - 8 can go
// negative, as 6 - 8 = -2 does, and pal::shade then holds it at step 0.
void rivets(Canvas& c, std::uint8_t base, int step) {
    for (const int x : {3, 56}) {
        for (const int y : {3, 36, 70}) {
            c.set(x, y, pal::shade(base, step + 8));
            c.set(x + 1, y + 1, pal::shade(base, step - 8));
        }
    }
}

Canvas paint_panel(std::uint8_t base, int step, std::uint64_t seed) {
    Canvas c(tw, th);
    c.plate(0, 0, tw, th, base, step);
    // Two plates of 34 rows fill rows 2..35 and 38..71, leaving a two-pixel seam between them; the
    // upper one is a step lighter and the lower one a step darker.
    c.plate(2, 2, tw - 4, 34, base, step + 1);
    c.plate(2, 38, tw - 4, 34, base, step - 1);
    speckle(c, 3, 3, tw - 6, th - 6, base, step - 2, step + 2, 60, seed);
    // The rivets lie inside the speckled area, so they come last to stay whole.
    rivets(c, base, step);
    return c;
}

// Draws a surround one pixel outside the given rectangle, so x and y need a pixel of room on every
// side. The caller's w and h are the glass alone, which is what an overlay has to match.
void paint_screen(Canvas& c, int x, int y, int w, int h, std::uint8_t glow) {
    c.rect(x - 1, y - 1, w + 2, h + 2, pal::shade(pal::grey, 2));
    c.rect(x, y, w, h, pal::shade(glow, 4));
    for (int yy = y + 1; yy < y + h; yy += 3) {
        c.rect(x + 1, yy, w - 2, 1, pal::shade(glow, 9));
    }
}

Canvas paint_ribbed(std::uint8_t base, int step) {
    Canvas c(tw, th);
    c.rect(0, 0, tw, th, pal::shade(base, step));
    // Ribs repeat every 6 rows: two light rows, two plain, one dark, one plain. The last rib
    // starts at row 72, so its dark row 76 would lie below the texture.
    for (int y = 0; y < th; y += 6) {
        c.rect(0, y, tw, 2, pal::shade(base, step + 6));
        c.rect(0, y + 4, tw, 1, pal::shade(base, step - 6));
    }
    return c;
}

Canvas paint_diamond(std::uint8_t base, int step) {
    Canvas c(tw, th);
    c.plate(0, 0, tw, th, base, step);
    for (int y = 4; y < th - 2; y += 6) {
        // Every other row shifts by 3, half the pitch, to stagger the marks: y = 4 starts at x =
        // 4, y = 10 at x = 7 and y = 16 at x = 4 again.
        for (int x = 4 + (y / 6 % 2) * 3; x < tw - 3; x += 6) {
            c.line(x - 1, y + 1, x + 1, y - 1, pal::shade(base, step + 7));
        }
    }
    return c;
}

Canvas paint_grate(std::uint8_t base, int step, int pitch) {
    Canvas c(tw, th);
    c.rect(0, 0, tw, th, pal::shade(base, step));
    for (int y = 2; y < th - 2; y += pitch) {
        for (int x = 2; x < tw - 2; x += pitch) {
            c.rect(x, y, pitch - 2, pitch - 2, pal::shade(pal::grey, 1));
            c.rect(x, y, pitch - 2, 1, pal::shade(base, step - 5));
        }
    }
    // The border is drawn after the holes because at pitch 5 the last column of holes covers x =
    // 57..59 and would otherwise cut into it.
    c.frame(0, 0, tw, th, pal::shade(base, step + 5));
    return c;
}

Canvas paint_door(std::uint8_t base, int step, std::uint8_t stripe) {
    Canvas c(tw, th);
    c.plate(0, 0, tw / 2, th, base, step);
    c.plate(tw / 2, 0, tw / 2, th, base, step);
    for (int y = 58; y < 70; ++y) {
        for (int x = 0; x < tw; ++x) {
            // Adding x and y makes the bands diagonal, 4 pixels wide: on row 58, x = 0 gives 58 /
            // 4 = 14, even and striped, while x = 2 gives 15 and is dark.
            if (((x + y) / 4) % 2 == 0) {
                c.set(x, y, pal::shade(stripe, 24));
            } else {
                c.set(x, y, pal::shade(pal::grey, 3));
            }
        }
    }
    // The seam follows the stripes so that it splits them along with the two leaves.
    c.rect(tw / 2 - 1, 0, 2, th, pal::shade(pal::grey, 2));
    c.rect(8, 20, 12, 4, pal::shade(base, step + 8));
    c.rect(tw - 20, 20, 12, 4, pal::shade(base, step + 8));
    return c;
}

// Takes the canvas by value so that calls can be nested around another painter. The lamp's centre
// is (x + 2, y + 2), the middle of the 9 by 9 housing, not (x, y).
Canvas paint_with_light(Canvas c, int x, int y, std::uint8_t glow) {
    c.rect(x - 2, y - 2, 9, 9, pal::shade(pal::grey, 4));
    c.disc(x + 2, y + 2, 3, pal::shade(glow, 26));
    return c;
}

Canvas paint_keypad(Canvas c, std::uint8_t led) {
    c.rect(18, 20, 24, 34, pal::shade(pal::grey, 5));
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 3; ++k) {
            // The keys span x = 20..38 and y = 30..51, below the small display, whose surround
            // ends at row 27.
            c.rect(20 + 7 * k, 30 + 6 * r, 5, 4, pal::shade(pal::grey, 20));
        }
    }
    paint_screen(c, 21, 22, 18, 5, led);
    return c;
}

Canvas paint_hazard(std::uint8_t base, int step) {
    Canvas c(tw, th);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            c.set(x, y, ((x + y) / 8) % 2 ? pal::shade(pal::amber, 24) : pal::shade(pal::grey, 3));
        }
    }
    // The plate covers the middle, leaving the stripes as a border 6 pixels wide at the sides and
    // 10 at top and bottom.
    c.plate(6, 10, tw - 12, th - 20, base, step);
    return c;
}

Canvas paint_pipes(std::uint8_t base, int step) {
    Canvas c(tw, th);
    c.rect(0, 0, tw, th, pal::shade(pal::grey, 4));
    // Pipes start every 14 pixels at 2, 16, 30, 44 and 58, so just two columns of the last one
    // fall inside the texture.
    for (int x = 2; x < tw; x += 14) {
        c.gradient(x, 0, 10, th, base, step - 6, step + 8, false);
        c.rect(x - 1, 20, 12, 4, pal::shade(base, step - 8));
        c.rect(x - 1, 52, 12, 4, pal::shade(base, step - 8));
    }
    return c;
}

Canvas paint_vent(std::uint8_t base, int step) {
    // The fixed seed gives the vent the same speckle seed in every bank; its look varies through
    // base and step alone. The three display panels below do likewise.
    Canvas c = paint_panel(base, step, 7);
    for (int y = 12; y < 62; y += 5) {
        c.rect(8, y, tw - 16, 3, pal::shade(pal::grey, 2));
        c.rect(8, y, tw - 16, 1, pal::shade(base, step + 6));
    }
    return c;
}

Canvas paint_window(std::uint8_t base, int step, std::uint64_t seed) {
    Canvas c(tw, th);
    c.plate(0, 0, tw, th, base, step);
    c.rect(7, 8, tw - 14, th - 16, pal::shade(pal::steel, 1));
    speckle(c, 7, 8, tw - 14, th - 16, pal::grey, 18, 30, 30, seed);
    // The disc is painted over the specks, so none show in front of it, and the frame then runs
    // one pixel outside the pane.
    c.disc(40, 22, 6, pal::shade(pal::accent, 18));
    c.frame(6, 7, tw - 12, th - 14, pal::shade(base, step + 8));
    return c;
}

Canvas paint_computer(std::uint8_t base, int step, std::uint64_t seed) {
    Canvas c(tw, th);
    c.plate(0, 0, tw, th, base, step - 2);
    SplitMix64 rng(seed);
    // The lamps form 7 rows of 10, ending at row 37, clear of the two discs below.
    for (int y = 6; y < 40; y += 5) {
        for (int x = 6; x < tw - 6; x += 5) {
            const std::uint8_t ramps[] = {pal::red, pal::green, pal::amber, pal::cyan};
            c.rect(x, y, 3, 2, pal::shade(ramps[rng.range(0, 3)], rng.range(8, 28)));
        }
    }
    c.disc(18, 56, 8, pal::shade(pal::grey, 6));
    c.disc(42, 56, 8, pal::shade(pal::grey, 6));
    c.disc(18, 56, 5, pal::shade(pal::grey, 14));
    c.disc(42, 56, 5, pal::shade(pal::grey, 14));
    return c;
}

// Textures 11..13 carry the places where the wall animation pastes its overlays.
Canvas paint_bar_display(std::uint8_t base, int step) {
    Canvas c = paint_panel(base, step, 11);
    // This dark well is 41 pixels wide, 4 more than the bar overlays that wall_overlay_images
    // makes.
    c.rect(10, 12, 41, 51, pal::shade(pal::grey, 1));
    return c;
}

Canvas paint_twin_screens(std::uint8_t base, int step) {
    Canvas c = paint_panel(base, step, 12);
    // The two screens are 24 by 17 and 15 by 17, the sizes of overlays 4..11 and 12..17.
    paint_screen(c, 10, 25, 24, 17, pal::green);
    paint_screen(c, 36, 25, 15, 17, pal::amber);
    return c;
}

Canvas paint_big_screen(std::uint8_t base, int step) {
    Canvas c = paint_panel(base, step, 13);
    // At 38 by 31 this matches overlays 0..3.
    paint_screen(c, 11, 17, 38, 31, pal::cyan);
    return c;
}

// Each case that speckles its panel from the seed adds its own offset, so that panels of one bank
// don't share the same specks.
Canvas wall_texture(int index, std::uint8_t base, int step, std::uint64_t seed) {
    switch (index) {
    case texture::panel:
        return paint_panel(base, step, seed);
    case texture::panel_dark:
        return paint_panel(base, step - 6, seed + 1);
    case texture::panel_ribbed:
        return paint_ribbed(base, step);
    case texture::panel_plate:
        return paint_diamond(base, step);
    case texture::grate:
        return paint_grate(base, step, 8);
    case texture::grate_fine:
        return paint_grate(base, step - 2, 5);
    case texture::light_strip: {
        Canvas c = paint_panel(base, step, seed + 2);
        // Step 29 is the top of the cyan ramp, which has 30 steps, not 32.
        c.gradient(24, 4, 12, th - 8, pal::cyan, 29, 16, false);
        return c;
    }
    case texture::light_lamp:
        return paint_with_light(paint_panel(base, step, seed + 3), 26, 14, pal::amber);
    case texture::door:
        return paint_door(base, step + 2, pal::amber);
    case texture::door_heavy:
        // Neither base nor step is used here, so the heavy door looks the same in every bank.
        return paint_door(pal::steel, 14, pal::amber);
    case texture::door_locked:
        return paint_with_light(paint_door(base, step, pal::red), 26, 8, pal::red);
    case texture::bar_display:
        return paint_bar_display(base, step);
    case texture::twin_screens:
        return paint_twin_screens(base, step);
    case texture::big_screen:
        return paint_big_screen(base, step);
    case texture::elevator_reader: {
        Canvas c = paint_keypad(paint_panel(base, step, seed + 4), pal::green);
        // Two pairs of lines make an arrowhead pointing up above the key pad and one pointing down
        // below it.
        c.line(30, 6, 26, 12, pal::shade(pal::green, 28));
        c.line(30, 6, 34, 12, pal::shade(pal::green, 28));
        c.line(30, 64, 26, 58, pal::shade(pal::green, 28));
        c.line(30, 64, 34, 58, pal::shade(pal::green, 28));
        return c;
    }
    case texture::compartment: {
        Canvas c = paint_panel(base, step + 3, seed + 5);
        c.plate(8, 10, 44, 54, base, step + 6);
        c.rect(44, 34, 4, 10, pal::shade(pal::grey, 26));
        return c;
    }
    case texture::weapon_locker: {
        Canvas c = paint_panel(base, step, seed + 6);
        c.plate(6, 6, 48, 62, pal::steel, 12);
        c.rect(14, 30, 28, 6, pal::shade(pal::grey, 4));
        c.rect(16, 36, 6, 8, pal::shade(pal::grey, 4));
        return c;
    }
    case texture::card_reader:
        return paint_keypad(paint_panel(base, step, seed + 7), pal::red);
    case texture::security_panel: {
        Canvas c = paint_keypad(paint_panel(pal::red, 10, seed + 8), pal::amber);
        c.frame(1, 1, tw - 2, th - 2, pal::shade(pal::amber, 24));
        return c;
    }
    case texture::control_panel: {
        Canvas c = paint_computer(base, step, seed + 9);
        // The screen with its surround covers rows 43..64, hiding the two discs that
        // paint_computer has just drawn.
        paint_screen(c, 8, 44, 44, 20, pal::green);
        return c;
    }
    case texture::pipes:
        return paint_pipes(base, step);
    case texture::hazard:
        return paint_hazard(base, step);
    case texture::vent:
        return paint_vent(base, step);
    case texture::window:
        return paint_window(base, step, seed + 10);
    case texture::computer:
        return paint_computer(base, step, seed + 11);
    default:
        break;
    }
    // Variants: panels of other tones with a detail of their own.
    SplitMix64 rng(seed + static_cast<std::uint64_t>(index) * 31);
    const std::uint8_t ramps[] = {pal::steel, pal::grey, pal::accent};
    // The index alone sets ramp, step and detail, and the bank's base and step play no part: 40
    // would give grey, step 10 and a light. The combination repeats after 24 indices.
    Canvas c = paint_panel(ramps[index % 3], 10 + index % 8, seed + index);
    switch (index % 4) {
    case 0:
        // The ranges keep the whole housing on the panel: it reaches at most x = 50 and y = 66.
        return paint_with_light(std::move(c), rng.range(8, 44), rng.range(8, 60), pal::cyan);
    case 1:
        paint_screen(c, 10, 14, 40, 20, pal::green);
        return c;
    case 2:
        c.rect(0, 30, tw, 10, pal::shade(pal::amber, 20));
        return c;
    default:
        return paint_keypad(std::move(c), pal::amber);
    }
}

} // namespace

// The position in the result is the texture index. Bank 3, for example, gets the grey ramp at step
// 15, and bank 5 stops at 35 textures.
std::vector<SprImage> wall_textures(int bank, std::uint64_t seed) {
    const int count = bank == 5 ? 35 : 54;
    const std::uint8_t base = bank % 2 == 0 ? pal::steel : pal::grey;
    const int step = 12 + bank % 4;
    std::vector<SprImage> textures;
    for (int i = 0; i < count; ++i) {
        // Mixing the bank into the seed gives each bank its own specks; bank 0 keeps the seed as
        // it came.
        textures.push_back(wall_texture(i, base, step, seed ^ (bank * 977u)).image());
    }
    return textures;
}

SprImage floor_texture(int bank) {
    Canvas c(128, 128);
    // The ramps are swapped compared with wall_textures, so floor and walls of one bank differ in
    // tone.
    const std::uint8_t base = bank % 2 == 0 ? pal::grey : pal::steel;
    for (int ty = 0; ty < 128; ty += 32) {
        for (int tx = 0; tx < 128; tx += 32) {
            // A checkerboard of 32-pixel tiles: the second factor is 0 or 1, which gives step 8 or
            // 11.
            c.plate(tx, ty, 32, 32, base, 8 + ((tx + ty) / 32) % 2 * 3);
        }
    }
    // The speckle seed comes from the bank alone, so the caller's content seed does not affect the
    // floor.
    speckle(c, 0, 0, 128, 128, base, 6, 12, 80, 0xF100Bu + bank);
    // Drawn after the speckle, the stripe stays plain; it covers rows 62..65, the middle of the
    // tile.
    c.rect(0, 62, 128, 4, pal::shade(pal::amber, 14));
    return c.image();
}

SprImage ceiling_texture(int bank) {
    Canvas c(128, 128);
    c.rect(0, 0, 128, 128, pal::shade(pal::grey, 6));
    // Seams at 0 and 64 in both directions leave four panels of 60 by 60, and the two lights sit
    // in panels diagonal to each other, 20 pixels from the seams' origin.
    for (int t = 0; t < 128; t += 64) {
        c.rect(t, 0, 4, 128, pal::shade(pal::grey, 3));
        c.rect(0, t, 128, 4, pal::shade(pal::grey, 3));
    }
    c.rect(20, 20, 24, 24, pal::shade(pal::cyan, 26 - bank % 3));
    c.rect(84, 84, 24, 24, pal::shade(pal::cyan, 26 - bank % 3));
    // Here the speckle comes last, so it falls on the lights as well.
    speckle(c, 0, 0, 128, 128, pal::grey, 4, 8, 50, 0xCE11u + bank);
    return c.image();
}

// The images are addressed by position, 20 in all, so a frame added to one group shifts the groups
// after it.
std::vector<SprImage> wall_overlay_images() {
    std::vector<SprImage> images;
    // 0..3: the big screen shows a sweeping scope.
    for (int f = 0; f < 4; ++f) {
        Canvas c(38, 31, pal::shade(pal::cyan, 3));
        c.ring(19, 15, 13, pal::shade(pal::cyan, 14));
        c.ring(19, 15, 7, pal::shade(pal::cyan, 10));
        // The four offsets turn the hand right, down, left and up; its length of 12 keeps it
        // within the outer ring of radius 13.
        const int dx[] = {12, 0, -12, 0};
        const int dy[] = {0, 12, 0, -12};
        c.line(19, 15, 19 + dx[f], 15 + dy[f], pal::shade(pal::cyan, 28));
        images.push_back(c.image());
    }
    // 4..11: a level meter on the left screen; 12..17: a blinking figure on the right one.
    for (int f = 0; f < 8; ++f) {
        Canvas c(24, 17, pal::shade(pal::green, 3));
        for (int k = 0; k < 6; ++k) {
            // Heights run from 2 to 14, and each frame adds 3 before wrapping: bar 2 is 2 + 10 =
            // 12 high in frame 0 and 2 + 13 % 13 = 2 in frame 1. The bars stand on row 15, and
            // taller ones are brighter.
            const int h = 2 + (k * 5 + f * 3) % 13;
            c.rect(2 + 4 * k, 16 - h, 3, h, pal::shade(pal::green, 16 + h));
        }
        images.push_back(c.image());
    }
    for (int f = 0; f < 6; ++f) {
        Canvas c(15, 17, pal::shade(pal::amber, 3));
        c.text(5, 5, std::string(1, static_cast<char>('0' + f)), pal::shade(pal::amber, 28));
        images.push_back(c.image());
    }
    // 18, 19: a bar unlit and lit.
    Canvas off(37, 3, pal::shade(pal::red, 6));
    Canvas on(37, 3, pal::shade(pal::red, 28));
    images.push_back(off.image());
    images.push_back(on.image());
    return images;
}

} // namespace korvalen::synth
