/*
 * Checks the samples of the menu's sounds without playing them. The hover clip, in 16-bit
 * integers, is held to limits on its loudness and timing, while a bank effect, in floats, is
 * compared with exact values along its volume scaling and fades.
 */
#include "frontend/menu_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace korvalen {
namespace {

TEST(MenuAudio, HoverClipIsAShortSoftTick) {
    const std::vector<std::int16_t> clip = menu_hover_clip();
    ASSERT_EQ(clip.size(), menu_hover_length);
    int peak = 0;
    std::size_t peak_at = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        // Strictly greater keeps the first of several equal peaks, so the time checked below is
        // the earliest.
        if (std::abs(clip[i]) > peak) {
            peak = std::abs(clip[i]);
            peak_at = i;
        }
    }
    EXPECT_GT(peak, 3000) << "audible";
    EXPECT_LT(peak, 16384) << "soft: below half of full scale";
    EXPECT_LT(peak_at, static_cast<std::size_t>(menu_hover_rate / 200)) << "within 5 ms";
    EXPECT_EQ(clip.front(), 0) << "no snap at the start";
    // Silent well before the end: 60 ms on it has died away.
    const auto late = std::max_element(clip.begin() + menu_hover_rate * 60 / 1000, clip.end(),
                                       [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(*late), 100);
}

TEST(MenuAudio, BankEffectsAreScaledAndFaded) {
    BankSound effect;
    effect.volume = 64;
    effect.sound.sample_rate = 5000;
    effect.sound.samples.assign(100, 0.5f);
    const std::vector<float> samples = menu_effect_samples(effect);
    ASSERT_EQ(samples.size(), 100u);
    // Volume 64 of 256 is a quarter, so 0.5 becomes 0.125. Each fade covers 32 samples: sample 16
    // is halfway up at 0.0625, and sample 83, 16 before the last, mirrors it.
    const float level = 0.5f * 64.0f / 256.0f;
    EXPECT_FLOAT_EQ(samples[0], 0.0f);
    EXPECT_FLOAT_EQ(samples[16], level * 0.5f);
    EXPECT_FLOAT_EQ(samples[32], level);
    EXPECT_FLOAT_EQ(samples[50], level);
    EXPECT_FLOAT_EQ(samples[99 - 16], level * 0.5f);
    EXPECT_FLOAT_EQ(samples[99], 0.0f);

    // Shorter than both fades: each sample takes the nearer end's fade.
    effect.sound.samples.assign(9, 1.0f);
    const std::vector<float> short_one = menu_effect_samples(effect);
    // The middle of nine samples is four from either end, which gives 4/32 of 0.25, or 0.03125.
    // Multiplying both fades together would give an eighth of that.
    EXPECT_FLOAT_EQ(short_one[4], 4.0f / 32.0f * 0.25f);
    EXPECT_FLOAT_EQ(short_one[8], 0.0f);
}

} // namespace
} // namespace korvalen
