/*
 * Holds the generated object pictures against two tables of what the object animation does to
 * them, bank by bank. A pasted picture must fit inside its destination, and a rotated strip of
 * columns must lie within its image. Anyone who resizes or reorders a bank's pictures has to keep
 * both tables satisfied.
 */
#include "synth/content_catalog.hpp"
#include "synth/content_objects.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen::synth {
namespace {

// What the object animation pastes and rotates in each OBJET bank: destination, source images,
// position; rotated image, first column, columns, largest start row + length.
struct Paste {
    int bank, dest, first, last, x, y;
};
struct Rotation {
    int bank, image, first_column, columns, bottom;
};

// clang-format off
constexpr Paste pastes[] = {
    {1, 15, 22, 29, 3, 51}, {1, 16, 30, 32, 2, 21}, {1, 17, 33, 37, 15, 65},
    {1, 17, 38, 39, 15, 88}, {1, 17, 40, 43, 15, 104}, {2, 18, 21, 22, 6, 37},
    {2, 19, 23, 29, 41, 0}, {2, 20, 30, 43, 24, 10}, {3, 13, 29, 31, 19, 22},
    {3, 19, 32, 33, 11, 0}, {4, 21, 22, 23, 0, 6}, {4, 21, 24, 25, 62, 6},
    {5, 12, 14, 19, 5, 60}, {5, 13, 20, 26, 0, 46}, {7, 25, 27, 30, 8, 34},
    {7, 26, 31, 34, 15, 55}, {8, 20, 23, 27, 2, 6}, {8, 21, 28, 30, 4, 14},
    {9, 17, 27, 32, 2, 57}, {9, 18, 33, 37, 7, 36},
};
// Each bank listed here has its own rows; banks without one pass this part with nothing to check.
constexpr Rotation rotations[] = {
    {1, 4, 3, 16, 47}, {1, 5, 0, 4, 86}, {3, 14, 2, 23, 95}, {5, 11, 5, 22, 67},
    {8, 22, 5, 15, 59},
};
// clang-format on

TEST(SynthObjects, EveryAnimationStepFitsItsImages) {
    for (int bank = 1; bank <= 10; ++bank) {
        const std::vector<SprImage> images = object_bank_images(bank);
        EXPECT_GE(images.size(), objet_heights(bank).size()) << "bank " << bank;
        for (const Paste& p : pastes) {
            if (p.bank != bank) {
                continue;
            }
            // In each row of the table dest is below first and first is not above last, so this
            // one bound covers every index used below.
            ASSERT_LT(static_cast<std::size_t>(p.last), images.size()) << "bank " << bank;
            const SprImage& dest = images[static_cast<std::size_t>(p.dest)];
            for (int s = p.first; s <= p.last; ++s) {
                const SprImage& src = images[static_cast<std::size_t>(s)];
                // Touching the far edge is allowed: a source pasted at x = 3 into a destination 40
                // wide may be up to 37 wide.
                EXPECT_LE(p.x + src.width, dest.width) << "bank " << bank << " image " << s;
                EXPECT_LE(p.y + src.height, dest.height) << "bank " << bank << " image " << s;
            }
        }
        for (const Rotation& r : rotations) {
            if (r.bank == bank) {
                const SprImage& img = images.at(static_cast<std::size_t>(r.image));
                EXPECT_LE(r.first_column + r.columns, img.width) << "bank " << bank;
                // Strict, unlike the column check: a bottom of 47 needs a height of at least 48.
                EXPECT_LT(r.bottom, img.height) << "bank " << bank;
            }
        }
    }
}

} // namespace
} // namespace korvalen::synth
