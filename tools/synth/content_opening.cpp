/*
 * Paints the pictures, animations and sprite sets of an opening sequence in code, with no stored
 * artwork. Small painters such as the star field, lettering, planet and station draw into a Canvas
 * that the caller passes, and later strokes cover earlier ones, so the order of calls decides what
 * stands in front. The public functions compose these into scenes and return them either as lists
 * of sprites or as named files built by write_vga and painted_animation. There is no shared state:
 * whatever looks random comes from a seed run through one hash, so equal seeds give equal
 * pictures.
 */
#include "synth/content_opening.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvalen::synth {
namespace {

// Full-screen size in pixels. The canvases handed to write_vga and the frames of the animations
// have this size; sprites choose their own.
constexpr int sw = 320;
constexpr int sh = 200;

// Where the zoom leaves the logo and where the hold draws it.
constexpr int logo_x = 89;
constexpr int logo_y = 54;
// Size of the canvas that studio_canvas paints. With the position above, the emblem's centre (66,
// 27) lands on screen at (89 + 66, 54 + 27) = (155, 81), where studio_frame centres its rings.
constexpr int logo_w = 133;
constexpr int logo_h = 82;

// The 64-bit finalizer of MurmurHash3. Callers cut several values out of one result, so high and
// low bits must both depend on the whole input. Each step can be undone, so different inputs never
// collide, and 0 maps to 0.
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
        // Position and brightness class depend on the seed and index but not on `frame`, so stars
        // stay put through an animation. The factor keeps neighbouring seeds from sharing inputs
        // as long as count stays below 7919.
        const std::uint64_t r = mix(seed * 7919 + static_cast<std::uint64_t>(i));
        const int x = static_cast<int>(r % sw);
        const int y = static_cast<int>((r >> 16) % sh);
        // Separate bit ranges supply x, y and kind. Of the 16 kinds, 0 is a twinkling star, 1 to 7
        // are dim and 8 to 15 are medium.
        const int kind = static_cast<int>((r >> 40) % 16);
        if (kind == 0) {
            // The top 16 bits give each star its own phase in a cycle of six frames, three bright
            // and three dim, so they do not blink in step.
            const int glow = (frame + static_cast<int>(r >> 48)) % 6 < 3 ? 28 : 20;
            c.set(x, y, pal::shade(pal::grey, glow));
            // A star on the border reaches one pixel outside the canvas here, so Canvas::set has
            // to accept such coordinates.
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
    // The mask is one pixel larger than the text on each side to leave room for the rim. Text is
    // inked at (1, 1), so mask cell (mx, my) belongs at (x + mx - 1, y + my - 1) and the letters
    // still start at x, y.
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
            // The shadow is tested before the rim and wins where both apply. The checks on mx and
            // my keep the lookup two cells up and left inside the mask.
            if (mx > 1 && my > 1 && inked(mx - 2, my - 2)) {
                c.set(x + mx - 1, y + my - 1, pal::shade(pal::steel, 1));
            } else if (inked(mx - 1, my) || inked(mx + 1, my) || inked(mx, my - 1) ||
                       inked(mx, my + 1)) {
                c.set(x + mx - 1, y + my - 1, pal::shade(ramp, 3));
            }
        }
    }
    for (int my = 0; my < h; ++my) {
        // Multiplying before dividing keeps the ramp smooth in integers. For scale 5, h is 37;
        // with steps 30 to 10, row 0 gets 30, row 18 gets 20 and row 36 gets 10. The ramp may run
        // in either direction.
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

// Left edge that centres the text on the screen: a width of 120 gives 100. Text wider than the
// screen gives a negative x.
int centred(std::string_view text, int scale) {
    return (sw - Canvas::text_width(text, scale)) / 2;
}

// A diagonal band of light over everything already painted in the box: the glint that runs
// across a logo or a title. `at` is where the band crosses the box's top edge.
void glint(Canvas& c, int x0, int y0, int w, int h, int at, int width) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // Adding half the row number slants the band, which moves one pixel left for every two
            // rows down. Colour 0 counts as unpainted and is skipped, so the glint must be drawn
            // after whatever it should cross.
            const int d = (x - x0) + (y - y0) / 2 - at;
            if (d < 0 || d >= width || c.at(x, y) == 0) {
                continue;
            }
            // Distance from the middle of the band, doubled to stay in integers. For width 12, d
            // from 4 to 8 is white and the rest, 0 to 3 and 9 to 11, is light grey.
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
    // The frames follow the stars so that no star breaks their lines.
    c.frame(8, 8, sw - 16, sh - 16, pal::shade(pal::steel, 7));
    c.frame(10, 10, sw - 20, sh - 20, pal::shade(pal::steel, 4));
    return c;
}

// A short rule with bright ends, above or below a caption.
void rule(Canvas& c, int y, int half) {
    // The dim bar goes first and the bright ends and centre dot overwrite it. With half = 70 it
    // covers x 90 to 229, with ends at 90 to 95 and 224 to 229; a half below 6 would let the ends
    // stick out.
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
    // With role_y 78 the rules lie at 71 and 97 and the names start at 108, 20 rows apart. Four
    // names fit, the last at 168 to 181; a fifth at 188 would run into the inner frame's bottom
    // line at 189.
    int y = role_y + 30;
    for (const std::string_view name : names) {
        lettering(c, centred(name, 2), y, name, 2, pal::accent, 24, 14);
        y += 20;
    }
    return c;
}

// Used both for the still sprite and for the animation frames, so the two show the same logo and
// the change from one to the other does not jump. Pixels outside the emblem and lettering are left
// unpainted.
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
                // The light falls off with distance from a point 7 pixels up and left of the
                // centre: step 28 there, 18 at the centre, 4 from 26 pixels away.
                c.set(x, y, pal::shade(pal::accent, 4 + static_cast<int>(light * 24)));
            } else if (r >= 21.0 && r <= 24.0) {
                // The gap between radius 18 and 21 stays unpainted and separates the ring from the
                // planet.
                c.set(x, y, pal::shade(pal::accent, r < 22.5 ? 26 : 18));
            }
        }
    }
    // Three-degree steps lie up to about 2.4 pixels apart, so the orbit shows as dots rather than
    // a closed line.
    for (int k = -60; k <= 60; ++k) {
        const double a = k / 60.0 * 3.14159;
        const int x = cx + static_cast<int>(std::lround(46 * std::cos(a)));
        // The cosine term tilts the ellipse: its right end is raised by 6 pixels and its left end
        // lowered by 6.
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

// The studio's animation: rings spread from the emblem while a glint crosses the logo; the last
// frames are the plain logo the hold shows.
Canvas studio_frame(const Canvas& logo, int f) {
    Canvas c(sw, sh, pal::black);
    const int ex = logo_x + logo_w / 2;
    const int ey = logo_y + 27;
    for (int k = 0; k < 3; ++k) {
        // Ring k starts 4 frames after the one before it and grows 9 pixels a frame. It lives for
        // ages 0 to 13, since 26 + 9 * 13 = 143 is below 150 and the next radius, 152, is not.
        const int r = 26 + 9 * (f - 4 * k);
        if (f - 4 * k >= 0 && r < 150) {
            c.ring(ex, ey, r, pal::shade(pal::accent, std::max(2, 20 - (f - 4 * k) * 2)));
        }
    }
    // Drawn after the rings, so they appear to spread from behind the logo.
    c.blit(logo, logo_x, logo_y);
    // The glint ends after frame 19 and the last ring after frame 21, which leaves frames 22 and
    // 23 of the 24 as the plain logo. Changing the frame count or the ring timing has to preserve
    // that.
    if (f < 20) {
        glint(c, logo_x, logo_y, logo_w, logo_h, -30 + f * 9, 12);
    }
    return c;
}

// The title over a planet's rim, with a glint running along the letters; played twice.
Canvas title_frame(std::uint64_t seed, int f) {
    Canvas c(sw, sh, pal::black);
    // Twinkling repeats every 6 frames and the title has 18, so the stars carry on without a jump
    // when the animation starts over.
    starfield(c, seed, 170, f);
    // The rim of a planet far below, its air glowing.
    constexpr int pcx = 160;
    constexpr int pcy = 560;
    // Centre 560 and radius 420 put the top of the rim at row 140, curving down to about row 172
    // at the screen's sides. The glow reaches 5 pixels higher, so starting the loop at row 120
    // misses nothing.
    constexpr int pr = 420;
    for (int y = 120; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const double r = std::hypot(x - pcx, y - pcy);
            if (r <= pr) {
                // The surface darkens from step 14 at the rim to 2 at 40 pixels inside it.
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
    // The band starts at -40 and moves 17 pixels a frame. At -40 and -23 its 10 pixels are still
    // left of the box, so the first two frames show no glint.
    glint(c, tx - 4, ty - 2, Canvas::text_width(title, scale) + 8, 7 * scale + 6, -40 + f * 17, 10);
    const std::string_view line = "A MISSION IN DEEP SPACE";
    c.text(centred(line, 1), ty + 7 * scale + 14, line, pal::shade(pal::grey, 22), 1);
    return c;
}

// A sphere lit from the upper left with faint bands of cloud and a thin glow of air on its lit
// rim.
void lit_planet(Canvas& c, int cx, int cy, int r, std::uint8_t ramp, std::uint64_t seed) {
    // Direction towards the light, of nearly unit length. Screen y grows downwards, so negative x
    // and y mean upper left; positive z points at the viewer.
    const double lx = -0.62;
    const double ly = -0.48;
    const double lz = 0.62;
    const double phase = static_cast<double>(mix(seed) % 1000) / 100.0;
    for (int y = cy - r - 4; y <= cy + r + 4; ++y) {
        for (int x = cx - r - 4; x <= cx + r + 4; ++x) {
            const double dx = static_cast<double>(x - cx) / r;
            const double dy = static_cast<double>(y - cy) / r;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= 1.0) {
                // For a point on the unit sphere, dx, dy and dz are also the surface normal, so
                // the dot product below is the brightness directly.
                const double dz = std::sqrt(1.0 - d2);
                const double lambert = std::max(0.0, dx * lx + dy * ly + dz * lz);
                const double bands = 0.5 + 0.5 * std::sin(dy * 9.0 + std::sin(dx * 3.0 + phase));
                // Steps run from 1 in the shade to at most 30. The bands are scaled by the light
                // as well, so clouds fade out on the dark side.
                const int step = static_cast<int>(1 + lambert * 24 + bands * lambert * 5);
                c.set(x, y, pal::shade(ramp, step));
            } else if (d2 <= (1.0 + 4.0 / r) * (1.0 + 4.0 / r)) {
                const double lit = (dx * lx + dy * ly) / std::sqrt(d2);
                if (lit > 0.1) {
                    // Rises from 0 at the rim to 1 four pixels out, which fades the glow to
                    // nothing. The test on `lit` confines it to the side facing the light.
                    const double fall = (std::sqrt(d2) - 1.0) * r / 4.0;
                    c.set(x, y, pal::shade(pal::cyan, static_cast<int>((1.0 - fall) * lit * 22)));
                }
            }
        }
    }
}

// A wheel station seen at a slant: a ring on spokes round a hub, two arrays of solar panels and
// lights along the rim; `blink` switches the lights.
void wheel_station(Canvas& c, int x, int y, double s, int blink) {
    // Everything scales with s. At s = 1 the ring is 24 by 9 pixels in radius and the panels reach
    // 28 + 22 = 50 pixels to each side, which callers need to know when they size a canvas.
    const int rx = static_cast<int>(24 * s);
    const int ry = static_cast<int>(9 * s);
    const int thick = std::max(1, static_cast<int>(2.5 * s));
    // Panels first: the ring passes in front of them.
    for (const int side : {-1, 1}) {
        const int px0 = x + side * static_cast<int>(28 * s);
        const int pw = static_cast<int>(22 * s);
        const int ph = static_cast<int>(7 * s);
        const int left = side < 0 ? px0 - pw : px0;
        c.line(x, y, px0, y, pal::shade(pal::steel, 16));
        c.rect(left, y - ph / 2, pw, ph, pal::shade(pal::accent, 8));
        // The minimum of 2 keeps the loop advancing: at s = 0.2 the spacing would truncate to 0
        // and never end.
        for (int k = 0; k <= pw; k += std::max(2, static_cast<int>(4 * s))) {
            c.rect(left + k, y - ph / 2, 1, ph, pal::shade(pal::accent, 16));
        }
        c.frame(left, y - ph / 2, pw, ph, pal::shade(pal::steel, 20));
    }
    for (int k = 0; k < 4; ++k) {
        const double a = k * 3.14159 / 2 + 0.4;
        c.line(x, y, x + static_cast<int>(rx * std::cos(a)), y + static_cast<int>(ry * std::sin(a)),
               pal::shade(pal::steel, 14));
    }
    for (int t = 0; t < thick; ++t) {
        for (int k = 0; k < 360; ++k) {
            const double a = k * 3.14159 / 180.0;
            // Each pass draws a smaller ellipse inside the last. The height shrinks by only 0.4
            // per pass, close to the ring's 9 to 24 ratio, so the slant is kept.
            const int px = x + static_cast<int>(std::lround((rx - t) * std::cos(a)));
            const int py = y + static_cast<int>(std::lround((ry - t * 0.4) * std::sin(a)));
            // The near half of the ring is lit, the far half in shade.
            c.set(px, py, pal::shade(pal::steel, std::sin(a) > 0 ? 24 - t * 3 : 12 - t * 2));
        }
    }
    c.disc(x, y, std::max(2, static_cast<int>(4 * s)), pal::shade(pal::steel, 20));
    c.disc(x - 1, y - 1, std::max(1, static_cast<int>(2 * s)), pal::shade(pal::steel, 28));
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159 / 4;
        // About every third light is red, and raising `blink` by one moves the pattern one light
        // round the rim. It repeats after three values.
        const bool on = (k + blink) % 3 == 0;
        c.set(x + static_cast<int>(rx * std::cos(a)), y + static_cast<int>(ry * std::sin(a)),
              on ? pal::shade(pal::red, 30) : pal::shade(pal::amber, 18));
    }
}

// A small craft seen from behind and above, its engine burning.
void craft(Canvas& c, int x, int y, int s, int flicker) {
    c.ellipse(x, y, 7 * s, 2 * s, pal::shade(pal::grey, 18));
    c.ellipse(x, y - 1, 6 * s, s, pal::shade(pal::grey, 25));
    c.line(x - 3 * s, y, x - 7 * s, y + 3 * s, pal::shade(pal::steel, 16));
    c.line(x + 3 * s, y, x + 7 * s, y + 3 * s, pal::shade(pal::steel, 16));
    c.disc(x + 5 * s, y - 1, std::max(1, s / 2), pal::shade(pal::cyan, 26));
    // The flame trails to the left, 3 * s pixels long and s longer on odd flicker values: 9 or 12
    // pixels for s = 3. The rows above and below it are half as long.
    const int flame = 3 * s + (flicker % 2) * s;
    for (int k = 0; k < flame; ++k) {
        c.set(x - 7 * s - k, y, pal::shade(pal::amber, 30 - k * 20 / std::max(flame, 1)));
        if (k < flame / 2) {
            c.set(x - 7 * s - k, y - 1, pal::shade(pal::amber, 20 - k * 20 / std::max(flame, 1)));
            c.set(x - 7 * s - k, y + 1, pal::shade(pal::amber, 20 - k * 20 / std::max(flame, 1)));
        }
    }
}

// A fireball: a white core in yellow and orange, ragged at the edge, with sparks thrown out.
void fireball(Canvas& c, int cx, int cy, int r, std::uint64_t seed) {
    for (int y = cy - r - 2; y <= cy + r + 2; ++y) {
        for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double a = std::atan2(dy, dx);
            // The two waves vary the edge between 0.64 and 1.0 of r, so the fireball never
            // outgrows the box being scanned. The seed shifts the ragged pattern.
            const double edge = r * (0.82 + 0.18 * std::sin(a * 7 + static_cast<double>(seed % 7)) *
                                                std::cos(a * 3));
            const double d = std::sqrt(dx * dx + dy * dy) / std::max(edge, 1.0);
            if (d > 1.0) {
                continue;
            }
            if (d < 0.3) {
                c.set(x, y, pal::white);
            } else if (d < 0.65) {
                c.set(x, y, pal::shade(pal::amber, 31 - static_cast<int>((d - 0.3) * 30)));
            } else {
                c.set(x, y, pal::shade(pal::red, 28 - static_cast<int>((d - 0.65) * 40)));
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t k = mix(seed * 31 + static_cast<std::uint64_t>(i));
        // Hundredths of a radian, 0 to 6.27, cover the full circle. Sparks fly from 1.1 to 1.69
        // times r, which for r = 56 is about 62 to 95 pixels.
        const double a = static_cast<double>(k % 628) / 100.0;
        const double d = r * (1.1 + static_cast<double>((k >> 12) % 60) / 100.0);
        c.set(cx + static_cast<int>(d * std::cos(a)), cy + static_cast<int>(d * std::sin(a)),
              pal::shade(pal::amber, 20 + static_cast<int>((k >> 24) % 11)));
    }
}

// The cockpit: a window on the station ahead above a console with the recess the gauge panel
// and the side meter fill.
Canvas cockpit_console(std::uint64_t seed, bool alarm) {
    Canvas c(sw, sh, pal::black);
    starfield(c, seed, 80, 0);
    wheel_station(c, 200, 34, 0.8, 0);
    // Window struts.
    for (int y = 0; y < 64; ++y) {
        // The struts are built from one strip per row, narrowing from 40 pixels at the top to 11
        // at row 63, which gives the window its slanted sides.
        const int inset = 40 - y * 30 / 64;
        c.rect(0, y, inset, 1, pal::shade(pal::steel, 5));
        c.rect(sw - inset, y, inset, 1, pal::shade(pal::steel, 5));
    }
    c.line(40, 0, 10, 63, pal::shade(pal::steel, 12));
    c.line(sw - 41, 0, sw - 11, 63, pal::shade(pal::steel, 12));
    // The console's sloping top and its face.
    c.gradient(0, 58, sw, 8, pal::steel, 14, 8);
    c.gradient(0, 66, sw, sh - 66, pal::steel, 7, 3);
    speckle(c, 0, 66, sw, sh - 66, pal::steel, 4, 8, 40, seed + 5);
    c.rect(86, 64, 122, 50, pal::shade(pal::steel, 1));
    c.frame(85, 63, 124, 52, pal::shade(pal::steel, 12));
    // Rows of switches and two small screens.
    for (int k = 0; k < 10; ++k) {
        const int x = 24 + k * 28;
        c.plate(x, 128, 18, 10, pal::steel, 10);
        c.rect(x + 7, 130, 4, 6, pal::shade(k % 3 == 0 ? pal::amber : pal::green, 20));
    }
    for (const int x : {20, 236}) {
        c.plate(x, 150, 64, 40, pal::steel, 9);
        c.rect(x + 4, 154, 56, 32, pal::shade(pal::green, 3));
        for (int r = 0; r < 4; ++r) {
            // Varies the bar lengths without a seed. For x = 20 they are 40, 25, 38 and 23; the
            // largest possible, 47, still fits the 56-pixel screen.
            c.rect(x + 8, 158 + r * 7, 20 + (r * 13 + x) % 28, 2, pal::shade(pal::green, 16));
        }
    }
    c.text(24, 74, "NAV", pal::shade(pal::grey, 18));
    c.text(230, 74, "COMM", pal::shade(pal::grey, 18));
    // Painted over the finished calm console. With the same seed, the calm and alarm pictures
    // therefore agree everywhere outside these areas.
    if (alarm) {
        // Warning strips lit along the console, the window's frame glowing red.
        for (const int x : {8, 224}) {
            c.rect(x, 96, 60, 8, pal::shade(pal::red, 26));
            c.text(x + 8, 97, "ALERT", pal::shade(pal::red, 6));
        }
        c.gradient(0, 58, sw, 8, pal::red, 16, 8);
        c.line(40, 0, 10, 63, pal::shade(pal::red, 22));
        c.line(sw - 41, 0, sw - 11, 63, pal::shade(pal::red, 22));
    }
    return c;
}

// A wall key pad: three columns of keys under a display slot, the door lamp's housing to its
// left.
Canvas key_pad_wall(std::uint64_t seed) {
    Canvas c(sw, sh);
    c.gradient(0, 0, sw, sh, pal::steel, 6, 3);
    speckle(c, 0, 0, sw, sh, pal::steel, 3, 9, 30, seed);
    for (int x = 0; x < sw; x += 64) {
        c.rect(x, 0, 1, sh, pal::shade(pal::steel, 2));
        for (int y = 6; y < sh; y += 24) {
            c.set(x + 4, y, pal::shade(pal::steel, 14));
        }
    }
    c.plate(140, 30, 92, 140, pal::steel, 12);
    // The slot is one pixel larger on each side than the 74 by 8 images of key_pad_displays and
    // has the same background shade.
    c.rect(148, 42, 76, 10, pal::shade(pal::green, 1));
    c.frame(147, 41, 78, 12, pal::shade(pal::steel, 4));
    const std::string_view labels = "123456789C0E";
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int x = 156 + col * 23;
            const int y = 56 + row * 28;
            c.plate(x, y, 18, 18, pal::grey, 16);
            // Row and column index the label string, so the bottom row takes characters 9 to 11:
            // C, 0 and E.
            c.text(x + 6, y + 5, labels.substr(static_cast<std::size_t>(row * 3 + col), 1),
                   pal::shade(pal::steel, 4));
        }
    }
    c.plate(50, 89, 26, 26, pal::steel, 10);
    c.disc(63, 102, 7, pal::shade(pal::steel, 2));
    return c;
}

} // namespace

// The order fixes the image numbers: 0 to 15 range display, 16 to 30 slider, 31 and 32 lamp dark
// and lit, 33 to 36 level meter. Adding an image anywhere but at the end shifts those after it.
std::vector<SprImage> console_overlays() {
    std::vector<SprImage> images;
    for (int k = 0; k < 16; ++k) {
        // The range to the station falling as it comes closer.
        Canvas c(50, 30, pal::shade(pal::green, 2));
        for (int x = 0; x < 50; x += 10) {
            c.rect(x, 0, 1, 30, pal::shade(pal::green, 6));
        }
        c.rect(0, 20, 50, 1, pal::shade(pal::green, 8));
        c.disc(6 + k * 2, 20, 2, pal::shade(pal::green, 28));
        // Counts from 1500 down to 150 in steps of 90, while the dot moves from x 6 to 36.
        c.text(4, 4, std::to_string(1500 - k * 90), pal::shade(pal::green, 24));
        c.frame(0, 0, 50, 30, pal::shade(pal::green, 12));
        images.push_back(c.image());
    }
    for (int k = 0; k < 15; ++k) {
        Canvas c(72, 40);
        c.plate(0, 0, 72, 40, pal::steel, 9);
        c.rect(4, 34, 52, 3, pal::shade(pal::steel, 2));
        // Three and a half pixels per image, truncated, so the marker moves by 3 and 4 in turn. At
        // k = 14 it stands at 53 and 54, still on the track that ends at 55.
        c.rect(4 + k * 7 / 2, 32, 2, 7, pal::shade(pal::amber, 28));
        images.push_back(c.image());
    }
    for (const int step : {6, 30}) {
        Canvas c(6, 5, pal::shade(pal::steel, 3));
        c.rect(1, 1, 4, 3, pal::shade(pal::red, step));
        images.push_back(c.image());
    }
    for (int k = 0; k < 4; ++k) {
        Canvas c(30, 44);
        c.plate(0, 0, 30, 44, pal::steel, 10);
        c.rect(10, 4, 10, 36, pal::shade(pal::steel, 2));
        // Levels are 8, 16, 24 and 32 pixels, measured up from the bottom of the tube; the highest
        // turns red.
        const int level = 8 + k * 8;
        c.rect(11, 40 - level, 8, level, pal::shade(k == 3 ? pal::red : pal::cyan, 22));
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> key_pad_displays() {
    std::vector<SprImage> images;
    // Image k - 1 shows k stars, so there is none for an empty display. The lit lamp follows as
    // image 5 and the dark one as image 6.
    for (int k = 1; k <= 5; ++k) {
        Canvas c(74, 8, pal::shade(pal::green, 1));
        for (int i = 0; i < k; ++i) {
            c.text(4 + i * 10, 0, "*", pal::shade(pal::green, 28));
        }
        images.push_back(c.image());
    }
    for (const bool lit : {true, false}) {
        Canvas c(14, 14);
        c.disc(7, 7, 6, pal::shade(lit ? pal::green : pal::steel, lit ? 28 : 4));
        if (lit) {
            c.disc(5, 5, 2, pal::shade(pal::green, 31));
        }
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> station_coming_closer() {
    std::vector<SprImage> images;
    for (int k = 0; k < 7; ++k) {
        const double scale = 0.2 + k * 0.22;
        // The canvas grows with the station: 100 pixels is its full span at scale 1, plus a small
        // margin. The first image, at 0.2, is 24 by 8 pixels.
        const int w = static_cast<int>(100 * scale) + 4;
        const int h = static_cast<int>(22 * scale) + 4;
        Canvas c(w, h);
        wheel_station(c, w / 2, h / 2, scale, k);
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> eyes_behind_grille() {
    std::vector<SprImage> images;
    // Read together with `gaze`, one entry per image: shut, half open looking left, wide open
    // looking right, nearly shut looking ahead.
    constexpr std::array<int, 4> openness = {0, 2, 3, 1};
    constexpr std::array<int, 4> gaze = {0, -2, 2, 0};
    for (int k = 0; k < 4; ++k) {
        Canvas c(120, 70);
        c.plate(0, 0, 120, 70, pal::steel, 8);
        c.rect(6, 6, 108, 58, pal::shade(pal::steel, 1));
        // The eyes first, then the slats across them.
        const int open = openness[static_cast<std::size_t>(k)];
        if (open > 0) {
            for (const int ex : {44, 76}) {
                const int x = ex + gaze[static_cast<std::size_t>(k)];
                c.ellipse(x, 34, 9, 2 + 2 * open, pal::shade(pal::amber, 14 + 4 * open));
                c.ellipse(x, 34, 2, 1 + 2 * open, pal::shade(pal::red, 8));
                c.set(x - 3, 33 - open, pal::shade(pal::amber, 31));
            }
        }
        for (int y = 8; y < 62; y += 7) {
            c.rect(6, y, 108, 3, pal::shade(pal::steel, 12));
            c.rect(6, y, 108, 1, pal::shade(pal::steel, 18));
        }
        for (const int x : {4, 114}) {
            for (const int y : {4, 64}) {
                c.disc(x, y, 1, pal::shade(pal::steel, 22));
            }
        }
        images.push_back(c.image());
    }
    return images;
}

std::vector<SprImage> pressing_hand() {
    std::vector<SprImage> images;
    for (const bool pressing : {false, true}) {
        Canvas c(28, 90);
        const int tip = pressing ? 3 : 0;
        // The finger, the back of the glove, the cuff and the sleeve below it.
        c.rect(11, tip, 6, 22 - tip, pal::shade(pal::grey, 22));
        c.rect(12, tip, 3, 20 - tip, pal::shade(pal::grey, 27));
        c.rect(4, 18, 20, 26, pal::shade(pal::grey, 18));
        c.rect(5, 20, 6, 22, pal::shade(pal::grey, 23));
        c.rect(2, 44, 24, 8, pal::shade(pal::amber, 14));
        c.rect(3, 52, 22, 38, pal::shade(pal::steel, 12));
        c.rect(4, 52, 6, 38, pal::shade(pal::steel, 17));
        // Both images pass the same point, the finger's middle column on the top row, whether or
        // not the tip is lowered.
        images.push_back(c.image(14, 0));
    }
    return images;
}

void add_introduction_controls(std::vector<NamedFile>& out, std::uint64_t seed) {
    const Palette6 p = make_palette6(0, 0);
    // Painted once and written under two names below, so those two pictures are identical.
    const Canvas calm = cockpit_console(seed + 20, false);
    out.push_back({"PSEQ2_1.VGA", write_vga(p, calm.pixels())});
    out.push_back({"PSEQ2_2.VGA", write_vga(p, cockpit_console(seed + 20, true).pixels())});
    out.push_back({"PSEQ12_1.VGA", write_vga(p, calm.pixels())});
    out.push_back({"PSEQ10_1.VGA", write_vga(p, key_pad_wall(seed + 21).pixels())});
}

std::vector<SprImage> craft_from_behind(int count, int w, int h) {
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        Canvas c(w, h);
        const int cx = w / 2;
        const int cy = h * 11 / 20;
        // Wings, a tail fin, the hull and its engine.
        for (int k = 0; k <= w / 2 - 1; ++k) {
            // Raises the wings towards their tips. For a 100 by 50 image the tip, at k = 49, is 49
            // * 50 / 500 = 4 pixels higher than the root.
            const int lift = k * h / (5 * std::max(w, 1));
            c.rect(cx - k, cy - lift, 1, std::max(2, h / 14),
                   pal::shade(pal::steel, 18 - k * 10 / w));
            c.rect(cx + k, cy - lift, 1, std::max(2, h / 14),
                   pal::shade(pal::steel, 14 - k * 10 / w));
        }
        for (int y = h / 12; y < cy; ++y) {
            // The fin widens downwards from a half width of 1; in a 100 by 50 image it reaches 5
            // just above the hull.
            const int half = std::max(1, (y - h / 12) * w / (16 * std::max(cy, 1)));
            c.rect(cx - half, y, 2 * half + 1, 1, pal::shade(pal::steel, 22 - 10 * y / h));
        }
        c.ellipse(cx, cy, w * 3 / 10, h / 5, pal::shade(pal::grey, 14));
        c.ellipse(cx - w / 30, cy - h / 40, w * 5 / 20, h / 6, pal::shade(pal::grey, 20));
        // The size of the glow cycles over three images and its shade over two, so the flicker
        // repeats every six.
        const int glow = std::max(2, w / 8) + (i % 3);
        c.disc(cx, cy + h / 12, glow + 2, pal::shade(pal::amber, 16));
        c.disc(cx, cy + h / 12, glow, pal::shade(pal::amber, 28 - (i % 2) * 4));
        c.disc(cx, cy + h / 12, std::max(1, glow / 2), pal::white);
        images.push_back(c.image());
    }
    return images;
}

void add_introduction_space(std::vector<NamedFile>& out, std::uint64_t seed) {
    const Palette6 p = make_palette6(0, 0);
    // The approach: the station over its planet, the pilot's craft closing in.
    Canvas sky(sw, sh, pal::black);
    starfield(sky, seed + 11, 150, 0);
    lit_planet(sky, 255, 205, 110, pal::accent, seed);
    out.push_back({"PSEQ1.ANM", painted_animation(p, 12, [&](int f) {
                       // Each frame starts from a fresh copy of the sky, so the moving station and
                       // craft leave no trail.
                       Canvas c = sky;
                       wheel_station(c, 118, 74, 1.0 + f * 0.06, f);
                       // Over 12 frames the craft goes from (28, 168) to (105, 102) and shrinks
                       // from size 3 to 2 at frame 5 and to 1 at frame 10, while the station grows
                       // from 1.0 to 1.66.
                       craft(c, 28 + f * 7, 168 - f * 6, std::max(1, 3 - f / 5), f);
                       return c;
                   })});
    // Deep space with one distant world: the star field is drawn over its black.
    Canvas deep(sw, sh, pal::black);
    lit_planet(deep, 48, 36, 26, pal::cyan, seed + 1);
    out.push_back({"PSEQ7_1.VGA", write_vga(p, deep.pixels())});
    // The station from afar, then the same view in flames.
    Canvas far(sw, sh, pal::black);
    starfield(far, seed + 12, 160, 0);
    lit_planet(far, 40, 230, 90, pal::accent, seed + 2);
    wheel_station(far, 160, 100, 2.6, 0);
    out.push_back({"PSEQ11_1.VGA", write_vga(p, far.pixels())});
    out.push_back({"PSEQ14_1.VGA", write_vga(p, far.pixels())});
    // A copy of the same view with the fireball on the station's centre, so the two pictures
    // differ only by the explosion.
    Canvas boom = far;
    fireball(boom, 160, 100, 56, seed + 3);
    out.push_back({"PSEQ14_2.VGA", write_vga(p, boom.pixels())});
}

SprImage studio_logo() {
    return studio_canvas().image();
}

std::vector<NamedFile> presentation_pictures(std::uint64_t seed) {
    std::vector<NamedFile> out;
    const Canvas logo = studio_canvas();
    // The studio animation has its own palette; the title, the presentation card and the credits
    // share the one made below.
    out.push_back({"CONCEPT.ANM", painted_animation(concept_palette6(), 24,
                                                    [&](int f) { return studio_frame(logo, f); })});
    const Palette6 t = make_palette6(0, 0);
    out.push_back(
        {"TITRE.ANM", painted_animation(t, 18, [&](int f) { return title_frame(seed, f); })});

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
    // The file number is the card's position plus one, WHO1 to WHO4. The bound is written out, so
    // a card added to the array also needs it raised.
    for (int i = 0; i < 4; ++i) {
        out.push_back({"WHO" + std::to_string(i + 1) + ".VGA", write_vga(t, cards[i].pixels())});
    }
    return out;
}

} // namespace korvalen::synth
