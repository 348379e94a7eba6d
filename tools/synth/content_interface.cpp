/*
 * Paints the sprite banks of the playing interface: the helmet, drops, weapons, shots, bomb, level
 * maps and compass. Each public function returns a list in which the position is the image number,
 * so inserting or removing an entry renumbers what follows. Most images are fixed drawings in
 * shades of the palette's ramps; the weapon images take their sizes from the checklist, and the
 * maps are traced from the levels' walls.
 */
#include "synth/content_interface.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_glyphs.hpp"
#include "synth/content_palette.hpp"
#include "synth/font_writer.hpp"
#include "synth/installation_checklist.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace korvalen::synth {
namespace {

Canvas gauge_frame() {
    Canvas c(60, 10);
    c.plate(0, 0, 60, 10, pal::steel, 12);
    // The bar is drawn full, 43 pixels wide; the plain covers in the helmet bank have the same
    // width.
    c.rect(0, 2, 43, 6, pal::shade(pal::green, 18));
    return c;
}

// The centre is on the bottom row, so just the upper halves of the rings show. A negative `sweep`
// leaves out the hand.
Canvas radar(int sweep) {
    Canvas c(46, 29, pal::shade(pal::green, 2));
    c.ring(23, 28, 26, pal::shade(pal::green, 10));
    c.ring(23, 28, 14, pal::shade(pal::green, 8));
    c.line(23, 28, 23, 2, pal::shade(pal::green, 8));
    if (sweep >= 0) {
        // Splits the half circle into eight sectors and points the hand at the middle of one,
        // moving from left to right. Sweep 3 is 78.75 degrees and ends at (19, 4); sweep 4 mirrors
        // it at (27, 4).
        const double a = 3.14159265358979 * (sweep + 0.5) / 8.0;
        c.line(23, 28, 23 - static_cast<int>(25 * std::cos(a)),
               28 - static_cast<int>(25 * std::sin(a)), pal::shade(pal::green, 28));
    }
    return c;
}

// Digits of the 3 x 5 interface font, set in a 3 x 6 cell.
Canvas tiny_digit(char d) {
    Canvas c(3, 6);
    // Searches the font for the character; one that it does not hold leaves the cell blank.
    for (const FontGlyph& g : font_3x5_glyphs()) {
        if (g.code == d) {
            for (std::size_t r = 0; r < g.rows.size(); ++r) {
                for (int col = 0; col < 3; ++col) {
                    if (g.rows[r][col] == '#') {
                        c.set(col, static_cast<int>(r), pal::shade(pal::green, 28));
                    }
                }
            }
        }
    }
    return c;
}

Canvas sized(int w, int h, std::uint8_t ramp, int step) {
    Canvas c(w, h);
    c.plate(0, 0, w, h, ramp, step);
    return c;
}

Canvas battery_icon(bool in_use) {
    Canvas c(14, 20);
    c.rect(4, 0, 6, 2, pal::shade(pal::grey, 20));
    c.plate(0, 2, 14, 18, pal::grey, 10);
    c.rect(3, 6, 8, 11, pal::shade(in_use ? pal::green : pal::amber, 22));
    return c;
}

} // namespace

// Positions: 0 column, 1 panel, 2 and 3 gauges, 4 radar without a hand, 5 to 12 its sweeps, 13 to
// 15 blips, 16 to 18 covers, 19 surround, 20 to 25 plates, 26 to 35 digits, 36 bottle, 37 card, 38
// injector, 39 accent plate, 40 and 41 battery idle and in use. The font must start at 42, so
// these counts have to hold.
std::vector<SprImage> casque_images() {
    std::vector<SprImage> images;
    Canvas column(1, 150);
    column.gradient(0, 0, 1, 150, pal::steel, 6, 16);
    images.push_back(column.image());
    Canvas panel(320, 50);
    panel.plate(0, 0, 320, 50, pal::steel, 10);
    panel.plate(60, 8, 64, 40, pal::steel, 6);
    panel.plate(180, 3, 64, 46, pal::steel, 6);
    panel.plate(258, 16, 62, 34, pal::steel, 6);
    panel.text(68, 2, "O2", pal::shade(pal::cyan, 24));
    panel.text(96, 2, "HP", pal::shade(pal::red, 24));
    images.push_back(panel.image());
    images.push_back(gauge_frame().image());
    images.push_back(gauge_frame().image());
    images.push_back(radar(-1).image());
    for (int s = 0; s < 8; ++s) {
        images.push_back(radar(s).image());
    }
    // The smaller the blip, the brighter: shades 25, 27 and 29. Each passes its middle pixel along
    // with the image.
    for (const int size : {5, 3, 1}) {
        Canvas blip(size, size);
        blip.disc(size / 2, size / 2, size / 2, pal::shade(pal::green, 30 - size));
        images.push_back(blip.image(size / 2, size / 2));
    }
    for (int i = 0; i < 3; ++i) {
        Canvas cover(43, 10, pal::shade(pal::grey, 2));
        images.push_back(cover.image());
    }
    Canvas surround = sized(31, 41, pal::steel, 8);
    surround.disc(15, 20, 10, pal::shade(pal::grey, 3));
    images.push_back(surround.image());
    for (const auto& s : {std::pair{9, 19}, {9, 19}, {11, 21}, {11, 21}, {11, 15}, {13, 9}}) {
        images.push_back(sized(s.first, s.second, pal::steel, 14).image());
    }
    // Digit d lands at position 26 + d, so '7' is image 33.
    for (char d = '0'; d <= '9'; ++d) {
        images.push_back(tiny_digit(d).image());
    }
    Canvas bottle(18, 38);
    bottle.rect(6, 0, 6, 5, pal::shade(pal::grey, 18));
    bottle.ellipse(9, 22, 8, 15, pal::shade(pal::cyan, 16));
    images.push_back(bottle.image());
    Canvas card = sized(7, 10, pal::amber, 18);
    images.push_back(card.image());
    Canvas injector(5, 17);
    injector.rect(1, 0, 3, 12, pal::shade(pal::red, 20));
    injector.rect(2, 12, 1, 5, pal::shade(pal::grey, 24));
    images.push_back(injector.image());
    images.push_back(sized(16, 16, pal::accent, 16).image());
    images.push_back(battery_icon(false).image());
    images.push_back(battery_icon(true).image());
    // 42..85: the helmet font, ten rows high.
    std::vector<std::uint8_t> codes;
    // Not the cinematic order: capitals come first, at 42, then digits at 68 and punctuation from
    // 78 to 84, with no small letters.
    for (char c = 'A'; c <= 'Z'; ++c) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (char c = '0'; c <= '9'; ++c) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    for (const char c : std::string_view("?!'.,:-")) {
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    codes.push_back('-'); // byte 255 shows as a dash
    // The menu draws index 104 half-transparent: it softens the steps of the diagonals.
    constexpr std::uint8_t soft_edge = 104;
    // The letters fill rows 1 to 7 of the ten, which leaves one empty row above and two below.
    for (const std::uint8_t code : codes) {
        images.push_back(soft_glyph_image(code, 10, 1, pal::shade(pal::green, 28), soft_edge));
    }
    return images;
}

std::vector<SprImage> goutte_images() {
    std::vector<SprImage> images;
    for (int i = 0; i < 16; ++i) {
        // Lengths run from 4 to 25 in steps of 3, and images 8 to 15 repeat 0 to 7. The wide drop
        // is painted last, over the lower end of its thin trail.
        const int len = 4 + (i % 8) * 3;
        Canvas c(4, len);
        c.rect(1, 0, 2, len - 2, pal::shade(pal::cyan, 12));
        c.rect(0, len - 3, 4, 3, pal::shade(pal::cyan, 20));
        images.push_back(c.image());
    }
    return images;
}

// Returns four images in a fixed order: icon, held weapon, flash and sight. The icon's size is set
// here, while the other three take entries 1 to 3 of the weapon's row in the checklist, so
// `weapon` must be a row of that table.
std::vector<SprImage> arme_images(int weapon) {
    const auto& sizes = checklist::arme_sizes[weapon];
    std::vector<SprImage> images;
    Canvas icon(57, 30, pal::shade(pal::grey, 2));
    icon.rect(8, 12, 36, 6, pal::shade(pal::steel, 18));
    icon.rect(10, 18, 6, 8, pal::shade(pal::steel, 14));
    icon.text(46, 2, std::to_string(weapon), pal::shade(pal::green, 26));
    images.push_back(icon.image());
    Canvas held(sizes[1].width, sizes[1].height);
    // The weapon fills the middle half of its image: 80 pixels of width would put it at columns 20
    // to 59. The shade rises with the weapon number, which helps to tell them apart.
    held.plate(held.width() / 4, 0, held.width() / 2, held.height(), pal::steel, 12 + weapon);
    held.rect(held.width() / 2 - 1, 0, 3, held.height() / 3, pal::shade(pal::grey, 4));
    images.push_back(held.image());
    Canvas flash(sizes[2].width, sizes[2].height);
    flash.ellipse(flash.width() / 2, flash.height() / 2, flash.width() / 2, flash.height() / 2,
                  pal::shade(pal::amber, 26));
    flash.ellipse(flash.width() / 2, flash.height() / 2, flash.width() / 4, flash.height() / 4,
                  pal::white);
    images.push_back(flash.image());
    Canvas sight(sizes[3].width, sizes[3].height);
    const int cx = sight.width() / 2;
    const int cy = sight.height() / 2;
    // The four lines stop three pixels short of the centre, so the point aimed at stays uncovered.
    sight.line(0, cy, cx - 3, cy, pal::shade(pal::green, 26));
    sight.line(cx + 3, cy, sight.width() - 1, cy, pal::shade(pal::green, 26));
    sight.line(cx, 0, cx, cy - 3, pal::shade(pal::green, 26));
    sight.line(cx, cy + 3, cx, sight.height() - 1, pal::shade(pal::green, 26));
    images.push_back(sight.image());
    return images;
}

std::vector<SprImage> balle_images(int weapon) {
    const int count = weapon == 5 ? 6 : 4;
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        // The first image is 8 pixels wide, the following ones 16, 22, 28 and, for weapon 5, also
        // 34 and 40.
        const int size = i == 0 ? 8 : 10 + 6 * i;
        Canvas c(size, size);
        const std::uint8_t ramp = weapon % 2 ? pal::cyan : pal::amber;
        // The radius is one less than half the size because, with the centre at size / 2, an even
        // width has one column fewer to the right: for 8 pixels the centre is 4 and columns 5 to 7
        // remain.
        c.disc(size / 2, size / 2, size / 2 - 1, pal::shade(ramp, 16));
        c.disc(size / 2, size / 2, std::max(size / 4, 1), pal::shade(ramp, 28));
        images.push_back(c.image(size / 2, size / 2));
    }
    return images;
}

std::vector<SprImage> bomb_images() {
    std::vector<SprImage> images;
    Canvas bomb(24, 24);
    bomb.plate(2, 6, 20, 16, pal::grey, 8);
    bomb.rect(6, 10, 12, 6, pal::shade(pal::grey, 2));
    bomb.text(7, 9, "5", pal::shade(pal::red, 28));
    // The point passed along is the middle of the bottom row, here and for the larger blasts
    // below, so images of different sizes share the same foot.
    images.push_back(bomb.image(12, 23));
    for (int k = 0; k < 2; ++k) {
        Canvas blast(48, 48);
        // From the first blast to the second the amber disc shrinks from 22 to 18 while the white
        // core grows from 10 to 14.
        blast.disc(24, 24, 22 - 4 * k, pal::shade(pal::amber, 20 + 4 * k));
        blast.disc(24, 24, 10 + 4 * k, pal::white);
        images.push_back(blast.image(24, 47));
    }
    return images;
}

// Draws one map per level, in the order given, at a fixed scale of 50 world units to the pixel.
// Vertices are relative to their sector, so its origin is added before scaling.
std::vector<SprImage> map_images(const std::vector<Level>& levels) {
    std::vector<SprImage> images;
    for (const Level& level : levels) {
        // Starting from zero means that a level without sectors still gets a 4 x 4 picture, and
        // that negative coordinates do not enlarge the map.
        int max_x = 0;
        int max_y = 0;
        for (const Sector& s : level.sectors) {
            for (const Point16& v : s.vertices) {
                max_x = std::max(max_x, s.origin_x + v.x);
                max_y = std::max(max_y, s.origin_y + v.y);
            }
        }
        // Adds four pixels of margin and limits the map to one screen. A level reaching 6000 by
        // 4000 units gives 124 x 84 pixels.
        const int w = std::clamp(max_x / 50 + 4, 1, 320);
        const int h = std::clamp(max_y / 50 + 4, 1, 200);
        Canvas c(w, h, pal::shade(pal::steel, 2));
        for (const Sector& s : level.sectors) {
            for (const Wall& wall : s.walls) {
                const Point16 a = s.vertices[wall.start_vertex];
                const Point16 b = s.vertices[wall.end_vertex];
                // Wall types 0x1000 to 0x1FFF are drawn as doors, in amber: 0x1002 is one, 0x2000
                // is not.
                const bool door = wall.type >= 0x1000 && wall.type <= 0x1FFF;
                // Subtracting from the height turns the map over, so a larger world y lands higher
                // up: 4000 units in an 84 pixel high map is row 4.
                c.line((s.origin_x + a.x) / 50, h - (s.origin_y + a.y) / 50,
                       (s.origin_x + b.x) / 50, h - (s.origin_y + b.y) / 50,
                       door ? pal::shade(pal::amber, 26) : pal::shade(pal::cyan, 20));
            }
        }
        images.push_back(c.image());
    }
    return images;
}

// Position 0 is the rose, 1 to 8 are the needles and 9 is the marker.
std::vector<SprImage> compass_images() {
    std::vector<SprImage> images;
    Canvas rose(32, 32);
    rose.ring(16, 16, 15, pal::shade(pal::steel, 20));
    rose.line(16, 2, 16, 30, pal::shade(pal::steel, 14));
    rose.line(2, 16, 30, 16, pal::shade(pal::steel, 14));
    rose.text(14, 3, "N", pal::shade(pal::red, 26));
    images.push_back(rose.image());
    for (int d = 1; d <= 8; ++d) {
        // The needles are plain discs that differ just in size, 7 pixels for odd positions and 6
        // for even ones.
        const int size = d % 2 ? 7 : 6;
        Canvas needle(size, size);
        needle.disc(size / 2, size / 2, size / 2, pal::shade(pal::red, 24));
        images.push_back(needle.image());
    }
    Canvas marker(3, 3, pal::white);
    images.push_back(marker.image());
    return images;
}

} // namespace korvalen::synth
