// layer: pure
#include "interaction/tints.hpp"

#include "interaction/tint_vectors.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {
namespace {

// A type with either of these bits set is not a lamp, whatever kind its low byte holds.
constexpr std::uint16_t lamp_kind_mask = 0x3000;
constexpr std::uint16_t red_lamp = 2;
constexpr std::uint16_t green_lamp = 3;
// The strength 80 - d / 2 reaches zero at exactly this distance: 159 still gives 1 percent, 160
// would give none.
constexpr long lamp_reach = 160;

constexpr int full_6bit = 63;

bool is_lamp(const Entity& entity) {
    const std::uint16_t kind = entity.type & 0xFFu;
    return (entity.type & lamp_kind_mask) == 0 && (kind == red_lamp || kind == green_lamp);
}

// NaN and infinities become 0, and the clamp keeps the cast defined even where long has 32 bits.
long truncated(double value) {
    return std::isfinite(value) ? static_cast<long>(std::clamp(value, -1e9, 1e9)) : 0;
}

// The picture is tinted in the palette's 6-bit depth, as the original did.
int to_6bit(int value) {
    // Adding 127, half the divisor, rounds to nearest: 128 gives 8191 / 255 = 32, and 255 gives
    // 63.
    return (value * full_6bit + 127) / 255;
}

// Rounds to nearest as well, but the trip through 6 bits loses detail: 128 became 32, which comes
// back as 130.
std::uint32_t to_8bit(int value) {
    return static_cast<std::uint32_t>((value * 255 + 31) / full_6bit);
}

using ChannelTable = std::array<std::uint32_t, 256>;

enum class Source { Plain, Doubled, Dark };

// One channel's 8-bit results for every 8-bit input, already shifted into place.
ChannelTable channel_table(int percent, int component, Source source, int shift) {
    // Both parts round down, so with a component and a value of at most 63 their sum stays within
    // 63 and the result within its byte. For 80 percent of 63 over a full channel: 5040 / 100 =
    // 50, keep is 13107, 63 x 13107 >> 16 = 12, and 62 becomes 251.
    const int tint_part = percent * std::clamp(component, 0, full_6bit) / 100;
    const int keep = (100 - percent) * 65536 / 100;
    ChannelTable table{};
    for (int c = 0; c < 256; ++c) {
        const int v = to_6bit(c);
        const int source_value = source == Source::Plain     ? v
                                 : source == Source::Doubled ? std::min(2 * v, full_6bit)
                                                             : 0;
        table[static_cast<std::size_t>(c)] = to_8bit(tint_part + ((source_value * keep) >> 16))
                                             << shift;
    }
    return table;
}

#if defined(__SSE2__)
// Four pixels of 16-bit lanes at a time.
struct Sse2 {
    using Vector = __m128i;
    static constexpr std::size_t pixels = 4;
    static Vector load(const std::uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void store(std::uint32_t* p, Vector v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    // The first value lands in the lowest lane. On this little-endian platform that is a
    // 0xRRGGBBAA pixel's alpha byte, hence the alpha, blue, green, red order of Lanes8.
    static Vector lanes(const Lanes8& values) {
        const std::int16_t* l = values.lane;
        return _mm_setr_epi16(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    }
    static Vector fill16(std::int16_t v) { return _mm_set1_epi16(v); }
    static Vector fill32(std::int32_t v) { return _mm_set1_epi32(v); }
    static Vector zero() { return _mm_setzero_si128(); }
    // Interleaving with zeros widens each byte to a 16-bit lane; pack() later narrows the two
    // halves back in the same order.
    static Vector low(Vector v, Vector z) { return _mm_unpacklo_epi8(v, z); }
    static Vector high(Vector v, Vector z) { return _mm_unpackhi_epi8(v, z); }
    static Vector pack(Vector a, Vector b) { return _mm_packus_epi16(a, b); }
    static Vector add(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
    template <int N>
    static Vector shift_left(Vector a) {
        return _mm_slli_epi16(a, N);
    }
    template <int N>
    static Vector shift_right(Vector a) {
        return _mm_srli_epi16(a, N);
    }
    static Vector mul_low(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    // The multiply has to be unsigned: a keep of 32768 or more, such as 64880 at 1 percent, is
    // negative as an int16_t, and a signed multiply would misread it.
    static Vector mul_high(Vector a, Vector b) { return _mm_mulhi_epu16(a, b); }
    static Vector min(Vector a, Vector b) { return _mm_min_epi16(a, b); }
    static Vector and_(Vector a, Vector b) { return _mm_and_si128(a, b); }
    // The first operand is the one inverted, so the mask of bits to clear goes first.
    static Vector and_not(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
    static Vector or_(Vector a, Vector b) { return _mm_or_si128(a, b); }
};
#endif

} // namespace

Tint light_tint(const Level& level, std::uint32_t sector, Vec2 position, bool enabled) {
    if (!enabled || level.objet_bank != 1 || sector >= level.sectors.size()) {
        return {};
    }
    const Sector& here = level.sectors[sector];
    const auto lamp = std::find_if(here.entities.begin(), here.entities.end(), is_lamp);
    // The search stops at the first lamp, so one with a vertex index out of range gives no tint
    // even if another lamp follows.
    if (lamp == here.entities.end() || lamp->vertex >= here.vertices.size()) {
        return {};
    }
    const Point16 point = here.vertices[lamp->vertex];
    const long dx = std::labs(truncated(position.x) - (long{here.origin_x} + point.x));
    const long dy = std::labs(truncated(position.y) - (long{here.origin_y} + point.y));
    // The larger axis distance counts, so the lit area is a square: dx 30 and dy 100 give d = 100
    // and a strength of 30 percent.
    const long d = std::max(dx, dy);
    if (d >= lamp_reach) {
        return {};
    }
    const bool red = (lamp->type & 0xFFu) == red_lamp;
    return {static_cast<int>(80 - d / 2), red ? 63 : 0, red ? 0 : 63, 0, false};
}

Tint choose_tint(const Tint& light, const Tint& surge, bool optics) {
    Tint chosen = surge.percent != 0 ? surge : optics ? Tint{} : light;
    // Set last, because either assignment above brings its own optics flag along.
    chosen.optics = optics;
    return chosen;
}

void apply_tint(std::span<const std::uint32_t> in, std::span<std::uint32_t> out, const Tint& tint) {
    const std::size_t count = std::min(in.size(), out.size());
    // Without strength or optics the pixels are copied untouched; the 6-bit round trip would alter
    // them even at zero strength.
    if (tint.percent == 0 && !tint.optics) {
        if (in.data() != out.data()) {
            std::copy_n(in.begin(), count, out.begin());
        }
        return;
    }
    const int percent = std::clamp(tint.percent, 0, 100);
    // The optics show the green channel alone, doubled, like a night image.
    const Source side = tint.optics ? Source::Dark : Source::Plain;
    const Source middle = tint.optics ? Source::Doubled : Source::Plain;
    [[maybe_unused]] const TintLanes lanes = tint_lanes(percent, tint);
    std::size_t i = 0;
#if defined(KORVALEN_TINT_AVX2)
    // The processor is asked once, on the first call that gets this far.
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) {
        i = tint_pixels_avx2(in.data(), out.data(), count, percent, tint);
    }
#endif
#if defined(__SSE2__)
    // Takes up where the wider pass stopped. Of 15 pixels AVX2 does 8, this does 4 and the tables
    // below do the last 3; without AVX2 this does 12.
    i += tint_pixels<Sse2>(in.data() + i, out.data() + i, count - i, lanes);
#endif
    // The tables follow the same integer steps as the vectors, so no seam shows where the tail
    // begins. A change to the formula has to be made in both.
    const ChannelTable red = channel_table(percent, tint.red, side, 24);
    const ChannelTable green = channel_table(percent, tint.green, middle, 16);
    const ChannelTable blue = channel_table(percent, tint.blue, side, 8);
    for (; i < count; ++i) {
        const std::uint32_t pixel = in[i];
        out[i] = red[pixel >> 24] | green[(pixel >> 16) & 0xFFu] | blue[(pixel >> 8) & 0xFFu] |
                 (pixel & 0xFFu);
    }
}

} // namespace korvalen
