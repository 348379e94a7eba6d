/*
 * Paints the pictures of the interaction screens and hands them out by file name.
 * interaction_images is the way in: one name gives the inventory board with its labels and icons,
 * one a glyph bank, three a single closed cabinet, and the rest are looked up in a table that
 * drives an opening animation. The position of an image in the returned vector is its number in
 * the bank, so the order of the push_back calls matters.
 */
#include "synth/content_canvas.hpp"
#include "synth/content_glyphs.hpp"
#include "synth/content_interface.hpp"
#include "synth/content_palette.hpp"

#include <string>
#include <string_view>

namespace korvalen::synth {
namespace {

// A compartment or cabinet seen from the front, its two leaves `opening` percent apart.
Canvas cabinet(int w, int h, std::string_view label, int opening) {
    Canvas c(w, h);
    c.plate(0, 0, w, h, pal::steel, 12);
    c.rect(8, 8, w - 16, h - 16, pal::shade(pal::grey, 3));
    // The label goes down before the leaves, so that the leaves are painted over it as they close.
    c.text((w - Canvas::text_width(label)) / 2, h / 2 - 3, label, pal::shade(pal::green, 26));
    // At w = 196 each leaf has 90 pixels to cover: 0 percent open gives 90, 50 gives 45 and 100
    // gives 0, where the leaves are left out altogether.
    const int leaf = (w - 16) / 2 * (100 - opening) / 100;
    if (leaf > 0) {
        c.plate(8, 8, leaf, h - 16, pal::steel, 16);
        c.plate(w - 8 - leaf, 8, leaf, h - 16, pal::steel, 16);
    }
    return c;
}

// Turns the opening sequence round so that image `special` is the closed one and the image just
// before it, wrapping past the start, is fully open.
std::vector<SprImage> cabinet_frames(int count, std::string_view label, int special,
                                     int width = 196, int height = 100) {
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        // With count 31 and special 12, image 12 gives 31 % 31 = 0 percent, image 13 gives 100 /
        // 30 = 3 and image 11 gives 3000 / 30 = 100. Adding count keeps the dividend from going
        // negative, and a single image stays closed because count - 1 would be a zero divisor.
        const int opening = count > 1 ? 100 * ((i + count - special) % count) / (count - 1) : 0;
        images.push_back(cabinet(width, height, label, opening).image());
    }
    return images;
}

// A text line takes 9 pixels, so callers pass a height of 9 for one line and 18 for two.
Canvas label(int w, int h, std::string_view first, std::string_view second = {}) {
    Canvas c(w, h, pal::panel);
    c.text(1, 1, first, pal::shade(pal::grey, 4));
    if (!second.empty()) {
        c.text(1, 10, second, pal::shade(pal::grey, 4));
    }
    return c;
}

// Image 0 is the whole board, 1..5 its separate labels, 6..10 the supply panels, 11..23 the icons,
// 24 and 25 the markers and 26 the exit label. An image added in the middle renumbers those after
// it.
std::vector<SprImage> inventory_board() {
    std::vector<SprImage> images;
    Canvas board(184, 180, pal::panel);
    board.plate(0, 0, 184, 180, pal::steel, 10);
    board.rect(68, 0, 44, 136, pal::panel);
    const struct {
        int y;
        std::string_view text;
    } rows[] = {{4, "Power"},  {13, "Charge"}, {31, "Air"},    {50, "Slot:"}, {59, "Inject"},
                {76, "Slot:"}, {85, "Cards"},  {100, "Slot:"}, {109, "Bomb"}, {124, "Exit"}};
    for (const auto& row : rows) {
        board.text(70, row.y, row.text, pal::shade(pal::grey, 4));
    }
    images.push_back(board.image());
    images.push_back(label(40, 18, "Power", "Charge").image());
    images.push_back(label(40, 9, "Air").image());
    images.push_back(label(40, 18, "Slot:", "Inject").image());
    images.push_back(label(40, 18, "Slot:", "Cards").image());
    images.push_back(label(40, 18, "Slot:", "Bomb").image());
    const std::string_view supplies[] = {"Battery", "Air", "Inject", "Card", "Bomb"};
    // The supply panels' ground is the index the translated copies clear their name bands to.
    constexpr std::uint8_t supply_ground = 223;
    for (const std::string_view s : supplies) {
        // Index 223 is also the brightest step of the creature ramp (192 + 31), so it takes that
        // colour in these palettes.
        Canvas p(71, 25, supply_ground);
        p.frame(0, 0, 71, 25, pal::shade(pal::amber, 24));
        p.text((71 - Canvas::text_width(s)) / 2, 9, s, pal::shade(pal::grey, 2));
        images.push_back(p.image());
    }
    // i starts at 11 to equal the icon's position in the vector, and the tone follows from it: 12
    // gives step 8, 23 gives step 19.
    for (int i = 11; i < 24; ++i) {
        Canvas icon(24, 24);
        icon.plate(2, 2, 20, 20, pal::accent, 8 + i % 12);
        images.push_back(icon.image());
    }
    // The lift list's markers: a destination on this level, and one on another.
    Canvas here(9, 9);
    here.plate(1, 1, 7, 7, pal::green, 20);
    images.push_back(here.image());
    Canvas there(9, 9);
    there.plate(1, 1, 7, 7, pal::amber, 22);
    images.push_back(there.image());
    images.push_back(label(40, 9, "Exit").image());
    return images;
}

} // namespace

std::vector<SprImage> interaction_images(std::string_view file) {
    if (file == "CHARME3.SPR") {
        return inventory_board();
    }
    if (file == "B_PLAN2.SPR") {
        return glyph_bank(cinematic_glyph_codes(), 9, 1, pal::shade(pal::green, 28));
    }
    if (file == "INVENT_T.SPR" || file == "B_PLAN3.SPR" || file == "B_CODE.SPR") {
        const std::string_view name = file == "INVENT_T.SPR"  ? "TERMINAL"
                                      : file == "B_PLAN3.SPR" ? "PLANS"
                                                              : "CODE";
        // These banks hold one image, 28 pixels taller than the frames of the banks below.
        return {cabinet(196, 128, name, 0).image()};
    }
    struct Bank {
        std::string_view file;
        int count;
        int special; // the image the screens require at 196 x 100 closed
        std::string_view label;
    };
    // special has to stay below count for an image to be closed. Where it is 0, the bank simply
    // runs from closed to fully open.
    static constexpr Bank banks[] = {
        {"CH_OBJ2.SPR", 10, 0, "SUPPLY"},  {"CH_OBJ3.SPR", 31, 12, "SUPPLY"},
        {"CHARME2.SPR", 26, 12, "LOCKER"}, {"CHARME.SPR", 5, 0, "LOCKER"},
        {"CH_OBJ4A.SPR", 5, 0, "SUPPLY"},  {"CHARME4A.SPR", 10, 0, "LOCKER"},
        {"INVENT_A.SPR", 10, 0, "ITEMS"},  {"B_PORTE.SPR", 12, 0, "CABINET"},
        {"CH_LEVEL.SPR", 11, 0, "LIFT"},
    };
    for (const Bank& b : banks) {
        if (b.file == file) {
            return cabinet_frames(b.count, b.label, b.special);
        }
    }
    // An unknown name yields an empty vector, not an error, so the caller has to tell the two
    // apart.
    return {};
}

} // namespace korvalen::synth
