#include "synth/content_opening.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvalen::synth {
namespace {

constexpr int sw = 320;
constexpr int sh = 200;

// Where the zoom leaves the logo and where the hold draws it.
constexpr int logo_x = 89;
constexpr int logo_y = 54;
constexpr int logo_w = 133;
constexpr int logo_h = 82;

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

// Stars of three brightnesses; the brightest few twinkle with `frame`.
void starfield(Canvas& c, std::uint64_t seed, int count, int frame) {
    for (int i = 0; i < count; ++i) {
        const std::uint64_t r = mix(seed * 7919 + static_cast<std::uint64_t>(i));
        const int x = static_cast<int>(r % sw);
        const int y = static_cast<int>((r >> 16) % sh);
        const int kind = static_cast<int>((r >> 40) % 16);
        if (kind == 0) {
            const int glow = (frame + static_cast<int>(r >> 48)) % 6 < 3 ? 28 : 20;
            c.set(x, y, pal::shade(pal::grey, glow));
            c.set(x - 1, y, pal::shade(pal::grey, glow - 10));
            c.set(x + 1, y, pal::shade(pal::grey, glow - 10));
            c.set(x, y - 1, pal::shade(pal::grey, glow - 10));
            c.set(x, y + 1, pal::shade(pal::grey, glow - 10));
        } else {
            c.set(x, y, pal::shade(pal::grey, kind < 8 ? 7 : 14));
        }
    }
}

// Lettering in the 5 x 7 font with a ramp running down each line, a dark rim and a drop
// shadow: the difference between a title and a label.
void lettering(Canvas& c, int x, int y, std::string_view text, int scale, std::uint8_t ramp,
               int top_step, int bottom_step) {
    const int w = Canvas::text_width(text, scale) + 2;
    const int h = 7 * scale + 2;
    Canvas mask(w, h);
    mask.text(1, 1, text, 1, scale);
    const auto inked = [&](int mx, int my) { return mask.at(mx, my) != 0; };
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            if (inked(mx, my)) {
                continue;
            }
            if (mx > 1 && my > 1 && inked(mx - 2, my - 2)) {
                c.set(x + mx - 1, y + my - 1, pal::shade(pal::steel, 1));
            } else if (inked(mx - 1, my) || inked(mx + 1, my) || inked(mx, my - 1) ||
                       inked(mx, my + 1)) {
                c.set(x + mx - 1, y + my - 1, pal::shade(ramp, 3));
            }
        }
    }
    for (int my = 0; my < h; ++my) {
        const int step = top_step + (bottom_step - top_step) * my / std::max(h - 1, 1);
        for (int mx = 0; mx < w; ++mx) {
            if (inked(mx, my)) {
                // A lighter first row of every font pixel: the bevel of engraved letters.
                const bool edge = (my - 1) % scale == 0 && scale > 2;
                c.set(x + mx - 1, y + my - 1, pal::shade(ramp, step + (edge ? 4 : 0)));
            }
        }
    }
}

int centred(std::string_view text, int scale) {
    return (sw - Canvas::text_width(text, scale)) / 2;
}

// A diagonal band of light over everything already painted in the box: the glint that runs
// across a logo or a title. `at` is where the band crosses the box's top edge.
void glint(Canvas& c, int x0, int y0, int w, int h, int at, int width) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const int d = (x - x0) + (y - y0) / 2 - at;
            if (d < 0 || d >= width || c.at(x, y) == 0) {
                continue;
            }
            const int centre = std::abs(2 * d - width);
            c.set(x, y, centre < width / 2 ? pal::white : pal::shade(pal::grey, 27));
        }
    }
}

// The card ground: a dark gradient, a thin field of stars and a fine frame.
Canvas card_ground(std::uint64_t seed) {
    Canvas c(sw, sh);
    c.gradient(0, 0, sw, sh, pal::steel, 0, 3);
    starfield(c, seed, 90, 0);
    c.frame(8, 8, sw - 16, sh - 16, pal::shade(pal::steel, 7));
    c.frame(10, 10, sw - 20, sh - 20, pal::shade(pal::steel, 4));
    return c;
}

// A short rule with bright ends, above or below a caption.
void rule(Canvas& c, int y, int half) {
    c.rect(sw / 2 - half, y, 2 * half, 1, pal::shade(pal::accent, 16));
    c.rect(sw / 2 - half, y, 6, 1, pal::shade(pal::accent, 26));
    c.rect(sw / 2 + half - 6, y, 6, 1, pal::shade(pal::accent, 26));
    c.set(sw / 2, y, pal::shade(pal::accent, 30));
}

// A card with its role in white across rows `role_y`..+13 and the names below it in the
// palette's own hue.
Canvas credit_card(std::string_view role, int role_y, std::initializer_list<std::string_view> names,
                   std::uint64_t seed) {
    Canvas c = card_ground(seed);
    rule(c, role_y - 7, 70);
    c.text(centred(role, 2), role_y, role, pal::white, 2);
    rule(c, role_y + 19, 70);
    int y = role_y + 30;
    for (const std::string_view name : names) {
        lettering(c, centred(name, 2), y, name, 2, pal::accent, 24, 14);
        y += 20;
    }
    return c;
}

Canvas studio_canvas() {
    Canvas c(logo_w, logo_h);
    constexpr int cx = logo_w / 2;
    constexpr int cy = 27;
    // The emblem: a planet in a ring, crossed by the orbit of a bright moon.
    for (int y = cy - 26; y <= cy + 26; ++y) {
        for (int x = cx - 26; x <= cx + 26; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r <= 18.0) {
                // Lit from the upper left.
                const double light = std::clamp(1.0 - std::hypot(dx + 7, dy + 7) / 26.0, 0.0, 1.0);
                c.set(x, y, pal::shade(pal::accent, 4 + static_cast<int>(light * 24)));
            } else if (r >= 21.0 && r <= 24.0) {
                c.set(x, y, pal::shade(pal::accent, r < 22.5 ? 26 : 18));
            }
        }
    }
    for (int k = -60; k <= 60; ++k) {
        const double a = k / 60.0 * 3.14159;
        const int x = cx + static_cast<int>(std::lround(46 * std::cos(a)));
        const int y = cy + static_cast<int>(std::lround(9 * std::sin(a) - 6 * std::cos(a)));
        // Behind the planet on its far side.
        if (std::sin(a) < 0 && std::hypot(x - cx, y - cy) < 18.5) {
            continue;
        }
        c.set(x, y, pal::shade(pal::grey, 24));
    }
    c.disc(cx + 38, cy - 9, 3, pal::shade(pal::grey, 30));
    c.set(cx + 37, cy - 10, pal::white);
    lettering(c, (logo_w - Canvas::text_width("SYNTH WORKS", 2)) / 2 + 1, 58, "SYNTH WORKS", 2,
              pal::grey, 30, 16);
    c.rect(14, 77, logo_w - 28, 1, pal::shade(pal::accent, 20));
    return c;
}

Bytes animation(const Palette6& p, int frames, const std::function<Canvas(int)>& paint) {
    std::vector<Bytes> list;
    for (int f = 0; f < frames; ++f) {
        list.push_back(paint(f).pixels());
    }
    return write_anm(p, list);
}

// The studio's animation: rings spread from the emblem while a glint crosses the logo; the last
// frames are the plain logo the hold shows.
Canvas studio_frame(const Canvas& logo, int f) {
    Canvas c(sw, sh, pal::black);
    const int ex = logo_x + logo_w / 2;
    const int ey = logo_y + 27;
    for (int k = 0; k < 3; ++k) {
        const int r = 26 + 9 * (f - 4 * k);
        if (f - 4 * k >= 0 && r < 150) {
            c.ring(ex, ey, r, pal::shade(pal::accent, std::max(2, 20 - (f - 4 * k) * 2)));
        }
    }
    c.blit(logo, logo_x, logo_y);
    if (f < 20) {
        glint(c, logo_x, logo_y, logo_w, logo_h, -30 + f * 9, 12);
    }
    return c;
}

// The title over a planet's rim, with a glint running along the letters; played twice.
Canvas title_frame(std::uint64_t seed, int f) {
    Canvas c(sw, sh, pal::black);
    starfield(c, seed, 170, f);
    // The rim of a planet far below, its air glowing.
    constexpr int pcx = 160;
    constexpr int pcy = 560;
    constexpr int pr = 420;
    for (int y = 120; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const double r = std::hypot(x - pcx, y - pcy);
            if (r <= pr) {
                const double depth = std::min(1.0, (pr - r) / 40.0);
                c.set(x, y, pal::shade(pal::accent, 14 - static_cast<int>(depth * 12)));
            } else if (r <= pr + 5) {
                c.set(x, y, pal::shade(pal::cyan, 24 - static_cast<int>((r - pr) * 3)));
            }
        }
    }
    const std::string_view title = "KORVALEN";
    constexpr int scale = 5;
    const int tx = centred(title, scale);
    constexpr int ty = 48;
    lettering(c, tx, ty, title, scale, pal::steel, 30, 10);
    glint(c, tx - 4, ty - 2, Canvas::text_width(title, scale) + 8, 7 * scale + 6, -40 + f * 17, 10);
    const std::string_view line = "A MISSION IN DEEP SPACE";
    c.text(centred(line, 1), ty + 7 * scale + 14, line, pal::shade(pal::grey, 22), 1);
    return c;
}

} // namespace

SprImage studio_logo() {
    return studio_canvas().image();
}

std::vector<NamedFile> presentation_pictures(std::uint64_t seed) {
    std::vector<NamedFile> out;
    const Canvas logo = studio_canvas();
    out.push_back({"CONCEPT.ANM", animation(concept_palette6(), 24,
                                            [&](int f) { return studio_frame(logo, f); })});
    const Palette6 t = make_palette6(0, 0);
    out.push_back({"TITRE.ANM", animation(t, 18, [&](int f) { return title_frame(seed, f); })});

    Canvas presents = card_ground(seed);
    lettering(presents, centred("SYNTH WORKS", 3), 44, "SYNTH WORKS", 3, pal::accent, 28, 12);
    presents.text(centred("PRESENTS", 2), 86, "PRESENTS", pal::white, 2);
    rule(presents, 110, 50);
    out.push_back({"PRESENTE.VGA", write_vga(t, presents.pixels())});

    const Canvas cards[] = {
        credit_card("A GAME BY", 78, {"THE SYNTH KIT"}, seed + 1),
        credit_card("PROGRAMMING", 78, {"A. ALGORITHM", "B. BITSHIFT"}, seed + 2),
        credit_card("GRAPHICS", 78, {"C. CANVAS", "P. PALETTE"}, seed + 3),
        credit_card("MUSIC AND SOUND", 78, {"W. WAVEFORM"}, seed + 4),
    };
    for (int i = 0; i < 4; ++i) {
        out.push_back({"WHO" + std::to_string(i + 1) + ".VGA", write_vga(t, cards[i].pixels())});
    }
    return out;
}

} // namespace korvalen::synth
