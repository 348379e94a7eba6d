#pragma once

#include "formats/spr.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace korvalen::synth {

// An indexed picture to paint on; everything outside it is clipped.
class Canvas {
public:
    Canvas(int width, int height, std::uint8_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t at(int x, int y) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    void set(int x, int y, std::uint8_t c);
    void fill(std::uint8_t c);
    void rect(int x, int y, int w, int h, std::uint8_t c);
    void frame(int x, int y, int w, int h, std::uint8_t c);
    // A ramp step per row (vertical) or column, from `step0` to `step1` of `ramp_base`.
    void gradient(int x, int y, int w, int h, std::uint8_t ramp_base, int step0, int step1,
                  bool vertical = true);
    void disc(int cx, int cy, int r, std::uint8_t c);
    void ellipse(int cx, int cy, int rx, int ry, std::uint8_t c);
    void ring(int cx, int cy, int r, std::uint8_t c);
    void line(int x0, int y0, int x1, int y1, std::uint8_t c);
    // Bevelled plate: light top-left edge, dark bottom-right edge.
    void plate(int x, int y, int w, int h, std::uint8_t ramp_base, int step);
    // 5 x 7 font text, `scale` pixels per font pixel; returns the pen's x afterwards.
    int text(int x, int y, std::string_view s, std::uint8_t c, int scale = 1);
    static int text_width(std::string_view s, int scale = 1);
    // Copies another canvas in, skipping index 0.
    void blit(const Canvas& src, int x, int y);

    SprImage image(int anchor_x = 0, int anchor_y = 0) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A deterministic speckle of ramp steps over a region: metal grain, stars, static.
void speckle(Canvas& c, int x, int y, int w, int h, std::uint8_t ramp_base, int step_lo,
             int step_hi, int per_mille, std::uint64_t seed);

// An ANM animation of `frames` pictures, frame f painted by `paint`(f), with the palette.
std::vector<std::uint8_t> painted_animation(std::span<const std::uint8_t> palette6, int frames,
                                            const std::function<Canvas(int)>& paint);

} // namespace korvalen::synth
