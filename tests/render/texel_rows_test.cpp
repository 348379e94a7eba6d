#include "render/texel_rows.hpp"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace korvalen {
namespace {

int divided_row(double top, double height, int th, int y) {
    return std::clamp(static_cast<int>((y + 0.5 - top) / height * th), 0, th - 1);
}

// Stepped rows and the division agree on every row, above all where a row boundary falls on a
// pixel centre or within rounding of it.
TEST(TexelRows, EveryRowIsTheDividedRow) {
    struct Case {
        double top;
        double height;
        int th;
        int y0;
        int y1;
    };
    std::vector<Case> cases{
        {0.5, 64, 64, 0, 64},         // a boundary on every pixel centre
        {0.5, 192, 64, 0, 192},       // on every third
        {-1000.5, 3000, 64, 0, 1080}, // a near wall: the column starts mid-texture
        {100.25, 0.5, 64, 100, 101},  // a far wall, shorter than a pixel
        {540.0 - 1e-12, 1e-9, 64, 540, 540},
        {-3e7, 6e7, 256, 0, 2160}, // a wall at a hundredth: steps far below a texel
        {10.5, 3.0 / 7.0 * 1000, 300, 10, 440},
        {0.5 - 1e-13, 128, 128, 0, 128}, // boundaries a rounding away from the centres
        {0.5 + 1e-13, 128, 128, 0, 128},
        {5, -10, 64, 0, 20}, // a degenerate span: clamped rows only
    };
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        const double height = std::exp(unit(rng) * 10.0);
        const double top = 540.0 - height * unit(rng);
        const int th = 1 + static_cast<int>(rng() % 256);
        const int y0 = std::clamp(static_cast<int>(std::ceil(top - 0.5)), 0, 1080);
        const int y1 = std::clamp(static_cast<int>(std::ceil(top + height - 0.5)), 0, 1080);
        cases.push_back({top, height, th, y0, y1});
        // Rows a whole number of pixels per texel, boundaries exactly on the centres.
        const double whole = std::round(top) + 0.5;
        cases.push_back({whole, th * (1.0 + static_cast<double>(rng() % 5)), th, 0, 1080});
    }
    for (const Case& c : cases) {
        const TexelRows rows(c.top, c.height, c.th, c.y0, c.y1);
        const auto exact = [&](int y) { return divided_row(c.top, c.height, c.th, y); };
        // Pixel by pixel, then as runs: both in order, without gaps.
        std::vector<int> stepped;
        rows.each(exact, [&](int y, int row) {
            ASSERT_EQ(y, c.y0 + static_cast<int>(stepped.size()));
            stepped.push_back(row);
        });
        std::vector<int> runs;
        rows.each_run(exact, [&](int y_begin, int y_end, int row) {
            ASSERT_EQ(y_begin, c.y0 + static_cast<int>(runs.size()));
            ASSERT_LT(y_begin, y_end);
            runs.insert(runs.end(), static_cast<std::size_t>(y_end - y_begin), row);
        });
        for (const std::vector<int>* drawn : {&stepped, &runs}) {
            ASSERT_EQ(static_cast<int>(drawn->size()), std::max(c.y1 - c.y0, 0));
            for (int y = c.y0; y < c.y1; ++y) {
                ASSERT_EQ((*drawn)[static_cast<std::size_t>(y - c.y0)], exact(y))
                    << (drawn == &runs ? "runs" : "steps") << ": top " << c.top << " height "
                    << c.height << " th " << c.th << " row " << y;
            }
        }
    }
}

} // namespace
} // namespace korvalen
