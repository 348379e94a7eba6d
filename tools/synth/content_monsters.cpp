#include "synth/content_monsters.hpp"

#include "synth/content_canvas.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_palette.hpp"

#include <algorithm>

namespace korvalen::synth {
namespace {

constexpr int mw = 48;
constexpr int mh = 64;

struct Look {
    std::uint8_t skin;
    int body_rx;
    int body_ry;
    bool legs;
    int eyes;
};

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

// Walk, hit, attack and flinch frames: the body with legs and claws in the frame's pose.
Canvas creature(int bank, int frame) {
    const Look l = look(bank);
    Canvas c(mw, mh);
    const int cx = mw / 2;
    const int cy = mh / 2 - (frame == 9 ? -3 : 0);
    if (l.legs) {
        const int swing = frame <= 4 ? (frame - 2) * 3 : 0;
        c.line(cx - 5, cy + l.body_ry - 2, cx - 8 + swing, mh - 1, pal::shade(l.skin, 10));
        c.line(cx - 4, cy + l.body_ry - 2, cx - 7 + swing, mh - 1, pal::shade(l.skin, 10));
        c.line(cx + 5, cy + l.body_ry - 2, cx + 8 - swing, mh - 1, pal::shade(l.skin, 10));
        c.line(cx + 4, cy + l.body_ry - 2, cx + 7 - swing, mh - 1, pal::shade(l.skin, 10));
    }
    c.ellipse(cx, cy, l.body_rx, l.body_ry, pal::shade(l.skin, 14));
    c.ellipse(cx - l.body_rx / 3, cy - l.body_ry / 3, l.body_rx / 3, l.body_ry / 4,
              pal::shade(l.skin, 22));
    const int reach = frame >= 6 && frame <= 8 ? (frame - 5) * 4 : 0;
    c.line(cx - l.body_rx, cy, cx - l.body_rx - 6 - reach, cy - 8 - reach, pal::shade(l.skin, 8));
    c.line(cx + l.body_rx, cy, cx + l.body_rx + 6 + reach, cy - 8 - reach, pal::shade(l.skin, 8));
    for (int e = 0; e < l.eyes; ++e) {
        const int ex = cx - (l.eyes - 1) * 3 + e * 6;
        c.disc(ex, cy - l.body_ry / 2, 1,
               frame == 5 || frame == 9 ? pal::white : pal::shade(pal::amber, 28));
    }
    if (frame >= 6 && frame <= 8) {
        c.rect(cx - 4, cy + 3, 8, 2 + frame - 6, pal::shade(pal::red, 8));
    }
    return c;
}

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

Canvas puff(int size) {
    Canvas c(24, 24);
    c.disc(12, 12, size, pal::shade(pal::grey, 12));
    c.disc(10, 10, size / 2, pal::shade(pal::grey, 20));
    return c;
}

Canvas fragment(int bank, int k) {
    Canvas c(12, 12);
    const Look l = look(bank);
    c.ellipse(6, 6, 3 + k % 3, 2 + k % 2, pal::shade(l.skin, 12 + 2 * k));
    c.set(5, 5, pal::shade(pal::red, 20));
    return c;
}

} // namespace

std::vector<SprImage> monster_images(int bank) {
    const int count = mons_image_counts.at(static_cast<std::size_t>(bank));
    std::vector<SprImage> images;
    for (int i = 0; i < count; ++i) {
        Canvas c = i <= 9    ? creature(bank, i)
                   : i <= 11 ? flash(i - 10)
                   : i <= 15 ? puff(11 - 2 * (i - 12))
                             : fragment(bank, i - 16);
        images.push_back(c.image(c.width() / 2, c.height() - 1));
    }
    return images;
}

std::vector<std::uint8_t> hit_masks(const std::vector<SprImage>& images) {
    std::vector<std::uint8_t> masks;
    for (const SprImage& img : images) {
        for (int r = 0; r < 8; ++r) {
            std::uint8_t row = 0;
            for (int col = 0; col < 8; ++col) {
                bool solid = false;
                for (int y = r * img.height / 8; y < (r + 1) * img.height / 8 && !solid; ++y) {
                    for (int x = col * img.width / 8; x < (col + 1) * img.width / 8; ++x) {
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

} // namespace korvalen::synth
