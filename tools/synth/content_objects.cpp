/*
 * Paints the images of an object bank so that they fit what the object animation does to them. A
 * plan per bank says how many images there are, which ones get small frames pasted into them and
 * which ones are rotated. Sizes are settled first, from the object heights and then from the plan,
 * and only then is each image painted by its role: pasted frame, special object, machine or
 * ordinary prop. The plan's numbers and the sizing belong together, since a pasted frame must fit
 * inside its target.
 */
#include "synth/content_objects.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>
#include <vector>

namespace korvalen::synth {
namespace {

// The images in sources are drawn in turn with their top left corner at (x, y) of image dest. One
// target may have several such places, as image 17 of bank 1 does.
struct Paste {
    int dest;
    std::vector<int> sources;
    int x;
    int y;
};

// The image must be at least this large for the rotation, whatever its object height would give.
struct Rotation {
    int image;
    int min_width;
    int min_height;
};

// Every image number in the lists must be below count, because the sizing code indexes its tables
// with them unchecked.
struct BankPlan {
    int count = 0;
    std::vector<Paste> pastes;
    std::vector<Rotation> rotations;
};

// Both ends are included; a last below first gives an empty list.
std::vector<int> span(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) {
        v.push_back(i);
    }
    return v;
}

// What the 18 Hz object animation does to each bank (see the object animation of the engine).
BankPlan plan(int bank) {
    switch (bank) {
    case 1:
        return {44,
                {{15, {22, 24, 26, 28}, 3, 27},
                 {15, {23, 25, 27, 29}, 3, 51},
                 {16, span(30, 32), 2, 21},
                 {17, span(33, 37), 15, 65},
                 {17, span(38, 39), 15, 88},
                 {17, span(40, 43), 15, 104}},
                {{4, 19, 48}, {5, 4, 87}}};
    case 2:
        return {44,
                {{18, span(21, 22), 6, 37}, {19, span(23, 29), 41, 0}, {20, span(30, 43), 24, 10}},
                {}};
    case 3:
        return {34, {{13, span(29, 31), 19, 22}, {19, span(32, 33), 11, 0}}, {{14, 25, 96}}};
    case 4:
        return {30, {{21, span(22, 23), 0, 6}, {21, span(24, 25), 62, 6}}, {}};
    case 5:
        return {27, {{12, span(14, 19), 5, 60}, {13, span(20, 26), 0, 46}}, {{11, 27, 68}}};
    case 6:
        return {31, {}, {}};
    case 7:
        return {35, {{25, span(27, 30), 8, 34}, {26, span(31, 34), 15, 55}}, {}};
    case 8:
        return {31, {{20, span(23, 27), 2, 6}, {21, span(28, 30), 4, 14}}, {{22, 20, 60}}};
    case 9:
        return {38, {{17, span(27, 32), 2, 57}, {18, span(33, 37), 7, 36}}, {}};
    default:
        return {19, {}, {}};
    }
}

// One size for all pasted frames. The targets are enlarged from these same constants, so a change
// here carries through to them.
constexpr int source_w = 12;
constexpr int source_h = 10;

bool is_source(const BankPlan& p, int image) {
    return std::any_of(p.pastes.begin(), p.pastes.end(), [&](const Paste& paste) {
        return std::find(paste.sources.begin(), paste.sources.end(), image) != paste.sources.end();
    });
}

// A small display or light that the animation pastes, one frame per source image.
Canvas paint_source(int frame) {
    // The image number sets both colour and bar position, so successive frames differ visibly.
    // Image 22 is amber with its bar at column 5, image 23 cyan at column 6. The remainder by 9
    // keeps the two pixel bar within columns 1..10, inside the border.
    Canvas c(source_w, source_h, pal::shade(pal::grey, 3));
    const std::uint8_t ramps[] = {pal::green, pal::red, pal::amber, pal::cyan};
    c.rect(1, 1, source_w - 2, source_h - 2, pal::shade(ramps[frame % 4], 6));
    c.rect(1 + frame % (source_w - 3), 2, 2, source_h - 4, pal::shade(ramps[frame % 4], 28));
    return c;
}

// The cord runs down the upper half and the bulb is drawn over its end. For 20 x 30 the bulb's
// centre is row 20 with radius 6, around a brighter core of radius 3.
Canvas paint_lamp(int w, int h, std::uint8_t glow) {
    Canvas c(w, h);
    c.rect(w / 2 - 1, 0, 3, h / 2, pal::shade(pal::grey, 8));
    c.disc(w / 2, h / 2 + h / 6, std::min(w, h) / 3, pal::shade(glow, 22));
    c.disc(w / 2, h / 2 + h / 6, std::min(w, h) / 6, pal::shade(glow, 30));
    return c;
}

Canvas paint_prop(int kind, int w, int h, int bank) {
    Canvas c(w, h);
    const std::uint8_t base = bank % 2 ? pal::steel : pal::grey;
    // The image number picks the prop, so neighbouring images in a bank look different; the bank's
    // parity only changes the metal.
    switch (kind % 6) {
    case 0: // crate
        c.plate(0, 0, w, h, pal::amber, 12);
        c.line(0, 0, w - 1, h - 1, pal::shade(pal::amber, 6));
        c.line(w - 1, 0, 0, h - 1, pal::shade(pal::amber, 6));
        break;
    case 1: // barrel
        c.gradient(0, 0, w, h, pal::accent, 6, 20, false);
        c.rect(0, h / 4, w, 2, pal::shade(pal::grey, 4));
        c.rect(0, 3 * h / 4, w, 2, pal::shade(pal::grey, 4));
        break;
    case 2: // console
        c.plate(0, h / 3, w, h - h / 3, base, 12);
        // The screen housing is drawn after the desk and overlaps its top two rows, so no gap
        // shows between them. At a height of 60 the desk starts at row 20 and the housing covers
        // rows 2..21.
        c.rect(2, 2, w - 4, h / 3, pal::shade(pal::grey, 3));
        c.rect(4, 4, w - 8, h / 3 - 4, pal::shade(pal::green, 14));
        break;
    case 3: // pillar
        c.gradient(w / 4, 0, w / 2, h, base, 8, 22, false);
        c.rect(0, 0, w, 4, pal::shade(base, 16));
        c.rect(0, h - 4, w, 4, pal::shade(base, 10));
        break;
    case 4: // tank
        c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, pal::shade(pal::cyan, 10));
        c.ellipse(w / 3, h / 3, w / 8 + 1, h / 8 + 1, pal::shade(pal::cyan, 26));
        break;
    default: // plant in a pot
        c.rect(w / 3, 2 * h / 3, w / 3, h / 3, pal::shade(pal::amber, 8));
        // The leaves reach down to two thirds of the height, where the pot begins: row 40 of 60.
        c.ellipse(w / 2, h / 3, w / 2 - 1, h / 3, pal::shade(pal::green, 12));
        c.ellipse(w / 2, h / 3, w / 4, h / 5, pal::shade(pal::green, 20));
        break;
    }
    return c;
}

Canvas paint_machine(int w, int h, int bank) {
    Canvas c(w, h);
    c.plate(0, 0, w, h, bank % 2 ? pal::steel : pal::grey, 10);
    // Seams every 8 rows, kept clear of the top and bottom edges. A height of 63 gets them at rows
    // 4, 12 and on to 52.
    for (int y = 4; y < h - 4; y += 8) {
        c.rect(2, y, w - 4, 1, pal::shade(pal::grey, 4));
    }
    return c;
}

} // namespace

std::vector<SprImage> object_bank_images(int bank) {
    const BankPlan p = plan(bank);
    const auto heights = objet_heights(bank);
    std::vector<int> widths(p.count);
    std::vector<int> tall(p.count);
    for (int i = 0; i < p.count; ++i) {
        // Images past the end of the height list count as 60 units tall, which makes them 20
        // pixels high and 13 wide.
        const int world = i < static_cast<int>(heights.size()) ? heights[i] : 60;
        // Three world units per pixel, within limits: a height of 300 would give 100 and is cut to
        // 90, with a width of 60. The small limit keeps tiny objects at 8 x 8 or more.
        tall[i] = std::clamp(world / 3, 8, 90);
        widths[i] = std::clamp(tall[i] * 2 / 3, 8, 64);
        if (is_source(p, i)) {
            widths[i] = source_w;
            tall[i] = source_h;
        }
    }
    // Targets grow after the basic sizes are set, since the loop above would overwrite them, and
    // they may pass its limits. Image 17 of bank 1 has a paste at row 104, so it becomes at least
    // 104 + 10 + 2 = 116 high. Taking the maximum lets several pastes share a target.
    for (const Paste& paste : p.pastes) {
        widths[paste.dest] = std::max(widths[paste.dest], paste.x + source_w + 2);
        tall[paste.dest] = std::max(tall[paste.dest], paste.y + source_h + 2);
    }
    // The same growth for rotated images, with a margin of 2: image 14 of bank 3 becomes at least
    // 27 x 98.
    for (const Rotation& r : p.rotations) {
        widths[r.image] = std::max(widths[r.image], r.min_width + 2);
        tall[r.image] = std::max(tall[r.image], r.min_height + 2);
    }
    std::vector<SprImage> images;
    for (int i = 0; i < p.count; ++i) {
        const int w = widths[i];
        const int h = tall[i];
        Canvas c(w, h);
        // Images that the animation changes get a plain machine panel, whatever prop their number
        // would choose.
        const bool machine = std::any_of(p.pastes.begin(), p.pastes.end(),
                                         [&](const Paste& x) { return x.dest == i; }) ||
                             std::any_of(p.rotations.begin(), p.rotations.end(),
                                         [&](const Rotation& r) { return r.image == i; });
        // The order of these tests is the priority. The named objects are numbers within bank 1,
        // so the bank must be tested too, or the same numbers would change props in other banks.
        if (is_source(p, i)) {
            c = paint_source(i);
        } else if (bank == 1 && i == objet1_red_lamp) {
            c = paint_lamp(w, h, pal::red);
        } else if (bank == 1 && i == objet1_green_lamp) {
            c = paint_lamp(w, h, pal::green);
        } else if (bank == 1 && i == objet1_drop) {
            // The drop ignores the computed size and uses its own small canvas.
            c = Canvas(4, 6);
            c.ellipse(2, 3, 1, 2, pal::shade(pal::cyan, 24));
        } else if (machine || (bank == 1 && i == objet1_generator)) {
            c = paint_machine(w, h, bank);
        } else {
            c = paint_prop(i, w, h, bank);
        }
        // Read from the canvas rather than from w and h because the drop's differ: its point is
        // (2, 5), the middle of its own bottom row.
        images.push_back(c.image(c.width() / 2, c.height() - 1));
    }
    return images;
}

} // namespace korvalen::synth
