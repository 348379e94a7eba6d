/*
 * Paints the lift ride and the closing scenes as palette-indexed canvases, then encodes them as
 * still pictures, sprite banks and animations in the data directory. Still painters take at most a
 * seed; animation painters take a frame number and redraw the whole scene from it, so no state
 * passes from one frame to the next. Within a painter the order of calls is the depth order: later
 * shapes cover earlier ones. The single writing function at the end pairs the painters with their
 * palettes, frame counts and file names.
 */
#include "synth/content_ending.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_canvas.hpp"
#include "synth/content_palette.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::synth {
namespace {

namespace fs = std::filesystem;

// Size of the full-screen pictures; the sprites choose their own canvas sizes.
constexpr int sw = 320;
constexpr int sh = 200;

using Shader = std::function<std::optional<std::uint8_t>(int, int)>;

// Paints every pixel of a box that `shader` gives a colour.
void shade(Canvas& c, int x0, int y0, int x1, int y1, const Shader& shader) {
    // The box is half open and is clipped here, so a caller may pass one that hangs over an edge:
    // in escape() at frame 51 the shuttle's box runs to x 361. Where the shader returns nothing
    // the pixel keeps what was drawn before, which is how shapes get their outline.
    for (int y = std::max(y0, 0); y < std::min(y1, c.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, c.width()); ++x) {
            if (const std::optional<std::uint8_t> colour = shader(x, y)) {
                c.set(x, y, *colour);
            }
        }
    }
}

// Scrambles a counter into well spread bits with a fixed recipe, so the same input gives the same
// output on each run. The multiplication is meant to wrap; unsigned arithmetic defines that.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return x;
}

// Takes position and brightness of a star from separate parts of one scrambled number: x from the
// whole value modulo 320, y from bit 16 up, a shade of 12 to 29 from bit 32 up. The same seed
// gives the same sky, so the stars stand still through an animation. `bottom` is exclusive and
// must be above zero, as it is a divisor.
void stars(Canvas& c, std::uint64_t seed, int bottom) {
    for (int i = 0; i < 140; ++i) {
        const std::uint64_t r = mix(seed * 977 + static_cast<std::uint64_t>(i));
        const int x = static_cast<int>(r % sw);
        const int y = static_cast<int>((r >> 16) % static_cast<std::uint64_t>(bottom));
        c.set(x, y, pal::shade(pal::grey, 12 + static_cast<int>((r >> 32) % 18)));
    }
}

// A shuttle pointing along `angle` (radians, screen y down), 1.0 being about 100 pixels long,
// with its engine burning when `flame` is set.
void shuttle(Canvas& c, double cx, double cy, double angle, double scale, bool flame) {
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    // 62 is the distance from the centre to the tip of the flame, the farthest point of the shape,
    // so the box holds the shuttle at any angle. The 2 makes up for the truncation to whole
    // pixels.
    const int reach = static_cast<int>(62 * scale) + 2;
    shade(c, static_cast<int>(cx) - reach, static_cast<int>(cy) - reach,
          static_cast<int>(cx) + reach, static_cast<int>(cy) + reach,
          [&](int x, int y) -> std::optional<std::uint8_t> {
              const double dx = (x - cx) / scale;
              const double dy = (y - cy) / scale;
              // Turns the pixel back into the shuttle's own axes, so the shapes below can be
              // written as if it lay level. With the angle at -pi/2, u becomes -dy: a pixel above
              // the centre has a positive u and belongs to the nose.
              const double u = dx * ca + dy * sa;  // along the nose
              const double v = -dx * sa + dy * ca; // across
              const double hull = (u * u) / (40.0 * 40.0) + (v * v) / (11.0 * 11.0);
              const double cockpit = ((u - 22) * (u - 22)) / (9.0 * 9.0) + (v * v) / (5.0 * 5.0);
              // The cockpit lies wholly inside the hull's ellipse, so it has to be tested first or
              // the hull would claim its pixels. It runs from shade 26 in the middle to 16 at its
              // rim.
              if (cockpit <= 1.0) {
                  return pal::shade(pal::cyan, 16 + static_cast<int>(10 * (1 - cockpit)));
              }
              if (hull <= 1.0) {
                  // Brightest along the middle, with v / 3 tilting the light: at the hull's widest
                  // point the edge at v -11 gets 15 and the one at v 11 gets 9.
                  return pal::shade(pal::grey, 12 + static_cast<int>(14 * (1 - hull)) -
                                                   static_cast<int>(v / 3));
              }
              // Swept wings: the half width grows from 10 at u -4 to 37 at u -34, and the parts
              // beyond 24 are the lighter tips. Pixels of the hull have already returned, so the
              // wings appear to pass beneath it.
              if (u > -34 && u < -4 && std::abs(v) < 10 + (-4 - u) * 0.9) {
                  return pal::shade(pal::steel, std::abs(v) > 24 ? 22 : 14);
              }
              // The flame narrows from about 7.7 pixels either side at u -38 to nothing at u -62.
              // Heat falls from 23 to 0 on the way; above 16 it is white, then amber fading from
              // 26 to 10.
              if (flame && u < -38 && u > -62 && std::abs(v) < (u + 62) * 0.32) {
                  const int heat = static_cast<int>(u + 62);
                  return heat > 16 ? pal::white : pal::shade(pal::amber, 10 + heat);
              }
              return std::nullopt;
          });
}

// --- The lift ---

// The cabin's left and right edges as it climbs: it grows and moves right as it rises, so the
// shaft's walls follow those lines down to a vanishing point below the picture.
int shaft_left(int y) {
    // Multiplies before dividing, since 87 / 322 alone would be zero in whole numbers. Row 146
    // gives 81 on the left and 150 on the right, row 0 gives 120 and 218, so the shaft widens from
    // 69 to 98 pixels on the way up.
    return 81 + (146 - y) * 87 / 322;
}
int shaft_right(int y) {
    return 150 + (146 - y) * 151 / 322;
}

Canvas lift_shaft() {
    Canvas c(sw, sh, pal::shade(pal::steel, 5));
    // Wall plating with seams, darker further down the shaft.
    for (int y = 0; y < sh; ++y) {
        // Runs from 0 at the top to 9 in the last rows, which takes the left wall from shade 11 to
        // 2 and the right wall from 10 to 1.
        const int depth = y / 22;
        c.rect(0, y, shaft_left(y) - 10, 1, pal::shade(pal::steel, 11 - depth));
        c.rect(shaft_right(y) + 10, y, sw, 1, pal::shade(pal::steel, 10 - depth));
    }
    // The gaps shrink by 8 each time (52, 44, 36, 28, 20, 12) to suggest depth. The wall seams and
    // the cross beams both use this list, which keeps them in line.
    constexpr int beams[] = {6, 58, 102, 138, 166, 186, 198};
    for (const int y : beams) {
        c.rect(0, y, shaft_left(y) - 10, 2, pal::shade(pal::steel, 3));
        c.rect(shaft_right(y) + 10, y, sw, 2, pal::shade(pal::steel, 3));
    }
    // The shaft itself: deep, lit from above.
    for (int y = 0; y < sh; ++y) {
        // The shaft reaches 10 pixels beyond the cabin's edge on either side, hence the 20 added
        // to the width.
        c.rect(shaft_left(y) - 10, y, shaft_right(y) - shaft_left(y) + 20, 1,
               pal::shade(pal::steel, 9 - y / 25));
    }
    // Hazard stripes along both lips.
    for (int y = 0; y < sh; ++y) {
        // Bands six rows high, painted over the wall plating just outside the shaft.
        const bool amber = ((y / 6) % 2) == 0;
        const std::uint8_t stripe = amber ? pal::shade(pal::amber, 20 - y / 20) : pal::black;
        c.rect(shaft_left(y) - 14, y, 4, 1, stripe);
        c.rect(shaft_right(y) + 10, y, 4, 1, stripe);
    }
    // Cross beams between the floors, with their lamps.
    for (const int y : beams) {
        // Drawn after the shaft and the stripes because the beams cross the first and their lamps
        // sit on the second.
        c.rect(shaft_left(y) - 10, y, shaft_right(y) - shaft_left(y) + 20, 2,
               pal::shade(pal::steel, 16 - y / 18));
        c.disc(shaft_left(y) - 12, y, 2, pal::shade(pal::amber, 28));
        c.disc(shaft_right(y) + 12, y, 2, pal::shade(pal::amber, 28));
    }
    // Guide rails and the cables the cabin hangs from.
    for (int y = 0; y < sh; ++y) {
        // The rails run just outside the cabin's edges and, being drawn after the beams, pass in
        // front of them.
        c.rect(shaft_left(y) - 5, y, 2, 1, pal::shade(pal::grey, 24 - y / 12));
        c.rect(shaft_right(y) + 3, y, 2, 1, pal::shade(pal::grey, 24 - y / 12));
        const int middle = (shaft_left(y) + shaft_right(y)) / 2;
        c.set(middle - 3, y, pal::shade(pal::grey, 8));
        c.set(middle + 3, y, pal::shade(pal::grey, 8));
    }
    // A landing door on the left wall, half way down.
    c.rect(8, 70, 40, 56, pal::shade(pal::steel, 2));
    // One pixel larger than the door on each side, so the frame surrounds the opening without
    // covering it.
    c.frame(7, 69, 42, 58, pal::shade(pal::amber, 18));
    c.text(12, 60, "L-02", pal::shade(pal::amber, 24));
    return c;
}

// At 97 pixels the cabin is about as wide as the shaft at the top of the picture, 98 at row 0;
// lower down the shaft is narrower than this sprite.
SprImage lift_cabin() {
    Canvas c(97, 105);
    c.rect(44, 0, 2, 9, pal::shade(pal::grey, 10));
    c.rect(51, 0, 2, 9, pal::shade(pal::grey, 10));
    c.rect(36, 6, 25, 3, pal::shade(pal::steel, 18));
    c.plate(2, 9, 93, 96, pal::steel, 13);
    c.rect(4, 11, 89, 8, pal::shade(pal::steel, 7));
    c.rect(44, 13, 9, 4, pal::shade(pal::amber, 28));
    // Two sliding doors with lit windows.
    c.plate(12, 23, 36, 72, pal::steel, 18);
    // The doors cover columns 12 to 47 and 49 to 84, leaving column 48, the middle of the 97, for
    // the black seam.
    c.plate(49, 23, 36, 72, pal::steel, 18);
    c.rect(48, 23, 1, 72, pal::black);
    c.rect(17, 30, 26, 20, pal::shade(pal::amber, 24));
    c.rect(54, 30, 26, 20, pal::shade(pal::amber, 24));
    c.rect(17, 39, 26, 1, pal::shade(pal::amber, 14));
    c.rect(54, 39, 26, 1, pal::shade(pal::amber, 14));
    for (int x = 4; x < 93; x += 8) {
        c.rect(x, 97, 4, 6, pal::shade(pal::amber, 22));
        c.rect(x + 4, 97, 4, 6, pal::black);
    }
    return c.image();
}

// --- The ending ---

// The last creature of the station sinks down beside the reactor.
Canvas reactor_hall(int frame) {
    Canvas c(sw, sh, pal::shade(pal::steel, 4));
    c.gradient(0, 120, sw, 80, pal::steel, 6, 12);
    for (int x = 0; x < sw; x += 40) {
        c.plate(x + 4, 10, 12, 110, pal::steel, 9);
    }
    c.disc(160, 54, 40, pal::shade(pal::accent, 8));
    c.ring(160, 54, 40, pal::shade(pal::accent, 22));
    // The core brightens through shades 16, 19, 22 and 25, then starts again every fourth frame.
    c.disc(160, 54, 24, pal::shade(pal::accent, 16 + (frame % 4) * 3));
    c.disc(160, 54, 10, pal::white);
    // The creature drops three pixels a frame while its body flattens. At frame 0 the head is at
    // row 82 and the body 36 high either side of its centre; at frame 15 they are 127 and 14. The
    // pool is painted first so that the body lies on it.
    const int sink = frame * 3;
    c.ellipse(160, 170, 18 + frame * 4, 4 + frame / 3, pal::shade(pal::red, 10));
    const int top = 82 + sink;
    c.ellipse(160, top + 34, 20, std::max(36 - sink / 2, 8), pal::shade(pal::creature, 14));
    c.disc(160 + frame, top, std::max(13 - frame / 3, 6), pal::shade(pal::creature, 20));
    c.set(156 + frame, top - 2, pal::shade(pal::red, 28));
    c.set(164 + frame, top - 2, pal::shade(pal::red, 28));
    // The hands draw in by one pixel a frame and drop by two below the shoulders, so the arms go
    // from level to hanging.
    const int reach = 30 - frame;
    c.line(142, top + 20, 142 - reach, top + 20 + frame * 2, pal::shade(pal::creature, 10));
    c.line(178, top + 20, 178 + reach, top + 20 + frame * 2, pal::shade(pal::creature, 10));
    return c;
}

// The hangar: the pilot walks down the gangway at x 154 towards the shuttle's open hatch.
Canvas hangar() {
    Canvas c(sw, sh, pal::shade(pal::steel, 6));
    c.gradient(0, 0, sw, 120, pal::steel, 4, 9);
    c.plate(20, 20, 100, 90, pal::steel, 10);
    for (int y = 24; y < 106; y += 12) {
        c.rect(22, y, 96, 5, pal::shade(pal::amber, 14));
    }
    c.gradient(0, 120, sw, 80, pal::grey, 6, 12);
    c.ellipse(240, 168, 78, 24, pal::shade(pal::grey, 18));
    c.ellipse(240, 160, 70, 10, pal::shade(pal::grey, 22));
    c.ellipse(290, 160, 12, 6, pal::shade(pal::cyan, 22));
    // The gangway comes after the shuttle because the hull reaches left to x 162 and would
    // otherwise cover it. Its middle is x 166, which is also the middle of a 24 pixel wide walk
    // image placed at x 154.
    c.rect(146, 96, 40, 104, pal::shade(pal::steel, 14));
    c.rect(146, 96, 2, 104, pal::shade(pal::steel, 22));
    c.rect(184, 96, 2, 104, pal::shade(pal::steel, 22));
    for (int y = 100; y < 200; y += 8) {
        c.rect(148, y, 36, 1, pal::shade(pal::steel, 8));
    }
    c.rect(150, 88, 32, 10, pal::shade(pal::amber, 26));
    c.text(200, 100, "BAY 7", pal::shade(pal::amber, 26));
    return c;
}

std::vector<SprImage> pilot_walk() {
    std::vector<SprImage> images;
    for (int i = 0; i < 7; ++i) {
        Canvas c(24, 44);
        // Goes from -6 to 6 over the seven images. The legs swing to opposite sides and meet in
        // image 3, where the second covers the first; the arm moves half as far, against the first
        // leg.
        const int swing = (i - 3) * 2;
        c.line(12, 28, 12 + swing, 43, pal::shade(pal::steel, 14));
        c.line(12, 28, 12 - swing, 43, pal::shade(pal::steel, 10));
        c.rect(8, 12, 9, 17, pal::shade(pal::accent, 18));
        c.rect(16, 14, 4, 10, pal::shade(pal::steel, 8));
        c.line(9, 14, 9 - swing / 2, 26, pal::shade(pal::accent, 14));
        c.disc(12, 6, 5, pal::shade(pal::grey, 24));
        c.rect(10, 4, 5, 3, pal::shade(pal::cyan, 24));
        images.push_back(c.image());
    }
    return images;
}

// The hatch closes behind the pilot while the warning lamps blink.
Canvas hatch(int frame) {
    Canvas c(sw, sh, pal::shade(pal::steel, 3));
    c.gradient(60, 20, 200, 170, pal::amber, 20, 8);
    // Half the width of the opening: 100 at frame 0, where the doors just uncover the 200 pixel
    // wide light behind them, and 0 from frame 10, where they meet at x 160. The lower limit keeps
    // them from overlapping afterwards.
    const int gap = std::max(0, 100 - frame * 10);
    c.plate(0, 0, 160 - gap, sh, pal::steel, 14);
    c.plate(160 + gap, 0, sw - 160 - gap, sh, pal::steel, 14);
    for (int y = 10; y < sh; y += 30) {
        // The marks move with the doors, four pixels in from either closing edge.
        c.rect(150 - gap, y, 6, 14, pal::shade(pal::amber, 22));
        c.rect(164 + gap, y, 6, 14, pal::shade(pal::amber, 22));
    }
    const std::uint8_t lamp = frame % 2 ? pal::shade(pal::red, 28) : pal::shade(pal::red, 8);
    c.disc(30, 20, 8, lamp);
    c.disc(290, 20, 8, lamp);
    // Frame 10 is where the gap above reaches zero, so a change to the doors' speed has to move
    // this test too.
    if (frame >= 10) {
        c.text(112, 92, "SEALED", pal::shade(pal::green, 28), 2);
    }
    return c;
}

// Outside the station: the launch silo the shuttle climbs out of.
Canvas launch_silo(std::uint64_t seed) {
    Canvas c(sw, sh, pal::black);
    // The stars stop at row 150, where the ground begins.
    stars(c, seed, 150);
    c.gradient(0, 150, sw, 50, pal::steel, 14, 6);
    for (int x = 0; x < sw; x += 32) {
        c.rect(x, 150, 1, 50, pal::shade(pal::steel, 4));
    }
    c.ellipse(80, 160, 62, 10, pal::shade(pal::steel, 2));
    c.ring(80, 160, 10, pal::shade(pal::amber, 20));
    c.rect(180, 120, 90, 30, pal::shade(pal::steel, 10));
    c.rect(220, 96, 8, 24, pal::shade(pal::steel, 12));
    c.disc(224, 94, 4, pal::shade(pal::red, 26));
    return c;
}

// The canvas is square and the shuttle sits in its middle, so turning it does not shift it within
// the image; the canvas shrinks with the scale, but not below 8 pixels.
SprImage shuttle_image(double angle, double scale) {
    const int w = std::max(8, static_cast<int>(120 * scale));
    const int h = std::max(8, static_cast<int>(120 * scale));
    Canvas c(w, h);
    shuttle(c, w / 2.0, h / 2.0, angle, scale, true);
    return c.image();
}

// Image 1 climbs out nose first; 2..13 turn towards open space and draw away.
std::vector<SprImage> shuttle_turn() {
    std::vector<SprImage> images;
    for (int i = 0; i < 13; ++i) {
        // The turn takes nine steps of 10 degrees, from nose up to nose left, and is complete at i
        // 9; the later images only shrink. For i 4 the angle is -130 degrees and the scale 0.8.
        const double turn = std::min(i, 9) / 9.0;
        const double angle = -std::numbers::pi / 2 - turn * std::numbers::pi / 2;
        images.push_back(shuttle_image(angle, 1.0 - 0.05 * i));
    }
    return images;
}

// The shuttle gets away while the station behind it breaks apart.
Canvas escape(std::uint64_t seed, int frame) {
    Canvas c(sw, sh, pal::black);
    stars(c, seed, sh);
    // Frames since the explosion began, negative before frame 20. The station stays until frame
    // 25, so the fireball first grows on top of it.
    const int blast = frame - 20;
    if (blast < 6) {
        c.rect(40, 96, 100, 8, pal::shade(pal::steel, 14));
        c.ring(90, 100, 36, pal::shade(pal::steel, 20));
        c.ring(90, 100, 35, pal::shade(pal::steel, 12));
        c.disc(90, 100, 12, pal::shade(pal::steel, 18));
    }
    if (blast >= 0) {
        // The fireball grows three pixels a frame up to 90, with an amber disc two thirds as wide
        // and, until frame 35, a white core a third as wide. At frame 30 the radii are 30, 20 and
        // 10.
        const int r = std::min(blast * 3, 90);
        c.disc(90, 100, r, pal::shade(pal::red, std::max(4, 24 - blast / 2)));
        c.disc(90, 100, r * 2 / 3, pal::shade(pal::amber, std::max(6, 28 - blast / 2)));
        if (blast < 16) {
            c.disc(90, 100, r / 3, pal::white);
        }
        for (int k = 0; k < 12; ++k) {
            const double a = k * std::numbers::pi / 6 + 0.3;
            // The sparks move four pixels a frame against the fireball's three, so they pull ahead
            // of its edge.
            const int d = blast * 4;
            c.set(90 + static_cast<int>(d * std::cos(a)), 100 + static_cast<int>(d * std::sin(a)),
                  pal::shade(pal::amber, 24));
        }
    }
    // Drawn last to stay in front of the blast. The path rises one pixel for every three to the
    // right, close to the slope of the nose at -0.35 radians, and the growing scale brings the
    // shuttle nearer.
    shuttle(c, 150 + frame * 3, 120 - frame, -0.35, 0.3 + frame * 0.012, true);
    return c;
}

// Dawn over the planet the shuttle heads for, and the closing title.
Canvas closing(int frame) {
    Canvas c(sw, sh, pal::black);
    stars(c, 77, 120);
    // The sun must come before the planet, which hides its lower part at first; it rises four
    // pixels a frame, from row 150 at frame 0 to row 106 at frame 11.
    c.disc(230, 150 - frame * 4, 16, pal::shade(pal::amber, 28));
    // The planet's rim, lit along its edge.
    shade(c, 0, 130, sw, sh, [](int x, int y) -> std::optional<std::uint8_t> {
        // The planet is a circle of radius 380 centred far below the picture, so its top is at row
        // 140 in the middle and near row 175 at the left edge. The light starts at shade 24 on the
        // rim and loses one step every two pixels, down to 5.
        const double from_centre = std::hypot(x - 160.0, y - 520.0);
        if (from_centre > 380.0) {
            return std::nullopt;
        }
        const int lit = static_cast<int>(24 - (380.0 - from_centre) / 2);
        return pal::shade(pal::accent, std::max(lit, 5));
    });
    if (frame >= 6) {
        const std::string_view title = "THE END";
        // Two letters at frame 6, four at 7, six at 8 and the full seven from frame 9. The test
        // above keeps the count positive, which the conversion to an unsigned length needs.
        const int letters = std::min<int>(static_cast<int>(title.size()), (frame - 5) * 2);
        const std::string_view shown = title.substr(0, static_cast<std::size_t>(letters));
        // Centred by the width of the whole title, not of the part shown, so the letters stay in
        // place while more appear.
        c.text((sw - Canvas::text_width(title, 3)) / 2, 60, shown, pal::white, 3);
    }
    return c;
}

} // namespace

// The canvases hold palette indices, so each picture has to be saved with the palette it was
// painted for. The sprite writer is given no palette: the cabin's colours depend on the lift
// picture's palette, and the walk and shuttle images on the one the ending scenes share.
void write_ending_content(const fs::path& data, std::uint64_t seed) {
    const Palette6 lift = interface_palette6();
    save_bytes(data / "A_LEVEL.VGA", write_vga(lift, lift_shaft().pixels()));
    save_bytes(data / "A_LEVEL.SPR", write_spr(std::vector<SprImage>{lift_cabin()}));

    const Palette6 p = make_palette6(1, 3);
    save_bytes(data / "FSEQ1.ANM", painted_animation(p, 16, reactor_hall));
    save_bytes(data / "FSEQ2_1.VGA", write_vga(p, hangar().pixels()));
    save_bytes(data / "FSEQ2_2.SPR", write_spr(pilot_walk()));
    save_bytes(data / "FSEQ3.ANM", painted_animation(p, 12, hatch));
    save_bytes(data / "FSEQ4_1.VGA", write_vga(p, launch_silo(seed + 4).pixels()));
    save_bytes(data / "FSEQ4_2.SPR", write_spr(shuttle_turn()));
    // The seed is captured once for the whole animation, which keeps its sky steady; the different
    // offset gives it other stars than the launch scene has.
    save_bytes(data / "FSEQ5.ANM",
               painted_animation(p, 52, [seed](int f) { return escape(seed + 5, f); }));
    save_bytes(data / "FSEQ6.ANM", painted_animation(p, 12, closing));
}

} // namespace korvalen::synth
