/*
 * Paints 8-bit palette-index pictures in memory and hands them on as sprite images or animation
 * frames. Pixels lie row by row in one buffer, (x, y) at y * width + x, and shapes reach it
 * through the bounds check in set() or through rect(), which clips its area first. Nothing is
 * blended: a later call overwrites an earlier one, so callers paint from back to front.
 */
#include "synth/content_canvas.hpp"

#include "synth/anm_writer.hpp"
#include "synth/content_font.hpp"
#include "synth/content_palette.hpp"
#include "synth/content_random.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korvalen::synth {

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

std::uint8_t Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
}

void Canvas::fill(std::uint8_t c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// Clips once in the loop bounds, so the inner write needs no check of its own. With x = -2 and w =
// 5 columns 0 to 2 are painted; a zero or negative size paints nothing.
void Canvas::rect(int x, int y, int w, int h, std::uint8_t c) {
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + w, width_);
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            pixels_[static_cast<std::size_t>(yy) * width_ + xx] = c;
        }
    }
}

void Canvas::frame(int x, int y, int w, int h, std::uint8_t c) {
    rect(x, y, w, 1, c);
    rect(x, y + h - 1, w, 1, c);
    rect(x, y, 1, h, c);
    rect(x + w - 1, y, 1, h, c);
}

void Canvas::gradient(int x, int y, int w, int h, std::uint8_t ramp_base, int step0, int step1,
                      bool vertical) {
    const int n = vertical ? h : w;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last line land exactly on step1: steps 3 to 9 over four
        // lines give 3, 5, 7, 9. A single line would divide by zero, so it takes step0.
        const int step = n > 1 ? step0 + (step1 - step0) * i / (n - 1) : step0;
        if (vertical) {
            rect(x, y + i, w, 1, pal::shade(ramp_base, step));
        } else {
            rect(x + i, y, 1, h, pal::shade(ramp_base, step));
        }
    }
}

void Canvas::disc(int cx, int cy, int r, std::uint8_t c) {
    ellipse(cx, cy, r, r, c);
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, std::uint8_t c) {
    // A zero radius still leaves one dot, also for disc().
    if (rx <= 0 || ry <= 0) {
        set(cx, cy, c);
        return;
    }
    // 64-bit: the fourth powers of radii near the screen's width overflow an int.
    const std::int64_t rx2 = std::int64_t{rx} * rx;
    const std::int64_t ry2 = std::int64_t{ry} * ry;
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            // The ellipse equation multiplied out by rx2 * ry2, which avoids fractions. Radii 2
            // and 1 give five pixels in the middle row and one above and below.
            if (std::int64_t{dx} * dx * ry2 + std::int64_t{dy} * dy * rx2 <= rx2 * ry2) {
                set(cx + dx, cy + dy, c);
            }
        }
    }
}

void Canvas::ring(int cx, int cy, int r, std::uint8_t c) {
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const int d2 = dx * dx + dy * dy;
            // Keeps distances above r - 1 and up to r, so rings of radius r and r - 1 touch
            // without sharing a pixel. Radius 0 paints nothing.
            if (d2 <= r * r && d2 > (r - 1) * (r - 1)) {
                set(cx + dx, cy + dy, c);
            }
        }
    }
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t c) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Both tests use the error from before either step, so one pass can move diagonally. From
        // (0,0) to (3,1) it paints (0,0), (1,0), (2,1), (3,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::plate(int x, int y, int w, int h, std::uint8_t ramp_base, int step) {
    rect(x, y, w, h, pal::shade(ramp_base, step));
    rect(x, y, w, 1, pal::shade(ramp_base, step + 6));
    rect(x, y, 1, h, pal::shade(ramp_base, step + 4));
    // The bottom and right edges come last and so own the corners they share with the light edges.
    rect(x, y + h - 1, w, 1, pal::shade(ramp_base, step - 6));
    rect(x + w - 1, y, 1, h, pal::shade(ramp_base, step - 4));
}

int Canvas::text(int x, int y, std::string_view s, std::uint8_t c, int scale) {
    for (const char ch : s) {
        const auto g = glyph5x7(ch);
        if (g) {
            for (int r = 0; r < 7; ++r) {
                for (int col = 0; col < 5; ++col) {
                    // Bit 0x10 is the leftmost of the five columns.
                    if ((*g)[r] & (0x10 >> col)) {
                        rect(x + col * scale, y + r * scale, scale, scale, c);
                    }
                }
            }
        }
        x += (g ? glyph5x7_width(ch) + 1 : 4) * scale;
    }
    return x;
}

int Canvas::text_width(std::string_view s, int scale) {
    int w = 0;
    for (const char ch : s) {
        // Must match the advance in text(), or centred and right-aligned text shifts. The gap
        // after the last character is counted too.
        w += (glyph5x7(ch) ? glyph5x7_width(ch) + 1 : 4) * scale;
    }
    return w;
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int yy = 0; yy < src.height(); ++yy) {
        for (int xx = 0; xx < src.width(); ++xx) {
            const std::uint8_t c = src.at(xx, yy);
            if (c != 0) {
                set(x + xx, y + yy, c);
            }
        }
    }
}

SprImage Canvas::image(int anchor_x, int anchor_y) const {
    return SprImage{width_, height_, anchor_x, anchor_y, pixels_};
}

void speckle(Canvas& c, int x, int y, int w, int h, std::uint8_t ramp_base, int step_lo,
             int step_hi, int per_mille, std::uint64_t seed) {
    SplitMix64 rng(seed);
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            // The step is drawn only for pixels that are hit, so a new density or region changes
            // the pattern after it, even with the same seed.
            if (rng.range(0, 999) < per_mille) {
                c.set(xx, yy, pal::shade(ramp_base, rng.range(step_lo, step_hi)));
            }
        }
    }
}

std::vector<std::uint8_t> painted_animation(std::span<const std::uint8_t> palette6, int frames,
                                            const std::function<Canvas(int)>& paint) {
    std::vector<std::vector<std::uint8_t>> list;
    for (int f = 0; f < frames; ++f) {
        list.push_back(paint(f).pixels());
    }
    return write_anm(palette6, list);
}

} // namespace korvalen::synth
