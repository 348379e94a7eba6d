#include "synth/content_death.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_glyphs.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace korvalen::synth {
namespace {

constexpr int sw = 320;
constexpr int sh = 200;

// The part of MORT0.VGA the figure is allowed to rise through.
constexpr int window_left = 55;
constexpr int window_top = 26;
constexpr int window_right = 264;
constexpr int window_bottom = 173;

// Where each pose is placed across the window; each image is as wide as keeps its figure on
// the window's centre line.
constexpr std::array<int, 6> pose_x = {55, 75, 95, 95, 90, 55};
constexpr int figure_height = 200;
// The figure's feet in its image: at the start its head shows just above the fallen body.
constexpr int figure_feet = 188;

Palette6 death_palette() {
    return make_palette6(4, 1);
}

// A corridor floor and walls in perspective, lit from a lamp far away.
void hall(Canvas& c, int left, int top, int right, int bottom) {
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    c.gradient(left, top, w, h * 55 / 100, pal::steel, 3, 9);
    c.gradient(left, top + h * 55 / 100, w, h - h * 55 / 100, pal::red, 4, 10);
    const int vx = (left + right) / 2;
    const int vy = top + h * 55 / 100;
    for (int k = 0; k <= 8; ++k) {
        const int x = left + w * k / 8;
        c.line(vx + (x - vx) / 6, vy, x, bottom, pal::shade(pal::red, 3));
    }
    for (int k = 1; k < 6; ++k) {
        const int y = vy + (bottom - vy) * k * k / 25;
        c.line(left, y, right, y, pal::shade(pal::red, 3 + k));
    }
    c.rect(vx - 30, vy - 36, 60, 36, pal::shade(pal::steel, 2));
    c.frame(vx - 30, vy - 36, 60, 36, pal::shade(pal::steel, 12));
    c.rect(vx - 6, top + 6, 12, 3, pal::shade(pal::amber, 28));
}

// The player lying on the floor, head to the left, in a pool of blood.
void fallen_body(Canvas& c, int cx, int cy) {
    c.ellipse(cx + 4, cy + 6, 62, 9, pal::shade(pal::red, 12));
    c.ellipse(cx - 16, cy + 8, 30, 6, pal::shade(pal::red, 16));
    c.ellipse(cx, cy, 30, 8, pal::shade(pal::steel, 14)); // torso
    c.ellipse(cx - 2, cy - 2, 24, 4, pal::shade(pal::steel, 18));
    c.rect(cx + 26, cy - 5, 34, 5, pal::shade(pal::steel, 11)); // legs
    c.rect(cx + 26, cy + 2, 30, 5, pal::shade(pal::steel, 10));
    c.rect(cx + 58, cy - 6, 6, 7, pal::shade(pal::grey, 6)); // boots
    c.rect(cx + 54, cy + 1, 6, 7, pal::shade(pal::grey, 6));
    c.line(cx - 14, cy - 6, cx + 6, cy - 18, pal::shade(pal::steel, 12)); // a raised arm
    c.line(cx - 13, cy - 6, cx + 7, cy - 18, pal::shade(pal::steel, 12));
    c.disc(cx + 8, cy - 19, 3, pal::shade(pal::steel, 16));
    c.line(cx - 10, cy + 6, cx + 10, cy + 12, pal::shade(pal::steel, 10));
    c.disc(cx - 40, cy - 1, 10, pal::shade(pal::grey, 16)); // helmet
    c.ellipse(cx - 44, cy, 5, 6, pal::shade(pal::cyan, 8)); // its dark visor
    c.line(cx - 47, cy - 4, cx - 42, cy + 4, pal::shade(pal::cyan, 22));
    c.rect(cx - 8, cy - 3, 6, 3, pal::shade(pal::amber, 24)); // oxygen light, still on
}

// The helmet's inner rim around the window: the figure leaves through it.
void visor_frame(Canvas& c) {
    c.fill(pal::shade(pal::steel, 2));
    speckle(c, 0, 0, sw, sh, pal::steel, 3, 6, 80, 0x3017);
    c.plate(window_left - 8, window_top - 8, window_right - window_left + 17,
            window_bottom - window_top + 17, pal::steel, 10);
    c.frame(window_left - 1, window_top - 1, window_right - window_left + 3,
            window_bottom - window_top + 3, pal::shade(pal::red, 20));
    for (int k = 0; k < 4; ++k) {
        c.rect(16, 40 + 30 * k, 22, 10,
               pal::shade(k == 0 ? pal::red : pal::steel, k == 0 ? 26 : 8));
        c.rect(282, 40 + 30 * k, 22, 10, pal::shade(pal::steel, 8));
    }
    c.text(18, 178, "VITAL SIGNS LOST", pal::shade(pal::red, 26));
}

Canvas dying_scene() {
    Canvas c(sw, sh);
    visor_frame(c);
    Canvas inside(window_right - window_left + 1, window_bottom - window_top + 1);
    hall(inside, 0, 0, inside.width() - 1, inside.height() - 1);
    fallen_body(inside, 100, 126);
    c.blit(inside, window_left, window_top);
    return c;
}

// A well-mixed number per pixel, so frost and glow have no visible pattern.
unsigned scatter(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 0x9E3779B1u ^ static_cast<unsigned>(y) * 0x85EBCA77u ^
                 seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The visor seen from inside while the air runs out: frost creeps in from the rim, the gauge
// empties and the view darkens.
Canvas suffocating(int f, int frames) {
    Canvas c(sw, sh);
    hall(c, 0, 0, sw - 1, sh - 1);
    const int frost = 40 + 260 * f / (frames - 1);
    for (int y = 0; y < sh; y += 1) {
        for (int x = 0; x < sw; ++x) {
            const int dx = (x - 160) * 100 / 160;
            const int dy = (y - 100) * 100 / 100;
            const int from_centre = dx * dx + dy * dy; // 0 centre, 10000 at the rim
            const int noise = static_cast<int>(scatter(x, y, static_cast<unsigned>(f)) % 97u);
            if (from_centre + noise * 40 > 14000 - frost * 20) {
                c.set(x, y, pal::shade(pal::cyan, 6 + (noise % 9)));
            }
        }
    }
    const int level = std::max(0, 100 - 100 * f / (frames - 2));
    c.plate(12, 150, 70, 38, pal::steel, 8);
    c.text(18, 154, "O2", pal::shade(pal::cyan, 26), 2);
    c.frame(18, 172, 58, 10, pal::shade(pal::grey, 20));
    c.rect(19, 173, 56 * level / 100, 8, pal::shade(level > 25 ? pal::cyan : pal::red, 24));
    if (level == 0 || f % 2 == 1) {
        c.text(110, 20, "OXYGEN DEPLETED", pal::shade(pal::red, 28), 2);
    }
    return c;
}

// Dark space with a burning planet's rim below and the station adrift; the middle stays dark
// for the typed lines.
Canvas game_over_backdrop(std::uint64_t seed) {
    Canvas c(sw, sh, pal::black);
    speckle(c, 0, 0, sw, sh, pal::grey, 8, 26, 5, seed);
    for (int r = 260; r > 200; r -= 6) {
        c.disc(160, 430, r, pal::shade(pal::red, 2 + (260 - r) / 5));
    }
    c.ellipse(160, 196, 150, 14, pal::shade(pal::red, 20));
    c.ellipse(160, 199, 140, 10, pal::shade(pal::amber, 22));
    const int sx = 262;
    const int sy = 30;
    c.ring(sx, sy, 14, pal::shade(pal::steel, 12));
    c.rect(sx - 22, sy - 1, 44, 3, pal::shade(pal::steel, 10));
    c.disc(sx, sy, 4, pal::shade(pal::steel, 8));
    c.line(sx + 10, sy + 6, sx + 18, sy + 14, pal::shade(pal::steel, 6)); // a broken strut
    c.rect(24, 52, sw - 48, 90, pal::black); // no stars behind the typed lines
    c.frame(4, 4, sw - 8, sh - 8, pal::shade(pal::red, 10));
    c.frame(6, 6, sw - 12, sh - 12, pal::shade(pal::red, 5));
    return c;
}

// Glows around the figure: a thinner or wider aura per pose, so that it seems to flicker.
void aura(Canvas& c, int cx, int head_y, int reach, std::uint64_t seed) {
    for (int y = head_y - 12; y < figure_feet + 4; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const int dx = std::abs(x - cx);
            const unsigned hash = scatter(x, y, static_cast<unsigned>(seed) + 7u);
            if (hash % 100 <
                static_cast<unsigned>(std::max(0, 24 - dx * 24 / std::max(reach, 1)))) {
                c.set(x, y, pal::shade(pal::cyan, 8 + static_cast<int>(hash % 6)));
            }
        }
    }
}

SprImage rising_figure(int pose) {
    const int width = 2 * (160 - pose_x[static_cast<std::size_t>(pose)]);
    Canvas c(width, figure_height);
    const int cx = width / 2;
    const int head_y = figure_feet - 64;
    aura(c, cx, head_y, width / 2 - 1, static_cast<std::uint64_t>(pose));
    const std::uint8_t body = pal::shade(pal::cyan, 20);
    const std::uint8_t light = pal::shade(pal::cyan, 27);
    c.ellipse(cx, head_y + 30, 11, 20, body); // body, fading into a wisp below
    for (int k = 0; k < 14; ++k) {
        c.rect(cx - 8 + k / 2 + (k % 3 == 0 ? 1 : 0), head_y + 48 + k, 16 - k, 1, body);
    }
    c.disc(cx, head_y, 8, light);
    c.set(cx - 3, head_y - 1, pal::shade(pal::cyan, 4));
    c.set(cx + 3, head_y - 1, pal::shade(pal::cyan, 4));
    const int lift = (pose * 5) % 12; // the arms rise and fall from pose to pose
    c.line(cx - 9, head_y + 18, cx - 24, head_y + 6 - lift, body);
    c.line(cx - 9, head_y + 19, cx - 24, head_y + 7 - lift, body);
    c.line(cx + 9, head_y + 18, cx + 24, head_y + 6 - lift, body);
    c.line(cx + 9, head_y + 19, cx + 24, head_y + 7 - lift, body);
    c.ring(cx, head_y - 14, 6, pal::shade(pal::amber, 26)); // a halo
    return c.image();
}

// Each glyph over a dark shadow one pixel down and right, so the lines read over any backdrop.
SprImage typed_glyph(std::uint8_t code) {
    const SprImage letter =
        soft_glyph_image(code, 7, 0, pal::shade(pal::red, 30), pal::shade(pal::red, 15));
    Canvas c(letter.width + 1, 8);
    for (int y = 0; y < letter.height; ++y) {
        for (int x = 0; x < letter.width; ++x) {
            if (letter.pixels[static_cast<std::size_t>(y * letter.width + x)] != 0) {
                c.set(x + 1, y + 1, pal::shade(pal::red, 3));
            }
        }
    }
    for (int y = 0; y < letter.height; ++y) {
        for (int x = 0; x < letter.width; ++x) {
            const std::uint8_t v = letter.pixels[static_cast<std::size_t>(y * letter.width + x)];
            if (v != 0) {
                c.set(x, y, y < 2 ? pal::shade(pal::amber, 29) : v);
            }
        }
    }
    return c.image();
}

} // namespace

std::vector<NamedFile> death_pictures(std::uint64_t seed) {
    const Palette6 p = death_palette();
    std::vector<NamedFile> out;
    out.push_back({"MORT0.VGA", write_vga(p, dying_scene().pixels())});
    constexpr int suffocation_frames = 10;
    std::vector<Bytes> frames;
    for (int f = 0; f < suffocation_frames; ++f) {
        frames.push_back(suffocating(f, suffocation_frames).pixels());
    }
    out.push_back({"MORT1.ANM", write_anm(p, frames)});
    out.push_back({"GAMEOVER.VGA", write_vga(p, game_over_backdrop(seed + 10).pixels())});
    return out;
}

std::vector<NamedBank> death_banks() {
    std::vector<SprImage> figure;
    for (int pose = 0; pose < 6; ++pose) {
        figure.push_back(rising_figure(pose));
    }
    std::vector<std::uint8_t> codes = cinematic_glyph_codes();
    codes.resize(69);
    std::vector<SprImage> font;
    for (const std::uint8_t code : codes) {
        font.push_back(typed_glyph(code));
    }
    return {{"MORT0.SPR", figure}, {"TYPOOVER.SPR", font}};
}

} // namespace korvalen::synth
