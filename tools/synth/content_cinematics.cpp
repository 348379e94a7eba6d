/*
 * Paints the full-screen cinematic pictures and animations and returns them as packed files with
 * their names. Small scene painters draw onto 320 x 200 canvases, the size the animation writer
 * needs for its 64000-byte frames. Most animations pair a fixed backdrop with a function that
 * draws the moving part for a given frame number. One seed runs through all groups, with a
 * different offset for each star field painted here, so the same seed gives the same stars.
 */
#include "synth/content_cinematics.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_death.hpp"
#include "synth/content_opening.hpp"
#include "synth/content_palette.hpp"
#include "synth/content_random.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace korvalen::synth {
namespace {

constexpr int sw = 320;
constexpr int sh = 200;

Canvas space(std::uint64_t seed, int density = 6) {
    Canvas c(sw, sh, pal::black);
    // The density is in pixels per thousand, so 6 gives about 384 stars on the whole screen.
    speckle(c, 0, 0, sw, sh, pal::grey, 10, 30, density, seed);
    return c;
}

void planet(Canvas& c, int cx, int cy, int r, std::uint8_t ramp) {
    // Smaller, lighter discs are stacked towards the upper left, as if lit from there. At r = 10
    // the disc with k = 5 is shifted by 1 and has step 13. The minimum decrement of 1 keeps the
    // loop moving for radii below 10, and r = 0 paints nothing.
    for (int k = r; k > 0; k -= std::max(r / 10, 1)) {
        c.disc(cx - (r - k) / 3, cy - (r - k) / 3, k, pal::shade(ramp, 4 + 18 * (r - k) / r));
    }
}

void station(Canvas& c, int x, int y, int s) {
    c.rect(x - 20 * s, y - 2 * s, 40 * s, 4 * s, pal::shade(pal::steel, 14));
    c.ring(x, y, 12 * s, pal::shade(pal::steel, 20));
    // This ring lies directly inside the first one, giving a rim two pixels thick.
    c.ring(x, y, 12 * s - 1, pal::shade(pal::steel, 12));
    c.disc(x, y, 4 * s, pal::shade(pal::steel, 18));
    for (int k = -2; k <= 2; ++k) {
        c.set(x + k * 8 * s, y, pal::shade(pal::amber, 28));
    }
}

void ship(Canvas& c, int x, int y, int s) {
    c.ellipse(x, y, 6 * s, 2 * s, pal::shade(pal::grey, 22));
    // The two fins sweep back to the left and the glow sits at the rear, so the ship faces right.
    c.line(x - 6 * s, y, x - 9 * s, y - 3 * s, pal::shade(pal::grey, 16));
    c.line(x - 6 * s, y, x - 9 * s, y + 3 * s, pal::shade(pal::grey, 16));
    c.disc(x - 7 * s, y, std::max(s, 1), pal::shade(pal::cyan, 28));
}

// A corridor in one-point perspective: nested frames getting darker towards the far end,
// the edges joined, lamps along the ceiling.
void corridor(Canvas& c, std::uint8_t ramp) {
    c.fill(pal::shade(ramp, 12));
    for (int i = 0; i < 8; ++i) {
        const int inset = i * 18;
        // Insets grow by 18 across and about six tenths of that down, close to the screen's own
        // proportions. Frame 7 starts at (126, 75) and measures 68 x 50. Each frame covers the
        // inside of the one before, so the near ones must come first.
        const int vy = inset * 6 / 10;
        c.rect(inset, vy, sw - 2 * inset, sh - 2 * vy, pal::shade(ramp, 12 - i));
        c.frame(inset, vy, sw - 2 * inset, sh - 2 * vy, pal::shade(ramp, 18 - i));
        c.rect(sw / 2 - 12 + i, vy + 2, 24 - 2 * i, 2, pal::shade(pal::cyan, 28 - 2 * i));
    }
    // The inset of the last frame in the loop; the two must change together. The corner lines
    // follow the loop because its filled frames would cover them.
    const int in = 7 * 18;
    const int iy = in * 6 / 10;
    c.line(0, 0, in, iy, pal::shade(ramp, 20));
    c.line(sw - 1, 0, sw - in, iy, pal::shade(ramp, 20));
    c.line(0, sh - 1, in, sh - iy, pal::shade(ramp, 20));
    c.line(sw - 1, sh - 1, sw - in, sh - iy, pal::shade(ramp, 20));
    c.rect(150, 95, 20, 10, pal::shade(pal::amber, 26));
}

void explosion(Canvas& c, int cx, int cy, int r) {
    // The largest disc goes first so the hotter cores stay visible. At r = 2 the white core has
    // radius 0 and is a single pixel.
    c.disc(cx, cy, r, pal::shade(pal::red, 20));
    c.disc(cx, cy, r * 2 / 3, pal::shade(pal::amber, 26));
    c.disc(cx, cy, r / 3, pal::white);
}

Bytes frame_bytes(const Canvas& c) {
    return c.pixels();
}

Bytes vga(const Palette6& p, const Canvas& c) {
    return write_vga(p, c.pixels());
}

Bytes anm(const Palette6& p, int frames, const std::function<Canvas(int)>& paint) {
    std::vector<Bytes> list;
    for (int f = 0; f < frames; ++f) {
        list.push_back(frame_bytes(paint(f)));
    }
    return write_anm(p, list);
}

// A base picture with one thing moving over it, one position per frame.
std::function<Canvas(int)> moving(Canvas base, std::function<void(Canvas&, int)> thing) {
    // The closure owns its backdrop and copies it afresh for each frame, so the moving part leaves
    // no trail. Callers can reuse a named canvas for several animations, but changes made to it
    // after this call have no effect.
    return [base = std::move(base), thing = std::move(thing)](int f) {
        Canvas c = base;
        thing(c, f);
        return c;
    };
}

void add_introduction(std::vector<NamedFile>& out, std::uint64_t seed) {
    const Palette6 p = make_palette6(0, 0);
    Canvas dark(sw, sh, pal::black);
    out.push_back({"PSEQ3.ANM", anm(p, 8, moving(dark, [](Canvas& c, int f) {
                                        c.ring(280, 160, 30, pal::shade(pal::green, 14));
                                        // The hand steps through four x positions above the centre
                                        // and then the same four below it. Frame 5 ends at (268,
                                        // 170).
                                        c.line(280, 160, 280 + (f % 4 - 2) * 12, 130 + (f / 4) * 40,
                                               pal::shade(pal::green, 28));
                                    }))});
    Canvas hall(sw, sh);
    corridor(hall, pal::steel);
    out.push_back({"PSEQ4.ANM", anm(p, 10, moving(hall, [](Canvas& c, int f) {
                                        // Repaints exactly the amber block that corridor() leaves
                                        // at the far end, so the two rectangles must stay equal.
                                        c.rect(150, 95, 20, 10,
                                               pal::shade(pal::amber, f % 2 ? 8 : 28));
                                    }))});
    out.push_back({"PSEQ6_1.ANM", anm(p, 8, moving(hall, [](Canvas& c, int f) {
                                          c.ellipse(160, 120 - f, 10 + f, 20 + 2 * f,
                                                    pal::shade(pal::creature, 10));
                                      }))});
    out.push_back({"PSEQ8.ANM", anm(p, 6, moving(hall, [](Canvas& c, int f) {
                                        explosion(c, 160, 100, 4 + 6 * f);
                                    }))});
    add_introduction_space(out, seed);
    add_introduction_controls(out, seed);
}

void add_shuttle(std::vector<NamedFile>& out, std::uint64_t seed) {
    const Palette6 p = make_palette6(3, 0);
    Canvas hangar(sw, sh);
    corridor(hangar, pal::grey);
    ship(hangar, 160, 150, 6);
    out.push_back({"NAV_HANG.VGA", vga(p, hangar)});
    Canvas bay(sw, sh);
    corridor(bay, pal::grey);
    out.push_back({"NAV_SEQ3.ANM", anm(p, 61, moving(bay, [](Canvas& c, int f) {
                                           // The ship climbs and shrinks by one size every 12
                                           // frames; frame 60 has it at y = 60 and size 1.
                                           ship(c, 160, 150 - f * 3 / 2, std::max(1, 6 - f / 12));
                                       }))});
    Canvas behind = space(seed + 6, 6);
    out.push_back({"NAV_SEQ4.ANM", anm(p, 49, moving(behind, [](Canvas& c, int f) {
                                           station(c, 160, 100, std::max(1, 4 - f / 14));
                                       }))});
    out.push_back({"VAIS_EXP.ANM", anm(p, 60, moving(behind, [](Canvas& c, int f) {
                                           station(c, 160, 100, 2);
                                           // The blast starts at frame 11 with radius 2 and stops
                                           // growing at frame 55 with radius 90. The last four
                                           // frames repeat that picture, and an unchanged frame
                                           // costs only an empty record.
                                           if (f > 10) {
                                               explosion(c, 160, 100, std::min(f - 10, 45) * 2);
                                           }
                                       }))});
    out.push_back({"NAV_SEQ7.ANM", anm(p, 60, [&](int f) {
                       // The backdrop itself changes here, cycling through four star fields, so
                       // moving() does not fit. Capturing by reference is fine because anm()
                       // paints all frames before it returns.
                       Canvas c = space(seed + 7 + static_cast<std::uint64_t>(f % 4), 8);
                       ship(c, 160, 100, 4);
                       return c;
                   })});
    Canvas arrival = space(seed + 8, 5);
    out.push_back({"NAV_SEQ8.ANM", anm(p, 62, moving(arrival, [](Canvas& c, int f) {
                                           planet(c, 160, 100, 10 + f, pal::green);
                                       }))});
    Canvas base = space(seed + 9, 3);
    // The ground has to be painted before moving() copies the backdrop. In frame 61 the ship's
    // centre is at y = 162 and its hull ends at row 168, just above the ground.
    base.rect(0, 170, sw, 30, pal::shade(pal::grey, 6));
    out.push_back({"ARR_BASE.ANM", anm(p, 62, moving(base, [](Canvas& c, int f) {
                                           ship(c, 160, 40 + f * 2, 3);
                                       }))});
}

void add_interfaces(std::vector<NamedFile>& out, std::uint64_t seed) {
    const Palette6 p = interface_palette6();
    for (NamedFile& file : death_pictures(seed)) {
        out.push_back(std::move(file));
    }
    Canvas pickup(sw, sh, pal::shade(pal::steel, 2));
    out.push_back({"A_ARME.ANM", anm(p, 5, moving(pickup, [](Canvas& c, int f) {
                                         // Both sides close in by 4 pixels per frame, which keeps
                                         // the plate centred on x = 160 while its width falls from
                                         // 120 to 88.
                                         c.plate(100 + f * 4, 60, 120 - f * 8, 80, pal::steel, 14);
                                     }))});
}

} // namespace

std::vector<NamedFile> cinematic_pictures(std::uint64_t seed) {
    std::vector<NamedFile> out;
    // This assignment replaces the whole list, so it must stay ahead of the calls that append.
    out = presentation_pictures(seed);
    add_introduction(out, seed);
    add_shuttle(out, seed);
    add_interfaces(out, seed);
    return out;
}

} // namespace korvalen::synth
