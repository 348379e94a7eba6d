#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvalen {

// Texel rows down a wall column, (y + 0.5 - top) / height * th truncated and clamped to the
// texture. A division per pixel was half the walls' time, so rows are stepped in 32.32 fixed
// point wherever the step provably lands on the row the division gives, and divided near a row
// boundary. The margin covers the truncated start and step (a unit each per row) and the
// division's own rounding, far below a unit for rows under 2^16.
class TexelRows {
public:
    TexelRows(double top, double height, int th, int y0, int y1)
        : th_(th), y0_(y0), y1_(y1),
          margin_(2 * static_cast<std::uint32_t>(std::max(y1 - y0, 0)) + 32) {
        const double first = (y0 + 0.5 - top) / height * th;
        const double step = th / height;
        const double last = first + (y1 - y0) * step;
        fixed_ = y1 - y0 <= max_fixed_rows && std::isfinite(first) && std::isfinite(step) &&
                 first > -limit && step >= 0.0 && last < limit;
        if (fixed_) {
            start_ = static_cast<std::int64_t>(first * fixed_one);
            step_ = static_cast<std::int64_t>(step * fixed_one);
        }
    }

    // Calls put(y, row) for every y in [y0, y1); exact(y) gives the row where stepping can't.
    template <typename Exact, typename Put>
    void each(Exact exact, Put put) const {
        if (!fixed_) {
            for (int y = y0_; y < y1_; ++y) {
                put(y, exact(y));
            }
            return;
        }
        std::int64_t v = start_;
        for (int y = y0_; y < y1_; ++y, v += step_) {
            const auto fraction = static_cast<std::uint32_t>(v);
            if (static_cast<std::uint32_t>(fraction + margin_) > 2 * margin_) {
                put(y, std::clamp(static_cast<int>(v >> 32), 0, th_ - 1));
            } else {
                put(y, exact(y));
            }
        }
    }

    // The same as runs of equal rows: put(y_begin, y_end, row). Each run is counted with one
    // division instead of stepped pixel by pixel, which pays where rows are many pixels tall.
    template <typename Exact, typename Put>
    void each_run(Exact exact, Put put) const {
        if (!fixed_ || step_ <= 0) {
            each(exact, [&](int y, int row) { put(y, y + 1, row); });
            return;
        }
        std::int64_t v = start_;
        for (int y = y0_; y < y1_;) {
            const auto fraction = static_cast<std::uint32_t>(v);
            if (static_cast<std::uint32_t>(fraction + margin_) <= 2 * margin_) {
                put(y, y + 1, exact(y));
                ++y;
                v += step_;
                continue;
            }
            // Every pixel from here that stays below the margin before the next row is stepped
            // clear of both edges and lands on this row.
            const std::int64_t limit = ((v >> 32) + 1) * (std::int64_t{1} << 32) - margin_;
            const std::int64_t count = std::min<std::int64_t>((limit - 1 - v) / step_ + 1, y1_ - y);
            put(y, y + static_cast<int>(count), std::clamp(static_cast<int>(v >> 32), 0, th_ - 1));
            y += static_cast<int>(count);
            v += count * step_;
        }
    }

    // Pixels per texel row, roughly: where runs pay.
    double rows_per_texel() const {
        return step_ > 0 ? fixed_one / static_cast<double>(step_) : 0.0;
    }

private:
    static constexpr double fixed_one = 4294967296.0; // 2^32
    static constexpr double limit = 65536.0;
    static constexpr int max_fixed_rows = 1 << 20;
    int th_;
    int y0_;
    int y1_;
    std::uint32_t margin_;
    bool fixed_ = false;
    std::int64_t start_ = 0;
    std::int64_t step_ = 0;
};

} // namespace korvalen
