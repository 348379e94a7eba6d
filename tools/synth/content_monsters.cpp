/*
 * Draws the images of a monster bank and works out the bit grids that say where shots hit them.
 * The image index picks the painter: creature frames first, then flashes, puffs and fragments,
 * coloured from the bank's entry in a table of looks where they show the creature. The hit grids
 * are measured from painted pixels, so picture and mask come from the same drawing code and stay
 * in step. For the creature frames the grid is taken from a second drawing that stops before the
 * face and splashes.
 */
#include "synth/content_monsters.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>

namespace korvalen::synth {
namespace {

constexpr int mw = 48;
constexpr int mh = 64;

// The skin is a colour ramp, not a finished colour: creature() takes shades 14, 5, 9 and 22 of it
// for body, outline, limbs and highlight. The radii are in pixels at full size, before a slump
// squashes them.
struct Look {
    std::uint8_t skin;
    int body_rx;
    int body_ry;
    bool legs;
    int eyes;
};

// Bank 9 has no case of its own and takes the default, the largest body. Its radius of 22 is what
// tests the headroom in creature(), so check raised claws there when changing sizes.
Look look(int bank) {
    switch (bank) {
    case 1:
        return {pal::creature, 12, 16, true, 2};
    case 2:
        return {pal::green, 18, 10, true, 4};
    case 3:
        return {pal::accent, 16, 18, false, 1};
    case 4:
        return {pal::cyan, 14, 14, false, 3};
    case 5:
        return {pal::amber, 14, 12, true, 2};
    case 6:
        return {pal::steel, 15, 15, false, 1};
    case 7:
        return {pal::red, 15, 18, true, 2};
    case 8:
        return {pal::green, 13, 13, true, 6};
    default:
        return {pal::red, 20, 22, true, 3};
    }
}

enum class Pose { Walk, Attack, Hurt, Slump };

// Frame 5 sits between the walk and the attack, so it is caught by the last test. Any frame from 9
// up counts as a slump.
Pose pose_of(int frame) {
    if (frame <= 4) {
        return Pose::Walk;
    }
    if (frame >= 6 && frame <= 8) {
        return Pose::Attack;
    }
    return frame == 5 ? Pose::Hurt : Pose::Slump;
}

// A claw: three white-tipped talons fanning out from (x, y), pointing up when `up`.
void claw(Canvas& c, int x, int y, bool up, std::uint8_t limb) {
    // Rows grow downwards, so pointing up means a negative step.
    const int dy = up ? -1 : 1;
    for (const int spread : {-2, 0, 2}) {
        c.line(x, y, x + spread, y + 3 * dy, limb);
        c.set(x + spread, y + 3 * dy, pal::white);
    }
}

// Frames 0..9 of a creature. The body layer alone (`effects` false) is what shots can hit;
// the effects add the splash of a hit and the flash of an attack on top of it.
//  0..4  walk: legs lifted in turn, arms swinging, mouth shut (the game mirrors every other
//        cycle, so the other leg lifts in the mirrored half);
//  6..8  attack: claws raised higher each frame, the maw opening red, a flash in it at 8;
//  5     hit: thrown back, arms flung out, a red and white splash on the chest;
//  9     slump: sunk and squashed, arms hanging, eyes shut, bleeding onto the floor.
Canvas creature(int bank, int frame, bool effects) {
    // Paint order matters from here on: legs and arms go down first so that the body ellipse
    // covers their joints, and the face and wound come last, over the body.
    const Look l = look(bank);
    const Pose pose = pose_of(frame);
    Canvas c(mw, mh);
    const std::uint8_t body = pal::shade(l.skin, 14);
    const std::uint8_t outline = pal::shade(l.skin, 5);
    const std::uint8_t limb = pal::shade(l.skin, 9);
    // Half a stride: the left leg rises and comes down again while the body bobs.
    static constexpr int lift_of[] = {0, 4, 8, 6, 2};
    static constexpr int bob_of[] = {0, -1, -2, -1, 0};
    // The tables have five entries, one per walk frame, so they may be read only in the walk pose;
    // frame 6 would run past the end.
    const int lift = pose == Pose::Walk ? lift_of[frame] : 0;
    const int bob = pose == Pose::Walk ? bob_of[frame] : 0;
    int cx = mw / 2;
    // Headroom above the body for raised claws.
    int cy = std::max(mh / 2, l.body_ry + 18) + bob;
    int rx = l.body_rx;
    int ry = l.body_ry;
    if (pose == Pose::Hurt) {
        cx -= 2;
        cy -= 3;
    } else if (pose == Pose::Slump) {
        // The centre drops while the height shrinks to three quarters and the width grows, so the
        // body looks collapsed rather than merely lowered. This must come before the hip and
        // shoulder rows, which are computed from the changed values.
        cy += 9;
        ry = ry * 3 / 4;
        rx = rx + 2;
    }
    // Two rows inside the body's lower edge, so that the legs show no gap where they meet it.
    const int hip = cy + ry - 2;
    if (l.legs) {
        // Feet are measured from the canvas floor, not from the body, so a bob bends the legs
        // without moving the standing foot. In bank 1 at frame 2 the hip is at row 46, the lifted
        // knee also at 46 and its foot at 55, while the right foot stays at 63.
        const int foot = mh - 1;
        const int knee_out = pose == Pose::Slump ? 5 : 0;
        for (const int side : {-1, 1}) {
            const int up = side < 0 ? lift : 0;
            const int kx = cx + side * (6 + knee_out);
            const int ky = (hip + foot) / 2 - up;
            // Each leg is drawn twice, one pixel further out the second time, to make it two
            // pixels thick.
            for (const int w : {0, 1}) {
                c.line(cx + side * (4 + w), hip, kx + side * w, ky, limb);
                c.line(kx + side * w, ky, cx + side * (7 + w), foot - up, limb);
            }
            c.rect(cx + side * 7 - 2, foot - up, 5, 1, outline);
        }
    }
    // Arms: from the shoulders to the hands, pose by pose.
    const int shoulder_y = cy - ry / 4;
    for (const int side : {-1, 1}) {
        const int sx = cx + side * (rx - 1);
        int hx = sx + side * 7;
        int hy = shoulder_y + 9;
        bool claws_up = false;
        switch (pose) {
        case Pose::Walk:
            hx = sx + side * 5;
            // The hands move in opposite directions by half the leg's lift. At frame 2 the lift is
            // 8, so the left hand hangs 4 rows lower and the right one 4 rows higher than at rest.
            hy = shoulder_y + 10 + (side < 0 ? lift : -lift) / 2;
            break;
        case Pose::Attack: {
            // Rows above the top of the body for frames 6, 7 and 8. The first is negative, so the
            // swing starts with the hands 2 rows below the top.
            static constexpr int above_head[] = {-2, 8, 14};
            hx = sx + side * (4 + frame - 6);
            hy = cy - ry - above_head[frame - 6];
            claws_up = true;
            break;
        }
        case Pose::Hurt:
            hx = sx + side * 11;
            hy = shoulder_y - 6;
            claws_up = true;
            break;
        case Pose::Slump:
            hx = sx + side * 3;
            hy = mh - 3;
            break;
        }
        // Wide bodies would push the hands off the canvas. Held to columns 3..44, the talons,
        // which spread 2 to each side, stay within 1..46.
        hx = std::clamp(hx, 3, mw - 4);
        c.line(sx, shoulder_y, hx, hy, limb);
        c.line(sx, shoulder_y + 1, hx, hy + 1, limb);
        c.line(sx + side, shoulder_y, hx + side, hy, limb);
        claw(c, hx, claws_up ? hy - 1 : hy + 1, claws_up, limb);
    }
    c.ellipse(cx, cy, rx + 1, ry + 1, outline);
    c.ellipse(cx, cy, rx, ry, body);
    c.ellipse(cx - rx / 3, cy - ry / 3, rx / 3, ry / 4, pal::shade(l.skin, 22));
    // Everything drawn so far is what the hit mask counts. A new part that shots should hit
    // belongs above this return; pure decoration belongs below it.
    if (!effects) {
        return c;
    }
    // Face: eyes above the mouth.
    const int eye_y = cy - ry / 2;
    for (int e = 0; e < l.eyes; ++e) {
        // Eyes stand 6 pixels apart, centred on the body: three eyes fall at -6, 0 and +6 from the
        // middle.
        const int ex = cx - (l.eyes - 1) * 3 + e * 6;
        switch (pose) {
        case Pose::Walk:
            c.disc(ex, eye_y, 1, pal::shade(pal::amber, 28));
            break;
        case Pose::Attack:
            c.disc(ex, eye_y, 1, pal::shade(pal::red, 31));
            c.set(ex, eye_y, pal::white);
            break;
        case Pose::Hurt: // crossed out
            c.line(ex - 1, eye_y - 1, ex + 1, eye_y + 1, pal::white);
            c.line(ex - 1, eye_y + 1, ex + 1, eye_y - 1, pal::white);
            break;
        case Pose::Slump: // shut
            c.rect(ex - 1, eye_y + 1, 3, 1, pal::shade(pal::grey, 2));
            break;
        }
    }
    const int mouth_y = cy + ry / 4;
    const std::uint8_t dark = pal::shade(pal::grey, 1);
    if (pose == Pose::Attack) {
        // The teeth rows follow the opening. At frame 6 it is 2, which puts them 1 row above and 3
        // rows below the mouth's base row; at frame 8 it is 6, giving 3 above and 9 below.
        const int open = 2 + (frame - 6) * 2; // 2, 4, 6
        const int half = std::min(rx - 3, 5 + frame - 6);
        c.ellipse(cx, mouth_y + open / 2, half + 1, open + 1, dark);
        c.ellipse(cx, mouth_y + open / 2 + 1, half - 1, open - 1, pal::shade(pal::red, 26));
        for (int t = -half + 1; t < half; t += 3) {
            c.set(cx + t, mouth_y - open / 2, pal::white);
            c.set(cx + t, mouth_y + open + open / 2, pal::white);
        }
        if (frame == 8) {
            c.disc(cx, mouth_y + open / 2 + 1, 3, pal::shade(pal::amber, 31));
            c.disc(cx, mouth_y + open / 2 + 1, 1, pal::white);
        }
    } else if (pose == Pose::Walk) {
        c.rect(cx - 3, mouth_y, 7, 1, dark);
    } else {
        c.ellipse(cx, mouth_y + 1, 2, 1 + (pose == Pose::Hurt), dark);
    }
    if (pose == Pose::Hurt || pose == Pose::Slump) {
        // The wound: a red burst with a white-hot middle, rays flying off it.
        const int wx = cx + 2;
        const int wy = cy + ry / 3 + (pose == Pose::Slump ? 0 : 1);
        static constexpr int rays[][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                          {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        // The burst is smaller in a slump than at the moment of the hit: rays of 4 steps instead
        // of 7, with smaller discs.
        const int reach = pose == Pose::Hurt ? 7 : 4;
        for (const auto& r : rays) {
            c.line(wx, wy, wx + r[0] * reach, wy + r[1] * reach, pal::shade(pal::red, 24));
        }
        c.disc(wx, wy, pose == Pose::Hurt ? 4 : 3, pal::shade(pal::red, 20));
        c.disc(wx, wy, pose == Pose::Hurt ? 2 : 1, pal::white);
        if (pose == Pose::Slump) {
            c.ellipse(cx + 3, mh - 2, rx, 2, pal::shade(pal::red, 12));
        }
    }
    return c;
}

// Rays reach as far as r from the centre: 10 pixels for the first flash and 16 for the second.
// Their shade drops by one per ray, from 30 to 19, so the star is not evenly lit.
Canvas flash(int frame) {
    Canvas c(mw, mh);
    const int r = 10 + frame * 6;
    for (int k = 0; k < 12; ++k) {
        static const int dx[] = {1, 2, 2, 1, 0, -1, -2, -2, -1, 0, 2, -2};
        static const int dy[] = {-2, -1, 1, 2, 2, 2, 1, -1, -2, -2, 0, 0};
        c.line(mw / 2, mh / 2, mw / 2 + dx[k] * r / 2, mh / 2 + dy[k] * r / 2,
               pal::shade(pal::amber, 30 - k));
    }
    c.disc(mw / 2, mh / 2, 6 + frame * 2, pal::white);
    return c;
}

// The caller passes sizes 11, 9, 7 and 5, so the smoke shrinks. A radius of 11 around column 12
// spans 1..23, which just fits the 24 pixel canvas.
Canvas puff(int size) {
    Canvas c(24, 24);
    c.disc(12, 12, size, pal::shade(pal::grey, 12));
    c.disc(10, 10, size / 2, pal::shade(pal::grey, 20));
    return c;
}

// The two remainders vary the shape with k: radii 3 x 2, 4 x 3, 5 x 2, then 3 x 3, each a little
// lighter than the last.
Canvas fragment(int bank, int k) {
    Canvas c(12, 12);
    const Look l = look(bank);
    c.ellipse(6, 6, 3 + k % 3, 2 + k % 2, pal::shade(l.skin, 12 + 2 * k));
    c.set(5, 5, pal::shade(pal::red, 20));
    return c;
}

} // namespace

std::vector<SprImage> monster_images(int bank) {
    // The bank must be a valid index of the count table; at() throws otherwise.
    const int count = mons_image_counts.at(static_cast<std::size_t>(bank));
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        Canvas c = i <= 9    ? creature(bank, i, true)
                   : i <= 11 ? flash(i - 10)
                   : i <= 15 ? puff(11 - 2 * (i - 12))
                             : fragment(bank, i - 16);
        // The point passed is the middle of the bottom row, taken from the canvas itself because
        // sizes differ: (24, 63) for a creature, (12, 23) for a puff, (6, 11) for a fragment.
        images.push_back(c.image(c.width() / 2, c.height() - 1));
    }
    return images;
}

// The result is flat, eight bytes per image from top to bottom, so image 3 starts at byte 24. Bit
// 0 is the leftmost column.
std::vector<std::uint8_t> hit_masks(const std::vector<SprImage>& images) {
    std::vector<std::uint8_t> masks;
    for (const SprImage& img : images) {
        for (int r = 0; r < 8; ++r) {
            std::uint8_t row = 0;
            for (int col = 0; col < 8; ++col) {
                bool solid = false;
                // Multiplying before dividing lets the cells cover the image without gaps or
                // overlap when the size is no multiple of 8. A width of 12 gives columns 0, 1..2,
                // 3, 4..5 and so on. Below 8 pixels some cells span nothing and count as empty.
                for (int y = r * img.height / 8; y < (r + 1) * img.height / 8 && !solid; ++y) {
                    for (int x = col * img.width / 8; x < (col + 1) * img.width / 8; ++x) {
                        // Pixel value 0 is the empty one; any other colour makes the whole cell
                        // solid.
                        if (img.pixels[static_cast<std::size_t>(y) * img.width + x] != 0) {
                            solid = true;
                            break;
                        }
                    }
                }
                if (!solid) {
                    row = static_cast<std::uint8_t>(row | (1u << col));
                }
            }
            masks.push_back(row);
        }
    }
    return masks;
}

std::vector<std::uint8_t> monster_hit_masks(int bank) {
    std::vector<SprImage> bodies = monster_images(bank);
    // The replacements keep the canvas size and the point of the originals, so the grid lines up
    // with the picture shown. Later images keep their full drawing, and the size test guards banks
    // with fewer than ten images.
    for (int i = 0; i <= 9 && i < static_cast<int>(bodies.size()); ++i) {
        const Canvas c = creature(bank, i, false);
        bodies[static_cast<std::size_t>(i)] = c.image(c.width() / 2, c.height() - 1);
    }
    return hit_masks(bodies);
}

} // namespace korvalen::synth
