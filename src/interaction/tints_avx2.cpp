// layer: pure
// The tint's vector arithmetic in 256-bit registers, eight pixels at a time; built with AVX2
// enabled for this unit alone and called only where the processor has it.
#include "interaction/tint_vectors.hpp"

#if defined(KORVALEN_TINT_AVX2)
#include <immintrin.h>

namespace korvalen {
namespace {

// Unpacking and packing work within each 128-bit half, so pixels come back where they were.
struct Avx2 {
    using Vector = __m256i;
    static constexpr std::size_t pixels = 8;
    static Vector load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void store(std::uint32_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    static Vector lanes(const Lanes8& values) {
        const std::int16_t* l = values.lane;
        return _mm256_setr_epi16(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[0], l[1], l[2],
                                 l[3], l[4], l[5], l[6], l[7]);
    }
    static Vector fill16(std::int16_t v) { return _mm256_set1_epi16(v); }
    static Vector fill32(std::int32_t v) { return _mm256_set1_epi32(v); }
    static Vector zero() { return _mm256_setzero_si256(); }
    static Vector low(Vector v, Vector z) { return _mm256_unpacklo_epi8(v, z); }
    static Vector high(Vector v, Vector z) { return _mm256_unpackhi_epi8(v, z); }
    static Vector pack(Vector a, Vector b) { return _mm256_packus_epi16(a, b); }
    static Vector add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
    template <int N>
    static Vector shift_left(Vector a) {
        return _mm256_slli_epi16(a, N);
    }
    template <int N>
    static Vector shift_right(Vector a) {
        return _mm256_srli_epi16(a, N);
    }
    static Vector mul_low(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    static Vector mul_high(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
    static Vector min(Vector a, Vector b) { return _mm256_min_epi16(a, b); }
    static Vector and_(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector and_not(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
    static Vector or_(Vector a, Vector b) { return _mm256_or_si256(a, b); }
};

} // namespace

std::size_t tint_pixels_avx2(const std::uint32_t* in, std::uint32_t* out, std::size_t count,
                             int percent, const Tint& tint) {
    return tint_pixels<Avx2>(in, out, count, tint_lanes(percent, tint));
}

} // namespace korvalen
#endif
