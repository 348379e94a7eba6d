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
