/*
 * Fills 768-byte palettes, three channels of 0 to 63 per colour, from brightness ramps and two
 * single colours at fixed indices. The level, interface and concept palettes are the same layout
 * built with different arguments to make_palette6, which change just the accent ramp and the tint
 * of the greys. The six-bit result goes through expand to become a Palette.
 */
#include "synth/content_palette.hpp"

#include <algorithm>
#include <string>

namespace korvalen::synth {
namespace {

struct Rgb6 {
    int r = 0;
    int g = 0;
    int b = 0;
};

constexpr Rgb6 accents[8] = {{10, 40, 63}, {63, 40, 8},  {20, 63, 40}, {50, 20, 63},
                             {63, 20, 30}, {30, 60, 63}, {60, 60, 20}, {40, 63, 10}};

void put(Palette6& p, int index, Rgb6 c) {
    p[3 * index] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 63));
    p[3 * index + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 63));
    p[3 * index + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 63));
}

// From near black to `top`, passing `top` and brightening towards white at the end.
void ramp(Palette6& p, int first, int count, Rgb6 top) {
    // count must be at least 2, because the position is divided by count - 1.
    for (int i = 0; i < count; ++i) {
        const int t = i * 100 / (count - 1);
        Rgb6 c;
        if (t <= 75) {
            c = {top.r * t / 75, top.g * t / 75, top.b * t / 75};
        } else {
            // u runs from 0 to 100 over the last quarter, and the division by 200 stops halfway to
            // white: a red of 34 ends at 34 + 29 * 100 / 200 = 48.
            const int u = (t - 75) * 100 / 25;
            c = {top.r + (63 - top.r) * u / 200, top.g + (63 - top.g) * u / 200,
                 top.b + (63 - top.b) * u / 200};
        }
        put(p, first + i, c);
    }
}

} // namespace

Palette6 make_palette6(int hue, int warmth) {
    // The zeroed start is what makes index 0 black, since the grey ramp begins at index 1.
    Palette6 p{};
    ramp(p, pal::grey, 31, {56 + warmth, 56, 56 - warmth});
    ramp(p, pal::steel, 32, {34, 44, 58});
    // The double modulo keeps a negative hue inside the table: -3 becomes -3 + 8 = 5.
    ramp(p, pal::accent, 32, accents[((hue % 8) + 8) % 8]);
    ramp(p, pal::red, 32, {63, 12, 8});
    ramp(p, pal::green, 32, {14, 63, 18});
    ramp(p, pal::amber, 32, {63, 46, 8});
    ramp(p, pal::creature, 32, {48, 30, 56});
    ramp(p, pal::cyan, 30, {16, 60, 63});
    put(p, pal::panel, {44, 46, 48});
    put(p, pal::white, {63, 63, 63});
    return p;
}

Palette expand(const Palette6& six) {
    return expand_palette6(six, std::string("synthetic palette"));
}

Palette6 level_palette6(int pal_bank) {
    // Bank 10, for example, gets accent 2 and warmth 10 % 9 - 4 = -3.
    return make_palette6(pal_bank, (pal_bank % 9) - 4);
}

Palette6 interface_palette6() {
    return make_palette6(5, 0);
}

Palette6 concept_palette6() {
    return make_palette6(1, 2);
}

} // namespace korvalen::synth
