/*
 * Checks how a coloured overlay is found and mixed into the picture. light_tint derives one from a
 * lamp near the player, choose_tint settles between lamp, surge and optics, and apply_tint mixes
 * the result into 32-bit pixels. A Tint holds a strength in percent, three colour parts from 0 to
 * 63 and the optics flag. The mixing is checked against worked values and then against a slow
 * reference that the faster paths must match bit for bit.
 */
#include "interaction/tints.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace korvalen {
namespace {

// Sector 1 at (1000, 2000) holds a decoration, a solid lamp that does not count, then the lamp.
Level lamp_level(std::uint16_t lamp_kind, std::uint16_t objet_bank = 1) {
    Level level;
    level.objet_bank = objet_bank;
    Sector empty;
    Sector room;
    room.origin_x = 1000;
    room.origin_y = 2000;
    room.vertices = {{100, 100}, {300, 300}, {500, 500}};
    // The first number picks the vertex an entity stands on, so the lamp is at (1000 + 500, 2000 +
    // 500) = (1500, 2500). The two entities before it must be passed over; 0x1002 shares its low
    // digits with the red lamp 0x4002 but belongs to another group.
    room.entities = {{0, 0x4005, 0, 0}, {1, 0x1002, 0, 0}, {2, lamp_kind, 150, 0}};
    level.sectors = {empty, room};
    return level;
}

TEST(LightTint, TheFirstLampOfTheSectorTintsByDistance) {
    const struct {
        const char* name;
        std::uint16_t lamp;
        Vec2 at;
        bool enabled;
        std::uint16_t objet_bank;
        std::uint32_t sector;
        Tint tint;
    } cases[] = {
        {"red lamp, on it", 0x4002, {1500, 2500}, true, 1, 1, {80, 63, 0, 0, false}},
        {"green lamp, on it", 0x4003, {1500, 2500}, true, 1, 1, {80, 0, 63, 0, false}},
        {"at 150", 0x4002, {1650.9, 2400}, true, 1, 1, {5, 63, 0, 0, false}},
        {"truncated to 159", 0x4002, {1659.9, 2500}, true, 1, 1, {1, 63, 0, 0, false}},
        {"at 160", 0x4002, {1500, 2660}, true, 1, 1, {}},
        {"coloured lights off", 0x4002, {1500, 2500}, false, 1, 1, {}},
        {"another object bank", 0x4002, {1500, 2500}, true, 2, 1, {}},
        {"another sector", 0x4002, {1500, 2500}, true, 1, 0, {}},
        {"no such sector", 0x4002, {1500, 2500}, true, 1, 7, {}},
        {"not a lamp", 0x4004, {1500, 2500}, true, 1, 1, {}},
    };
    // The strengths fit 80 - d / 2 in whole numbers, with d the larger of the two axis distances,
    // cut to an integer. At (1650.9, 2400) the offsets are 150 and 100, so d is 150 and 80 - 75
    // gives 5; a straight-line distance of 180 would give nothing. At 159 it is 80 - 79 = 1, and
    // from 160 on there is no tint.
    for (const auto& c : cases) {
        EXPECT_EQ(light_tint(lamp_level(c.lamp, c.objet_bank), c.sector, c.at, c.enabled), c.tint)
            << c.name;
    }
}

TEST(ChooseTint, ASurgeCoversTheOpticsWhichCoverALamp) {
    const Tint lamp{80, 63, 0, 0, false};
    const Tint surge{45, 0, 0, 0, false};
    const struct {
        const char* name;
        Tint surge;
        bool optics;
        Tint chosen;
    } cases[] = {
        {"lamp alone", {}, false, lamp},
        {"optics over the lamp", {}, true, {0, 0, 0, 0, true}},
        {"surge over the lamp", surge, false, surge},
        {"surge seen through the optics", surge, true, {45, 0, 0, 0, true}},
    };
    // The optics drop the lamp's colour altogether, while a surge keeps its strength and gains the
    // optics flag.
    for (const auto& c : cases) {
        EXPECT_EQ(choose_tint(lamp, c.surge, c.optics), c.chosen) << c.name;
    }
}

std::vector<std::uint32_t> tinted(const std::vector<std::uint32_t>& pixels, const Tint& tint) {
    // The filler value makes a pixel that apply_tint failed to write stand out in the comparison.
    std::vector<std::uint32_t> out(pixels.size(), 0xDEADBEEFu);
    apply_tint(pixels, out, tint);
    return out;
}

TEST(ApplyTint, ChannelsMixInSixBitsAndKeepTheAlphaByte) {
    // White, black, and a pixel whose green byte 0x80 is 32 in six bits and 0x20 is 8.
    const std::vector<std::uint32_t> pixels = {0xFFFFFFFFu, 0x00000000u, 0xFF8040AAu, 0x10203040u};
    const struct {
        const char* name;
        Tint tint;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        // 80 % of red 63 is 50; white keeps 63 x 20 % = 12 on each channel.
        {"red lamp at 80 %",
         {80, 63, 0, 0, false},
         {0xFB3131FFu, 0xCA000000u, 0xFB180CAAu, 0xCA040840u}},
        // Darkest surge: 93 % black leaves 4 of 63 on white.
        {"surge darkness 93",
         {93, 0, 0, 0, false},
         {0x101010FFu, 0x00000000u, 0x100804AAu, 0x00000040u}},
        {"strength above 100 is full",
         {250, 0, 63, 0, false},
         {0x00FF00FFu, 0x00FF0000u, 0x00FF00AAu, 0x00FF0040u}},
        // The optics: green doubled (32 -> 63 saturated, 8 -> 16), red and blue gone.
        {"optics", {0, 0, 0, 0, true}, {0x00FF00FFu, 0x00000000u, 0x00FF00AAu, 0x00410040u}},
        {"optics in a surge",
         {50, 0, 0, 0, true},
         {0x007D00FFu, 0x00000000u, 0x007D00AAu, 0x00200040u}},
    };
    // Red, green and blue sit in the upper three bytes and alpha in the lowest. White under the
    // red lamp gets 50 + 12 = 62 in red, which widens to 251 or 0xFB, and 12 in the others, which
    // is 49 or 0x31.
    for (const auto& c : cases) {
        EXPECT_EQ(tinted(pixels, c.tint), c.expected) << c.name;
    }
}

TEST(ApplyTint, NoStrengthAndNoOpticsCopiesUnchanged) {
    const std::vector<std::uint32_t> pixels = {0x12345678u, 0xFFFFFFFFu, 0x01020304u};
    // A colour without strength is no tint; 6-bit rounding would otherwise change these bytes.
    EXPECT_EQ(tinted(pixels, {0, 63, 63, 63, false}), pixels);
    // Source and target are the same buffer here, which must work for the plain copy too. Going
    // through six bits would turn 0x12 into 0x10.
    std::vector<std::uint32_t> in_place = pixels;
    apply_tint(in_place, in_place, {});
    EXPECT_EQ(in_place, pixels);
}

TEST(ApplyTint, WritesInPlaceAndOnlyWhatBothBuffersHold) {
    std::vector<std::uint32_t> pixels = {0xFFFFFFFFu, 0x00000000u};
    apply_tint(pixels, pixels, {80, 63, 0, 0, false});
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFB3131FFu, 0xCA000000u}));

    // The target is one pixel longer than the source, and its third value has to stay 7.
    std::vector<std::uint32_t> out(3, 7u);
    apply_tint(std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}, out, {0, 0, 0, 0, true});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0x00FF00FFu, 0x00FF00FFu, 7u}));
}

// The rule, one channel at a time, for comparing with the fast paths.
std::uint32_t tinted_by_rule(std::uint32_t pixel, const Tint& tint) {
    const int p = std::clamp(tint.percent, 0, 100);
    // The share of the old colour as a fraction of 65536, rounded down: 20 percent is 13107. The
    // reference needs this same rounding, or values near a step would differ by one.
    const int keep = (100 - p) * 65536 / 100;
    const int components[] = {tint.red, tint.green, tint.blue};
    std::uint32_t result = pixel & 0xFFu;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 24 - 8 * channel;
        // Adding 127, half of 255, rounds to the nearest six-bit value: 0x80 becomes 32.
        const int v = (static_cast<int>((pixel >> shift) & 0xFFu) * 63 + 127) / 255;
        const int source = !tint.optics ? v : channel == 1 ? std::min(2 * v, 63) : 0;
        const int k = p * std::clamp(components[channel], 0, 63) / 100;
        // Both parts are rounded down from shares that add up to 100 percent of at most 63, so the
        // sum cannot pass 63 and spill into the next byte.
        const int value = k + ((source * keep) >> 16);
        result |= static_cast<std::uint32_t>((value * 255 + 31) / 63) << shift;
    }
    return result;
}

TEST(ApplyTint, EveryPathFollowsTheRuleForEveryByte) {
    // Each channel meets all 256 values, against differing neighbours, with varied alpha.
    std::vector<std::uint32_t> pixels;
    // The three pixels put c in red, green and blue in turn. The multiplied neighbours differ from
    // it, so a channel mixed up with another one shows.
    for (std::uint32_t c = 0; c < 256; ++c) {
        pixels.push_back(c << 24 | (255 - c) << 16 | (c * 7 & 0xFFu) << 8 | (c * 13 & 0xFFu));
        pixels.push_back((c * 31 & 0xFFu) << 24 | c << 16 | (255 - c) << 8 | c);
        pixels.push_back((255 - c) << 24 | (c * 5 & 0xFFu) << 16 | c << 8 | 0xFFu);
    }
    const Tint tints[] = {
        {1, 63, 0, 0, false}, {40, 63, 0, 0, false},   {80, 0, 63, 0, false},
        {93, 0, 0, 0, false}, {100, 7, 33, 63, false}, {0, 0, 0, 0, true},
        {45, 0, 0, 0, true},  {30, 63, 0, 0, true},    {250, 63, 63, 63, false},
    };
    for (const Tint& tint : tints) {
        SCOPED_TRACE(::testing::Message()
                     << "percent " << tint.percent << " optics " << tint.optics);
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t pixel : pixels) {
            expected.push_back(tinted_by_rule(pixel, tint));
        }
        // One call over everything takes the widest path; calls of 7 pixels take the narrower
        // ones and the pixel-by-pixel tail.
        EXPECT_EQ(tinted(pixels, tint), expected);
        std::vector<std::uint32_t> in_sevens(pixels.size());
        for (std::size_t at = 0; at < pixels.size(); at += 7) {
            // There are 768 pixels, so the last call gets 5 instead of 7.
            const std::size_t n = std::min<std::size_t>(7, pixels.size() - at);
            apply_tint(std::span(pixels).subspan(at, n), std::span(in_sevens).subspan(at, n), tint);
        }
        EXPECT_EQ(in_sevens, expected);
    }
}

} // namespace
} // namespace korvalen
