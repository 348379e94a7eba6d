/*
 * Textures the floor and ceiling around the walls, one screen row at a time. render_floor_ceiling
 * refreshes the packed texels, sums up the wall spans in column groups and deals the rows out to
 * workers. For its row, FloorPass finds the matching line in the world, merges groups into runs
 * and has RowTexels pick the texels, in fixed point where possible and through texel_index near
 * texel edges. Nothing else may write to the framebuffer meanwhile, because masked runs write wall
 * pixels back as they read them.
 */
#include "render/floor_ceiling.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvalen {
namespace {

constexpr int group_width = 32;
constexpr int fast_size = 128;
constexpr int max_fixed_width = 8192;
constexpr double fixed_one = 4294967296.0; // 2^32
constexpr double lane_one = 33554432.0;    // 2^25: 7.25 fixed point wraps with 128 texels

bool usable(const Texture& texture) {
    return texture.width > 0 && texture.height > 0 &&
           texture.texels.size() ==
               static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
}

// The world line under one screen row: pixel i lies at start + i * step.
struct RowPlane {
    bool drawn = false;
    bool ceiling = false;
    double start_x = 0.0;
    double start_y = 0.0;
    double step_x = 0.0;
    double step_y = 0.0;
};

// The rays through a row meet the plane at one forward distance l, so the row maps to a straight
// world line with even steps. With height 101, row 60 lies g = 10 below the horizon; focal 200 and
// eye_z 40 give l = 200 * 40 / 10 = 800. Row 50 of that view has g = 0 and stays undrawn.
RowPlane row_plane(const WorldView& view, int y) {
    RowPlane row;
    const double g = (y + 0.5) - view.height / 2.0;
    if (std::abs(g) < 1e-9) {
        return row; // the horizon
    }
    row.ceiling = g < 0.0;
    const double h = row.ceiling ? view.wall_height - view.eye_z : view.eye_z;
    if (!(h > 0.0)) {
        return row;
    }
    const double l = view.focal * h / std::abs(g);
    if (!std::isfinite(l)) {
        return row;
    }
    // s is the sideways slope of the ray through the centre of the leftmost pixel. The view's
    // right is (sin_a, -cos_a), so a step of one pixel moves l / focal along it.
    const double s = (0.5 - view.width / 2.0) / view.focal;
    row.start_x = view.x + l * (view.cos_a + s * view.sin_a);
    row.start_y = view.y + l * (view.sin_a - s * view.cos_a);
    row.step_x = l * view.sin_a / view.focal;
    row.step_y = -l * view.cos_a / view.focal;
    row.drawn = true;
    return row;
}

// The union reaches from the highest wall top to the lowest wall bottom, gaps included; the inner
// range holds the rows where all columns have a wall. Spans 10 to 50 and 20 to 60 give a union of
// 10 to 60 and an inner range of 20 to 50.
struct ColumnGroup {
    int union_top = 0;
    int union_bottom = 0;
    int inner_top = 0;
    int inner_bottom = 0;
};

std::vector<ColumnGroup> column_groups(std::span<const ColumnSpan> spans, int height) {
    const int width = static_cast<int>(spans.size());
    std::vector<ColumnGroup> groups;
    for (int x0 = 0; x0 < width; x0 += group_width) {
        // A group without walls keeps union_top = height and union_bottom = 0, which classify
        // reads as DrawAll for every row.
        ColumnGroup g{height, 0, 0, height};
        for (int x = x0; x < std::min(width, x0 + group_width); ++x) {
            const ColumnSpan s = spans[static_cast<std::size_t>(x)];
            if (s.top < s.bottom) {
                g.union_top = std::min(g.union_top, s.top);
                g.union_bottom = std::max(g.union_bottom, s.bottom);
            }
            // Empty spans count here: top >= bottom makes inner_top >= inner_bottom, so one open
            // column is enough to rule out SkipAll.
            g.inner_top = std::max(g.inner_top, s.top);
            g.inner_bottom = std::min(g.inner_bottom, s.bottom);
        }
        groups.push_back(g);
    }
    return groups;
}

enum class GroupRun { DrawAll, Mixed, SkipAll };

GroupRun classify(const ColumnGroup& g, int y) {
    if (y < g.union_top || y >= g.union_bottom) {
        return GroupRun::DrawAll;
    }
    if (g.inner_top <= y && y < g.inner_bottom) {
        return GroupRun::SkipAll;
    }
    return GroupRun::Mixed;
}

// Texels along one row: stepped in 32.32 fixed point where that is provably the exact texel,
// the exact rule elsewhere.
class RowTexels {
public:
    RowTexels(const RowPlane& row, const std::vector<std::uint32_t>& texels, const Texture& texture,
              const FloorMapping& mapping, int width)
        : row_(row), texels_(texels.data()), width_(texture.width), height_(texture.height),
          mapping_(mapping), margin_(static_cast<std::uint32_t>(width + 16)) {
        // The seven-bit wrap needs 128 texels a side. The range of 2500 repeats set by
        // make_floor_mapping is 320,000 texels, below 2^51 in 32.32 form, so the values fit an
        // int64 and a double still holds them to the unit.
        fixed_ = width_ == fast_size && height_ == fast_size && width <= max_fixed_width &&
                 fits(row.start_x, row.step_x, width) && fits(row.start_y, row.step_y, width);
        if (fixed_) {
            setup_axis(row.start_x, row.step_x, fixed_one, fx_, sx_);
            setup_axis(row.start_y, row.step_y, fixed_one, fy_, sy_);
            setup_axis(row.start_x, row.step_x, lane_one, lane_fx_, lane_sx_);
            setup_axis(row.start_y, row.step_y, lane_one, lane_fy_, lane_sy_);
        }
    }

    // Writes pixels [x0, x1) of `out`; in a masked run only those outside the walls' spans.
    void draw_run(std::uint32_t* out, int x0, int x1, const ColumnSpan* spans, int y) const {
        const auto open = [&](int x) {
            const ColumnSpan s = spans[static_cast<std::size_t>(x)];
            return y < s.top || y >= s.bottom;
        };
#if defined(__SSE2__)
        // draw_quads returns the first pixel it left, so the draw below finishes the last three at
        // most, or the whole run when fixed_ is false.
        if (fixed_) {
            x0 = spans != nullptr ? draw_quads<true>(out, x0, x1, spans, y)
                                  : draw_quads<false>(out, x0, x1, spans, y);
        }
#endif
        if (spans != nullptr) {
            draw(out, x0, x1, open);
        } else {
            draw(out, x0, x1, [](int) { return true; });
        }
    }

    // Writes pixels [x0, x1) of `out`, or only those for which keep(x) holds.
    template <typename Keep>
    void draw(std::uint32_t* out, int x0, int x1, Keep keep) const {
        if (!fixed_) {
            for (int x = x0; x < x1; ++x) {
                if (keep(x)) {
                    out[x] = exact(x);
                }
            }
            return;
        }
        // Unsigned, so that wrapping is defined and negative coordinates repeat correctly: -1.0
        // has 0xFFFFFFFF in its high half, and & 127 gives 127. The steps sit in the loop header
        // so that they also advance past pixels that keep turns down.
        auto vx = static_cast<std::uint64_t>(fx_ + static_cast<std::int64_t>(x0) * sx_);
        auto vy = static_cast<std::uint64_t>(fy_ + static_cast<std::int64_t>(x0) * sy_);
        const auto step_x = static_cast<std::uint64_t>(sx_);
        const auto step_y = static_cast<std::uint64_t>(sy_);
        const std::uint32_t t = margin_;
        for (int x = x0; x < x1; ++x, vx += step_x, vy += step_y) {
            if (!keep(x)) {
                continue;
            }
            // Adding t moves the band around a texel edge to 0 to 2t, which takes one unsigned
            // compare. With width 1000, t is 1016: a fraction of 500 becomes 1516, and one 500
            // short of the next texel wraps to 516. Both are within 2032 and go to exact, while
            // 5000 becomes 6016 and is clear.
            const bool clear_x =
                static_cast<std::uint32_t>(static_cast<std::uint32_t>(vx) + t) > 2 * t;
            const bool clear_y =
                static_cast<std::uint32_t>(static_cast<std::uint32_t>(vy) + t) > 2 * t;
            if (clear_x && clear_y) {
                out[x] = texels_[((vy >> 32) & 127u) * fast_size + ((vx >> 32) & 127u)];
            } else {
                out[x] = exact(x);
            }
        }
    }

private:
    bool fits(double start, double step, int width) const {
        return std::abs(start) + width * std::abs(step) < mapping_.fast_range;
    }

    void setup_axis(double start, double step, double one, std::int64_t& value,
                    std::int64_t& increment) const {
        if (step == 0.0) {
            // Constant along the row: the exact texel, centred so it never nears a boundary.
            const auto whole = static_cast<std::int64_t>(one);
            value = texel_index(start, fast_size, mapping_) * whole + whole / 2;
            increment = 0;
            return;
        }
        value = static_cast<std::int64_t>(start * (mapping_.texels_per_unit * one));
        increment = static_cast<std::int64_t>(step * (mapping_.texels_per_unit * one));
    }

#if defined(__SSE2__)
    // Four pixels at a time from x0 on, the texel coordinates in 7.25 fixed point: 32-bit lanes
    // wrap exactly as the texture repeats. The same margin as the 32.32 steps, in the coarser
    // unit, sends the rare pixel near a texel boundary to the exact rule. Returns where it
    // stopped. Masked runs keep the walls' pixels: a row belongs to one thread, so reading them
    // back is safe.
    template <bool Masked>
    int draw_quads(std::uint32_t* out, int x0, int x1, const ColumnSpan* spans, int y) const {
        // The sum is taken in 64 bits and cut to its low 32, which is the coordinate modulo 128
        // texels.
        const auto lane = [](std::int64_t start, std::int64_t step, int x) {
            return static_cast<int>(static_cast<std::uint32_t>(start + step * x));
        };
        __m128i vx =
            _mm_setr_epi32(lane(lane_fx_, lane_sx_, x0), lane(lane_fx_, lane_sx_, x0 + 1),
                           lane(lane_fx_, lane_sx_, x0 + 2), lane(lane_fx_, lane_sx_, x0 + 3));
        __m128i vy =
            _mm_setr_epi32(lane(lane_fy_, lane_sy_, x0), lane(lane_fy_, lane_sy_, x0 + 1),
                           lane(lane_fy_, lane_sy_, x0 + 2), lane(lane_fy_, lane_sy_, x0 + 3));
        const __m128i step_x = _mm_set1_epi32(lane(0, lane_sx_, 4));
        const __m128i step_y = _mm_set1_epi32(lane(0, lane_sy_, 4));
        // Fractions scaled to 2^32 and sign-flipped, so the signed compare orders them unsigned.
        const auto margin = static_cast<int>(margin_ << 7);
        const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
        const __m128i shifted_margin = _mm_set1_epi32(margin);
        const __m128i clear_above = _mm_set1_epi32(static_cast<int>(0x80000000u) ^ (2 * margin));
        const __m128i row = _mm_set1_epi32(y);
        const __m128i x_mask = _mm_set1_epi32(127);
        const __m128i y_mask = _mm_set1_epi32(127 << 7);
        // The shift drops the seven texel bits and leaves the fraction as a share of 2^32. margin_
        // is shifted likewise, so this is the band test of draw in the lanes' unit.
        const auto clear = [&](__m128i v) {
            const __m128i f = _mm_add_epi32(_mm_slli_epi32(v, 7), shifted_margin);
            return _mm_cmpgt_epi32(_mm_xor_si128(f, flip), clear_above);
        };
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
            // Shifting vy by 18 instead of 25 leaves its texel number already multiplied by 128.
            // Texel 3 across and 2 down gives 2 * 128 + 3 = 259.
            const __m128i index = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vx, 25), x_mask),
                                               _mm_and_si128(_mm_srli_epi32(vy, 18), y_mask));
            const int exact_lanes =
                _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(clear(vx), clear(vy)))) ^ 0xF;
            alignas(16) std::uint32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), index);
            std::uint32_t t[4] = {texels_[lanes[0]], texels_[lanes[1]], texels_[lanes[2]],
                                  texels_[lanes[3]]};
            if (exact_lanes != 0) {
                for (int i = 0; i < 4; ++i) {
                    if ((exact_lanes >> i & 1) != 0) {
                        t[i] = exact(x + i);
                    }
                }
            }
            __m128i pixels = _mm_setr_epi32(static_cast<int>(t[0]), static_cast<int>(t[1]),
                                            static_cast<int>(t[2]), static_cast<int>(t[3]));
            auto* target = reinterpret_cast<__m128i*>(out + x);
            if constexpr (Masked) {
                // Needs ColumnSpan to be two 32-bit ints, top first: the loads bring in four
                // pairs, which the shuffles sort into four tops and four bottoms.
                const auto* span = reinterpret_cast<const __m128i*>(spans + x);
                const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(span));
                const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(span + 1));
                const __m128i tops =
                    _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i bottoms =
                    _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
                // Set where top <= y < bottom, the opposite of open in draw_run, so the quads and
                // the leftover pixels agree on what is wall.
                const __m128i wall =
                    _mm_andnot_si128(_mm_cmpgt_epi32(tops, row), _mm_cmpgt_epi32(bottoms, row));
                pixels = _mm_or_si128(_mm_andnot_si128(wall, pixels),
                                      _mm_and_si128(wall, _mm_loadu_si128(target)));
            }
            _mm_storeu_si128(target, pixels);
            vx = _mm_add_epi32(vx, step_x);
            vy = _mm_add_epi32(vy, step_y);
        }
        return x;
    }
#endif

    // Multiplies from the row's start instead of adding steps, so no error builds up along the
    // row.
    std::uint32_t exact(int x) const {
        const double wx = row_.start_x + x * row_.step_x;
        const double wy = row_.start_y + x * row_.step_y;
        if (!std::isfinite(wx) || !std::isfinite(wy)) {
            return texels_[0];
        }
        const int tx = texel_index(wx, width_, mapping_);
        const int ty = texel_index(wy, height_, mapping_);
        return texels_[static_cast<std::size_t>(ty) * width_ + tx];
    }

    RowPlane row_;
    const std::uint32_t* texels_;
    int width_;
    int height_;
    FloorMapping mapping_;
    // Half-width of the band around a texel edge, in fixed-point units. Truncation loses under one
    // unit from the start and under one per step, so the drift stays below width, and the other 16
    // leave room for rounding.
    std::uint32_t margin_;
    bool fixed_ = false;
    std::int64_t fx_ = 0;
    std::int64_t sx_ = 0;
    std::int64_t fy_ = 0;
    std::int64_t sy_ = 0;
    std::int64_t lane_fx_ = 0;
    std::int64_t lane_sx_ = 0;
    std::int64_t lane_fy_ = 0;
    std::int64_t lane_sy_ = 0;
};

// One pass is shared by the workers: its methods are const, and draw_row writes only to row y.
// Apart from the groups and the mapping, its members refer to outside data that must outlive it.
struct FloorPass {
    const WorldView& view;
    std::uint32_t* framebuffer;
    std::span<const ColumnSpan> spans;
    std::vector<ColumnGroup> groups;
    const Texture& floor;
    const Texture& ceiling;
    const std::vector<std::uint32_t>& floor_texels;
    const std::vector<std::uint32_t>& ceiling_texels;
    FloorMapping mapping;

    void draw_row(int y) const {
        const RowPlane row = row_plane(view, y);
        if (!row.drawn) {
            return;
        }
        const Texture& texture = row.ceiling ? ceiling : floor;
        // An unusable texture has no packed texels either, so this test must come before any texel
        // is read.
        if (!usable(texture)) {
            return;
        }
        const RowTexels texels(row, row.ceiling ? ceiling_texels : floor_texels, texture, mapping,
                               view.width);
        std::uint32_t* out = framebuffer + static_cast<std::size_t>(y) * view.width;
        // Neighbouring groups of one kind are drawn as a single run. At width 100 the groups start
        // at 0, 32, 64 and 96; kinds DrawAll, DrawAll, Mixed, DrawAll give runs 0 to 64, 64 to 96
        // and 96 to 100. The extra turn at groups.size() flushes the last run, which ends at the
        // view's width because the last group may be narrow.
        int run_start = 0;
        GroupRun run = classify(groups.front(), y);
        for (std::size_t g = 1; g <= groups.size(); ++g) {
            const int x = static_cast<int>(g) * group_width;
            if (g < groups.size()) {
                const GroupRun next = classify(groups[g], y);
                if (next == run) {
                    continue;
                }
                draw_run(texels, out, run, run_start, x, y);
                run = next;
                run_start = x;
            } else {
                draw_run(texels, out, run, run_start, view.width, y);
            }
        }
    }

    void draw_run(const RowTexels& texels, std::uint32_t* out, GroupRun run, int x0, int x1,
                  int y) const {
        if (run == GroupRun::DrawAll) {
            texels.draw_run(out, x0, x1, nullptr, y);
        } else if (run == GroupRun::Mixed) {
            texels.draw_run(out, x0, x1, spans.data(), y);
        }
    }
};

} // namespace

// Compares the texels with a kept copy, so a texture edited in place is noticed too. The byte
// compare relies on Rgb having no padding, hence the assert. Returns true when the side was
// rebuilt.
bool PackedFloor::update_side(Side& side, const Texture& texture) {
    static_assert(sizeof(Rgb) == 3);
    if (side.width == texture.width && side.height == texture.height &&
        side.source.size() == texture.texels.size() &&
        (side.source.empty() || std::memcmp(side.source.data(), texture.texels.data(),
                                            side.source.size() * sizeof(Rgb)) == 0)) {
        return false;
    }
    side.width = texture.width;
    side.height = texture.height;
    side.source = texture.texels;
    side.packed.clear();
    if (usable(texture)) {
        side.packed.reserve(texture.texels.size());
        for (const Rgb c : texture.texels) {
            side.packed.push_back(pack_rgb(c));
        }
    }
    return true;
}

// Both updates run before the results are joined; written inside the ||, a changed floor would
// skip the ceiling.
bool PackedFloor::update(const Texture& floor, const Texture& ceiling) {
    const bool floor_changed = update_side(floor_, floor);
    const bool ceiling_changed = update_side(ceiling_, ceiling);
    return floor_changed || ceiling_changed;
}

// 3.90625e-12 is 1e-9 / 256, so from a period of 256 on the margin is 1e-9 world units. That is at
// most 5e-10 texels, inside the 1e-9 that texel_index keeps clear of edges, so its fast path can't
// take a coordinate the slower one would snap.
FloorMapping make_floor_mapping(double period) {
    FloorMapping m;
    m.period = period;
    m.edge_margin = std::min(period * 3.90625e-12, 1e-9);
    if (period >= 256.0) {
        m.texels_per_unit = 128.0 / period;
        m.fast_range = period * 2500.0;
    }
    return m;
}

// Both paths wrap negatives into the repeat. With period 256 and size 128, v = -3 gives b = -1.5,
// floor -2 and -2 & 127 = 126; the slower path gets c = 253 and 253 / 256 * 128 = 126.5, also 126.
int texel_index(double v, int size, const FloorMapping& m) {
    if (size <= 0 || !std::isfinite(v)) {
        return 0;
    }
    if (size == fast_size && std::abs(v) < m.fast_range) {
        const double b = v * m.texels_per_unit;
        const double whole = std::floor(b);
        const double fraction = b - whole;
        if (fraction > 1e-9 && fraction < 0.999999999) {
            return static_cast<int>(static_cast<long long>(whole) & 127);
        }
    }
    const double p = m.period;
    if (!std::isfinite(p) || !(p > 0.0)) {
        return 0;
    }
    double c = std::fmod(v, p);
    if (c < 0.0) {
        c += p;
        // A tiny negative c can round up to p itself, which is the start of the next repeat.
        if (c == p) {
            return 0;
        }
    }
    // Rounding noise on either side of the seam then lands on the first texel instead of
    // flickering between first and last.
    if (c < m.edge_margin || c > p - m.edge_margin) {
        c = 0.0;
    }
    const double index = c / p * size;
    return std::clamp(static_cast<int>(index), 0, size - 1);
}

// Makes the same tests as draw_row. Walls may still cover part or all of a row reported as drawn.
bool floor_row_drawn(const WorldView& view, int y, const Texture& floor, const Texture& ceiling) {
    const RowPlane row = row_plane(view, y);
    return row.drawn && usable(row.ceiling ? ceiling : floor);
}

void render_floor_ceiling(const WorldView& view, std::vector<std::uint32_t>& framebuffer,
                          std::span<const ColumnSpan> spans, const Texture& floor,
                          const Texture& ceiling, double period, RenderWorkers* workers) {
    PackedFloor packed;
    render_floor_ceiling(view, framebuffer, spans, floor, ceiling, period, packed, workers);
}

void render_floor_ceiling(const WorldView& view, std::vector<std::uint32_t>& framebuffer,
                          std::span<const ColumnSpan> spans, const Texture& floor,
                          const Texture& ceiling, double period, PackedFloor& packed,
                          RenderWorkers* workers) {
    const int w = view.width;
    const int h = view.height;
    if (w <= 0 || h <= 0 ||
        framebuffer.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) ||
        spans.size() != static_cast<std::size_t>(w) || !std::isfinite(period) || !(period > 0.0)) {
        return;
    }
    // Must come before the workers start, since they read the packed texels through the pass.
    packed.update(floor, ceiling);
    const FloorPass pass{view,
                         framebuffer.data(),
                         spans,
                         column_groups(spans, h),
                         floor,
                         ceiling,
                         packed.floor(),
                         packed.ceiling(),
                         make_floor_mapping(period)};
    // Asks for about 16,384 pixels a share but at least four rows: 51 rows at width 320, and 4
    // instead of 2 at width 8192.
    const std::size_t grain = std::max<std::size_t>(4, 16'384 / static_cast<std::size_t>(w));
    parallel_for_dealt(workers, static_cast<std::size_t>(h), grain,
                       [&](std::size_t begin, std::size_t end) {
                           for (std::size_t y = begin; y < end; ++y) {
                               pass.draw_row(static_cast<int>(y));
                           }
                       });
}

} // namespace korvalen
