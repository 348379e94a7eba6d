#include "synth/content_catalog.hpp"
#include "synth/content_monsters.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvalen::synth {
namespace {

bool painted(const SprImage& img, int x, int y) {
    return img.pixels[static_cast<std::size_t>(y) * img.width + x] != 0;
}

bool cell_painted(const SprImage& img, int row, int col) {
    for (int y = row * img.height / 8; y < (row + 1) * img.height / 8; ++y) {
        for (int x = col * img.width / 8; x < (col + 1) * img.width / 8; ++x) {
            if (painted(img, x, y)) {
                return true;
            }
        }
    }
    return false;
}

bool solid(const std::vector<std::uint8_t>& masks, std::size_t image, int row, int col) {
    return (masks[8 * image + static_cast<std::size_t>(row)] & (1u << col)) == 0;
}

int top_row(const SprImage& img) {
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (painted(img, x, y)) {
                return y;
            }
        }
    }
    return img.height;
}

// White pixels in the middle half of the picture, below the head and above the floor, where a
// wound shows on the body.
int white_in_middle(const SprImage& img) {
    int n = 0;
    for (int y = img.height / 3; y < img.height - 4; ++y) {
        for (int x = img.width / 4; x < 3 * img.width / 4; ++x) {
            n += img.pixels[static_cast<std::size_t>(y) * img.width + x] == 255;
        }
    }
    return n;
}

// Shots stop where the creature is drawn and nowhere else: a solid cell always holds some of
// the picture, and the middle of the body is solid in every frame.
TEST(SynthMonsters, HitMasksFollowThePictures) {
    for (int bank = 1; bank <= 9; ++bank) {
        SCOPED_TRACE("bank " + std::to_string(bank));
        const std::vector<SprImage> images = monster_images(bank);
        const std::vector<std::uint8_t> masks = monster_hit_masks(bank);
        ASSERT_EQ(images.size(), static_cast<std::size_t>(mons_image_counts.at(bank)));
        ASSERT_EQ(masks.size(), 8 * images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            for (int row = 0; row < 8; ++row) {
                for (int col = 0; col < 8; ++col) {
                    if (solid(masks, i, row, col)) {
                        EXPECT_TRUE(cell_painted(images[i], row, col))
                            << "image " << i << " cell " << row << "," << col;
                    }
                }
            }
            if (i <= 9) {
                EXPECT_TRUE(solid(masks, i, 4, 3) && solid(masks, i, 4, 4)) << "image " << i;
            }
        }
    }
}

// Walk, attack and the two hurt frames tell apart at a glance: attacking claws reach above any
// walking pose, hits and the slump of dying show a white-hot wound on the body, the slump sits
// lower, and the five walk frames are five different poses.
TEST(SynthMonsters, StatesLookDifferent) {
    for (int bank = 1; bank <= 9; ++bank) {
        SCOPED_TRACE("bank " + std::to_string(bank));
        const std::vector<SprImage> img = monster_images(bank);
        int walk_top = img[0].height;
        for (int f = 0; f <= 4; ++f) {
            walk_top = std::min(walk_top, top_row(img[f]));
            EXPECT_EQ(white_in_middle(img[f]), 0) << "walk frame " << f;
            for (int g = 0; g < f; ++g) {
                EXPECT_TRUE(img[f].pixels != img[g].pixels) << "walk frames " << g << " and " << f;
            }
        }
        for (const int f : {7, 8}) {
            EXPECT_LT(top_row(img[f]), walk_top - 4) << "attack frame " << f;
        }
        for (const int f : {5, 9}) {
            EXPECT_GE(white_in_middle(img[f]), 5) << "hurt frame " << f;
        }
        EXPECT_GT(top_row(img[9]), walk_top + 4) << "the slump";
    }
}

} // namespace
} // namespace korvalen::synth
