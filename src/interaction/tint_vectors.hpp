#pragma once

// layer: pure
//
// The tint's arithmetic on vectors of pixels, written once over an instruction set's traits and
// compiled in one unit per instruction set. Everything here has internal linkage and calls no
// inline function of the standard library, so a unit built for a wider instruction set never
// lends its code to another.

#include "render/tint.hpp"

#include <cstddef>
#include <cstdint>

namespace korvalen {
namespace { // NOLINT(cert-dcl59-cpp,google-build-namespaces): one copy per instruction set

// Per-lane constants of one pixel in memory order (alpha, blue, green, red), twice: what a
// channel's 6-bit value is multiplied by before saturating at 63 (0, 1 or 2) and the tint's own
// part; and how much of the value is kept, in 65536ths.
struct Lanes8 {
    std::int16_t lane[8];
};

struct TintLanes {
    Lanes8 source{};
    Lanes8 tint_part{};
    int keep = 0;
    bool optics = false;
};

[[maybe_unused]] TintLanes tint_lanes(int percent, const Tint& tint) {
    const auto part = [percent](int component) {
        const int held = component < 0 ? 0 : component > 63 ? 63 : component;
        return static_cast<std::int16_t>(percent * held / 100);
    };
    // The optics show the green channel alone, doubled, like a night image.
    const std::int16_t side = tint.optics ? 0 : 1;
    const std::int16_t middle = tint.optics ? 2 : 1;
    TintLanes lanes;
    lanes.source = {{0, side, middle, side, 0, side, middle, side}};
    const std::int16_t b = part(tint.blue);
    const std::int16_t g = part(tint.green);
    const std::int16_t r = part(tint.red);
    lanes.tint_part = {{0, b, g, r, 0, b, g, r}};
    lanes.keep = (100 - percent) * 65536 / 100;
    lanes.optics = tint.optics;
    return lanes;
}

// In 6 bits: v = (c x 63 + 127) / 255, optionally min(v x source, 63), then k + v x keep / 65536,
// back to 8 bits as (x x 255 + 31) / 63. The divisions are multiply-high and shift, exact over
// every value they meet here; the multiplications by 63 and 255 are shifts, since the
// multipliers are the bottleneck. `Full` keeps the whole value (no strength), a factor that
// one lane cannot hold.
template <typename V, bool Optics, bool Full>
std::size_t tint_pixels(const std::uint32_t* in, std::uint32_t* out, std::size_t count,
                        const TintLanes& lanes) {
    using Vector = typename V::Vector;
    const Vector source = V::lanes(lanes.source);
    const Vector tint_part = V::lanes(lanes.tint_part);
    const Vector keep = V::fill16(static_cast<std::int16_t>(lanes.keep));
    const Vector alpha = V::fill32(0xFF);
    const Vector zero = V::zero();
    const Vector c63 = V::fill16(63);
    const Vector c127 = V::fill16(127);
    const Vector c31 = V::fill16(31);
    const Vector by255 = V::fill16(8225); // x / 255 == (x x 8225) >> 21
    const Vector by63 = V::fill16(8323);  // x / 63 == (x x 8323) >> 19
    const auto channel = [&](Vector c) {
        const Vector t = V::add(V::sub(V::template shift_left<6>(c), c), c127);
        Vector v = V::template shift_right<5>(V::mul_high(t, by255));
        if constexpr (Optics) {
            v = V::min(V::mul_low(v, source), c63);
        }
        if constexpr (!Full) {
            v = V::mul_high(v, keep);
        }
        const Vector x = V::add(tint_part, v);
        const Vector y = V::add(V::sub(V::template shift_left<8>(x), x), c31);
        return V::template shift_right<3>(V::mul_high(y, by63));
    };
    std::size_t i = 0;
    for (; i + V::pixels <= count; i += V::pixels) {
        const Vector pixels = V::load(in + i);
        const Vector low = channel(V::low(pixels, zero));
        const Vector high = channel(V::high(pixels, zero));
        // The alpha lanes came out as garbage: the input's alpha byte goes back in.
        const Vector colour = V::and_not(alpha, V::pack(low, high));
        V::store(out + i, V::or_(colour, V::and_(alpha, pixels)));
    }
    return i;
}

// Tints the leading whole vectors of `count` pixels and returns how many it did.
template <typename V>
std::size_t tint_pixels(const std::uint32_t* in, std::uint32_t* out, std::size_t count,
                        const TintLanes& lanes) {
    if (!lanes.optics) {
        return tint_pixels<V, false, false>(in, out, count, lanes);
    }
    return lanes.keep >= 65536 ? tint_pixels<V, true, true>(in, out, count, lanes)
                               : tint_pixels<V, true, false>(in, out, count, lanes);
}

} // namespace

// The AVX2 unit's entry, present when the build has one: tints the leading whole vectors of
// `count` pixels with `percent` (already clamped) and returns how many it did.
std::size_t tint_pixels_avx2(const std::uint32_t* in, std::uint32_t* out, std::size_t count,
                             int percent, const Tint& tint);

} // namespace korvalen
