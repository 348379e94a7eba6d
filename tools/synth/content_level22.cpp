#include "synth/content_level22.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_glyphs.hpp"
#include "synth/content_palette.hpp"
#include "synth/font_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace korvalen::synth {
namespace {

constexpr int sw = 320;
constexpr int sh = 200;

// Where the call draws: the face at (46, 53), the page in x 96..255 / rows 19..150, the level
// bar in x 11..301 / rows 181..191.
constexpr int face_w = 48;
constexpr int face_h = 90;

// The console: a monitor for the question (lines at rows 20, 30, 40), a desk of keys below.
Canvas console_view(std::uint64_t seed) {
    Canvas c(sw, sh, pal::shade(pal::steel, 3));
    speckle(c, 0, 0, sw, sh, pal::steel, 2, 5, 80, seed);
    c.plate(30, 4, 260, 66, pal::steel, 12);
    c.rect(38, 12, 244, 50, pal::shade(pal::green, 1));
    for (int y = 13; y < 62; y += 2) {
        c.rect(38, y, 244, 1, pal::shade(pal::green, 2));
    }
    c.text(40, 63, "COMM 22", pal::shade(pal::steel, 22));
    c.plate(0, 110, sw, 90, pal::steel, 9);
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 14; ++k) {
            c.plate(22 + 20 * k, 124 + 18 * row, 14, 10, pal::grey, 8 + (k + row) % 4);
        }
    }
    c.disc(40, 184, 5, pal::shade(pal::green, 24));
    c.disc(60, 184, 5, pal::shade(pal::red, 14));
    return c;
}

// The video screen: the caller's frame on the left, the message panel, the level bar's slot.
// The second version only lights the recording lamp, so the two alternate as a blink.
Canvas video_screen(bool lamp, std::uint64_t seed) {
    Canvas c(sw, sh, pal::shade(pal::steel, 4));
    speckle(c, 0, 0, sw, sh, pal::steel, 3, 6, 60, seed);
    c.plate(36, 44, 68, 112, pal::steel, 14);
    c.rect(44, 51, 52, 98, pal::shade(pal::steel, 2));
    c.plate(88, 10, 176, 150, pal::steel, 12);
    c.rect(94, 17, 164, 136, pal::shade(pal::green, 1));
    c.plate(4, 174, 312, 24, pal::steel, 10);
    c.rect(10, 180, 294, 13, pal::shade(pal::grey, 1));
    c.text(40, 30, "LINK", pal::shade(pal::steel, 24));
    c.disc(80, 34, 4, lamp ? pal::shade(pal::red, 28) : pal::shade(pal::red, 6));
    c.text(270, 20, "CH", pal::shade(pal::steel, 24));
    c.text(270, 30, "22", pal::shade(pal::green, 26));
    return c;
}

// The cockpit: the ceiling with the log screen's housing, black space through the window (the
// flight's stars need black pixels at rows 39..103), the dashboard under the cabin frame.
Canvas cockpit(std::uint64_t seed) {
    Canvas c(sw, sh, pal::black);
    speckle(c, 0, 40, sw, 64, pal::grey, 8, 20, 3, seed);
    c.plate(0, 0, sw, 39, pal::steel, 8);
    c.plate(0, 104, sw, 96, pal::steel, 7);
    return c;
}

// A face on the video link. `level` 0 is the empty channel's static, 1..3 the face coming in,
// from 4 the face talking with its mouth `mouth` rows open. Opaque everywhere, so each frame
// covers the one before.
SprImage face(int level, int mouth, std::uint64_t seed) {
    Canvas c(face_w, face_h, pal::shade(pal::steel, 2));
    speckle(c, 0, 0, face_w, face_h, pal::grey, 1, 12 - std::min(level, 3) * 3, 300, seed);
    if (level == 0) {
        return c.image();
    }
    const int dim = std::min(level, 3) * 6 - 10; // the picture steadies as the link settles
    c.rect(6, 66, 36, 24, pal::shade(pal::accent, 10 + dim));
    c.rect(20, 62, 8, 6, pal::shade(pal::amber, 14 + dim));
    c.ellipse(24, 36, 14, 20, pal::shade(pal::amber, 18 + dim));
    c.ellipse(24, 20, 15, 8, pal::shade(pal::grey, 6 + dim));
    c.rect(16, 31, 5, 3, pal::white);
    c.rect(27, 31, 5, 3, pal::white);
    c.set(18, 32, pal::black);
    c.set(29, 32, pal::black);
    c.line(24, 35, 23, 42, pal::shade(pal::amber, 10 + dim));
    c.rect(19, 47, 11, std::max(mouth, 1), pal::shade(pal::red, 4));
    c.rect(19, 47, 11, 1, pal::shade(pal::red, 14 + dim));
    return c.image();
}

// The page font: 3 x 5 glyphs, so a text set 4 pixels per byte keeps a column between letters.
std::vector<SprImage> page_font(std::uint8_t ink) {
    const std::vector<FontGlyph> glyphs = font_3x5_glyphs();
    std::vector<std::uint8_t> codes = cinematic_glyph_codes();
    codes.resize(69);
    std::vector<SprImage> images;
    for (const std::uint8_t code : codes) {
        const char want = static_cast<char>(std::toupper(code));
        Canvas c(3, 5);
        for (const FontGlyph& g : glyphs) {
            if (g.code != want) {
                continue;
            }
            for (std::size_t r = 0; r < g.rows.size() && r < 5; ++r) {
                for (int col = 0; col < 3; ++col) {
                    if (g.rows[r][static_cast<std::size_t>(col)] == '#') {
                        c.set(col, static_cast<int>(r), ink);
                    }
                }
            }
        }
        switch (want) {
        case '.':
        case ',':
            c.set(1, 4, ink);
            break;
        case '-':
            c.rect(0, 2, 3, 1, ink);
            break;
        case ':':
            c.set(1, 1, ink);
            c.set(1, 3, ink);
            break;
        case '\'':
            c.rect(1, 0, 1, 2, ink);
            break;
        case '!':
            c.rect(1, 0, 1, 3, ink);
            c.set(1, 4, ink);
            break;
        case '?':
            c.rect(0, 0, 3, 1, ink);
            c.set(2, 1, ink);
            c.set(1, 2, ink);
            c.set(1, 4, ink);
            break;
        default:
            break;
        }
        images.push_back(c.image());
    }
    return images;
}

SprImage level_bar() {
    Canvas c(30, 11);
    for (int k = 0; k < 6; ++k) {
        c.rect(k * 5, 10 - 2 * k, 4, 1 + 2 * k, pal::shade(pal::cyan, 14 + 3 * k));
    }
    return c.image();
}

std::vector<SprImage> call_bank(std::uint64_t seed) {
    std::vector<SprImage> bank = page_font(pal::shade(pal::green, 28));
    for (int level = 0; level < 4; ++level) { // images 70..73
        bank.push_back(face(level, 1, seed + static_cast<std::uint64_t>(level)));
    }
    for (const int mouth : {1, 3, 5, 2}) { // images 74..77, the talking mouths
        bank.push_back(face(4, mouth, seed + 9));
    }
    bank.push_back(level_bar()); // image 78
    return bank;
}

// One instrument image: a lit panel of `w` x `h` whose reading is `v` of `n`.
SprImage gauge(int w, int h, int v, int n, std::uint8_t ramp) {
    Canvas c(w, h, pal::shade(pal::steel, 3));
    c.frame(0, 0, w, h, pal::shade(pal::steel, 14));
    if (w <= 4) { // a level meter
        const int lit = (h - 2) * (1 + v) / n;
        c.rect(0, h - 1 - lit, w, lit, pal::shade(ramp, 18 + v % 8));
        return c.image();
    }
    for (int k = 0; k < n && k * 4 + 3 < w - 2; ++k) {
        c.rect(2 + k * 4, h / 2 - 2, 3, 4, pal::shade(ramp, k == v % n ? 28 : 6));
    }
    c.line(2, h - 4, 2 + (w - 5) * (v + 1) / n, h - 4, pal::shade(ramp, 20));
    return c.image();
}

SprImage dial(int v, int n) {
    Canvas c(30, 30);
    c.disc(15, 15, 13, pal::shade(pal::steel, 4));
    c.ring(15, 15, 13, pal::shade(pal::steel, 18));
    const double a = 6.283185307179586 * v / n;
    c.line(15, 15, 15 + static_cast<int>(11 * std::sin(a)), 15 - static_cast<int>(11 * std::cos(a)),
           pal::shade(pal::amber, 28));
    return c.image();
}

// NAV_INS2.SPR: each row's images sized for where the flight puts them, the light strip over
// the log (image 6) and the cabin frame around the window (image 89).
std::vector<SprImage> instrument_bank() {
    std::vector<SprImage> bank;
    for (int v = 0; v < 5; ++v) { // row 0: images 1..5
        bank.push_back(gauge(73, 32, v, 5, pal::green));
    }
    Canvas lamp(190, 3, pal::shade(pal::steel, 16)); // the ceiling's light strip over the log
    lamp.rect(4, 1, 182, 1, pal::shade(pal::cyan, 26));
    bank.push_back(lamp.image()); // image 6
    Canvas backing(71, 36, pal::shade(pal::steel, 5));
    backing.frame(0, 0, 71, 36, pal::shade(pal::steel, 16));
    backing.text(4, 4, "ALT", pal::shade(pal::amber, 24));
    bank.push_back(backing.image()); // image 7
    for (int v = 0; v < 18; ++v) {   // row 1: images 8..25
        bank.push_back(dial(v, 18));
    }
    for (int v = 0; v < 10; ++v) { // row 2: images 26..35
        bank.push_back(gauge(22, 28, v, 10, pal::cyan));
    }
    for (int v = 0; v < 8; ++v) { // row 3: images 36..43
        bank.push_back(gauge(22, 28, v, 8, pal::amber));
    }
    for (int v = 0; v < 26; ++v) { // rows 4 to 6: images 44..69
        bank.push_back(gauge(4, 12, (v * 7) % 13, 13, v < 13 ? pal::green : pal::red));
    }
    for (int v = 0; v < 13; ++v) { // row 7: images 70..82
        bank.push_back(gauge(3, 30, v, 13, pal::cyan));
    }
    for (int v = 0; v < 6; ++v) { // row 8: images 83..88
        bank.push_back(gauge(30, 28, v, 6, pal::red));
    }
    Canvas cabin(sw, 161);
    cabin.plate(0, 65, sw, 96, pal::steel, 10);
    for (int x = 0; x < 60; ++x) { // the window's slanted sides
        cabin.rect(x, 0, 1, 65 - x, pal::shade(pal::steel, 8));
        cabin.rect(sw - 1 - x, 0, 1, 65 - x, pal::shade(pal::steel, 8));
    }
    cabin.rect(60, 0, 200, 2, pal::shade(pal::steel, 14));
    cabin.plate(80, 67, 160, 36, pal::steel, 5);
    bank.push_back(cabin.image()); // image 89
    return bank;
}

} // namespace

std::vector<NamedFile> level22_pictures(std::uint64_t seed) {
    const Palette6 screens = interface_palette6();
    const Palette6 flight = make_palette6(3, 0);
    return {{"CON_VUE.VGA", write_vga(screens, console_view(seed + 22).pixels())},
            {"CON_ECR1.VGA", write_vga(screens, video_screen(false, seed + 23).pixels())},
            {"CON_ECR2.VGA", write_vga(screens, video_screen(true, seed + 23).pixels())},
            {"NAV_INTE.VGA", write_vga(flight, cockpit(seed + 5).pixels())}};
}

std::vector<NamedBank> level22_banks(std::uint64_t seed) {
    return {{"CON_VISA.SPR", call_bank(seed + 24)}, {"NAV_INS2.SPR", instrument_bank()}};
}

} // namespace korvalen::synth
