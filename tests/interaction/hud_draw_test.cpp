/*
 * Draws a HudStatus onto a blank 320 x 200 canvas and reads pixels back to prove which helmet
 * picture lies where. The fixture's pictures are solid palette indices, so a colour found on the
 * canvas names the picture covering that pixel, and a pixel still equal to background was not
 * drawn on. The draw_hud tests start from alive() and change the fields they are about; apart from
 * the canvas size test they go through drawn(), whose new canvas keeps one case from leaking into
 * the next. Single positions are sampled with at(), while sizes and clipping are proved by
 * counting with count_in().
 */
#include "actors/shots.hpp"
#include "interaction/hud.hpp"
#include "interaction/hud_fixture.hpp"
#include "interaction/hud_text.hpp"
#include "player/player_state.hpp"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using hud_test::at;
using hud_test::background;
using hud_test::blank_canvas;
using hud_test::casque_index;
using hud_test::color_of;
using hud_test::count_in;

// Health and oxygen must both stay above zero in this base state, because draw_hud leaves out the
// held weapon and the sight otherwise. Tests that look for weapon pixels depend on that and on
// weapon_shown.
HudStatus alive() {
    HudStatus s;
    s.health = max_health;
    s.oxygen = max_oxygen;
    s.weapon = 0;
    s.weapon_shown = true;
    s.ammo = 12;
    return s;
}

// ASSERT_TRUE cannot be used in a function that returns a value, so a refused draw is only
// recorded as a failure and the canvas still goes back to the caller.
std::vector<std::uint32_t> drawn(const HudStatus& status) {
    const HudAssets assets = hud_test::fixture_assets();
    auto canvas = blank_canvas();
    EXPECT_TRUE(draw_hud(assets, status, canvas));
    return canvas;
}

// The fixture gives picture 0 index 1, picture 1 index 2 and so on, which leaves index 0 to the
// empty boxes that tests compare with color_of(0).
std::uint32_t casque_color(std::size_t image) {
    return color_of(casque_index(image));
}

TEST(HudDraw, OnlyAFullCanvasIsDrawn) {
    const HudAssets assets = hud_test::fixture_assets();
    // One pixel short of 320 x 200 = 64000. The count below stops after row 198, because reading
    // column 319 of row 199 would run past the end of this vector.
    std::vector<std::uint32_t> canvas(63999, background);
    EXPECT_FALSE(draw_hud(assets, alive(), canvas));
    EXPECT_EQ(count_in(canvas, background, 0, 0, 320, 199), 320 * 199);
}

TEST(HudDraw, GaugesCoverTheUsedPartFromTheLeft) {
    // The cover picture is 43 columns wide and hides the used share of a gauge, with the fraction
    // dropped. At health 500 of 1000 that is 43 x 500 / 1000 = 21.5, so 21 columns; at 999 it is
    // 0.043, so none. Values outside the range act like the nearest end: 2000 leaves the gauge
    // open and -5 covers it whole.
    const struct {
        const char* name;
        int health;
        int oxygen;
        int health_cover;
        int oxygen_cover;
    } cases[] = {
        {"full", 1000, 288000, 0, 0},
        {"half", 500, 144000, 21, 21},
        {"empty", 0, 0, 43, 43},
        {"out of range", 2000, -5, 0, 43},
        {"one point used", 999, 287999, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudStatus s = alive();
        s.health = c.health;
        s.oxygen = c.oxygen;
        const auto canvas = drawn(s);
        const std::uint32_t cover = casque_color(casque::gauge_cover);
        // The counted strip is a single row, 178 for health and 162 for oxygen, so the number of
        // pixels equals the number of covered columns.
        EXPECT_EQ(count_in(canvas, cover, 68, 178, 128, 179), c.health_cover);
        EXPECT_EQ(count_in(canvas, cover, 68, 162, 128, 163), c.oxygen_cover);
        // A cover of 0 has no first column to sample. In the other cases column 68 must be
        // covered, which together with the count shows that the cover grows from the left end.
        if (c.health_cover > 0) {
            EXPECT_EQ(at(canvas, 68, 178), cover) << "from the left";
        }
    }
}

TEST(HudDraw, IndicatorsShowAtMostThreeCardsAndTwoInjectors) {
    const std::uint32_t card = casque_color(casque::card);
    const std::uint32_t injector = casque_color(casque::injector);
    // The rows are the tops of the pictures and depend on how many are shown: one card sits at
    // 171, two at 161 and 181, three at 157, 171 and 185. A fourth card or a third injector
    // changes nothing, so those cases repeat the rows of the full indicator.
    const struct {
        int cards;
        int injectors;
        std::vector<int> card_rows;
        std::vector<int> injector_rows;
    } cases[] = {
        {0, 0, {}, {}},
        {1, 1, {171}, {168}},
        {2, 2, {161, 181}, {157, 178}},
        {3, 3, {157, 171, 185}, {157, 178}},
        {4, 2, {157, 171, 185}, {157, 178}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        HudStatus s = alive();
        s.card_count = c.cards;
        s.injector_count = c.injectors;
        const auto canvas = drawn(s);
        // Counting over the whole canvas catches an extra card drawn anywhere, not just a missing
        // one. Three cards of 7 x 10 must give exactly 210 pixels, which also means that they do
        // not overlap.
        EXPECT_EQ(count_in(canvas, card, 0, 0, 320, 200),
                  7 * 10 * static_cast<int>(c.card_rows.size()));
        for (const int row : c.card_rows) {
            EXPECT_EQ(at(canvas, 205, row), card);
        }
        EXPECT_EQ(count_in(canvas, injector, 0, 0, 320, 200),
                  5 * 17 * static_cast<int>(c.injector_rows.size()));
        for (const int row : c.injector_rows) {
            EXPECT_EQ(at(canvas, 215, row), injector);
        }
    }
}

TEST(HudDraw, BatteryAndBottle) {
    HudStatus s = alive();
    auto canvas = drawn(s);
    EXPECT_EQ(at(canvas, 222, 156), hud_test::color_of(0)) << "the empty indicator box";
    EXPECT_EQ(at(canvas, 184, 157), hud_test::color_of(0));
    // A charge of 0 still shows the battery picture. The empty box seen before this step comes
    // from the default value of the field, so zero must not be taken to mean that there is no
    // battery.
    s.battery = 0;
    s.bottle_present = true;
    canvas = drawn(s);
    EXPECT_EQ(at(canvas, 222, 156), casque_color(casque::battery));
    EXPECT_EQ(at(canvas, 184, 157), casque_color(casque::bottle));
    // Being in use swaps the picture at the same spot instead of adding a second one, so the same
    // pixel changes colour.
    s.battery_in_use = true;
    EXPECT_EQ(at(drawn(s), 222, 156), casque_color(casque::battery_in_use));
}

TEST(HudDraw, AmmunitionShowsThreeDigitsCappedAt999) {
    // The value is held to 0..999 and padded with zeros: 1234 gives 9 9 9, 7 gives 0 0 7 and -4
    // gives 0 0 0. The x and y columns hold the top-left corner of the first digit, which differs
    // between weapons.
    const struct {
        int weapon;
        int ammo;
        std::array<int, 3> digits;
        int x;
        int y;
    } cases[] = {
        {0, 1234, {9, 9, 9}, 265, 188},
        {3, 7, {0, 0, 7}, 287, 193},
        {5, -4, {0, 0, 0}, 269, 192},
        {2, 305, {3, 0, 5}, 271, 191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ammo);
        HudStatus s = alive();
        s.weapon = c.weapon;
        s.ammo = c.ammo;
        const auto canvas = drawn(s);
        for (int i = 0; i < 3; ++i) {
            // Digits are 3 columns wide and step by 4. For weapon 3 with 7 rounds, columns 287,
            // 291 and 295 of row 193 must show 0, 0 and 7.
            EXPECT_EQ(at(canvas, c.x + 4 * i, c.y),
                      casque_color(casque::first_digit + static_cast<std::size_t>(c.digits[i])));
        }
        EXPECT_EQ(at(canvas, 263, 170), color_of(hud_test::weapon_index(c.weapon, 0)));
    }
    HudStatus hidden = alive();
    hidden.weapon_shown = false;
    const auto canvas = drawn(hidden);
    // The box is 57 x 30, the size of a weapon's panel picture. Requiring index 0 in all 1710
    // pixels proves that neither that picture nor a digit is left when the weapon is hidden.
    EXPECT_EQ(count_in(canvas, color_of(0), 263, 170, 320, 200), 57 * 30) << "an empty weapon box";
}

TEST(HudDraw, TheWeaponIsHiddenOnceThePlayerIsDead) {
    // Running out of either health or oxygen hides the weapon even though weapon_shown is true,
    // while 1 of each is enough to keep it. The held weapon and the sight must appear and vanish
    // together.
    const struct {
        const char* name;
        int health;
        int oxygen;
        bool shown;
        bool drawn;
    } cases[] = {
        {"alive", 1, 1, true, true},
        {"no health", 0, 1000, true, false},
        {"no air", 1000, 0, true, false},
        {"not shown", 1000, 1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudStatus s = alive();
        s.weapon = 1;
        s.health = c.health;
        s.oxygen = c.oxygen;
        s.weapon_shown = c.shown;
        const auto canvas = drawn(s);
        // Only the 150 view rows above the panel are searched, for weapon picture 1 (held) and
        // picture 3 (sight).
        const int held = count_in(canvas, color_of(hud_test::weapon_index(1, 1)), 0, 0, 320, 150);
        const int sight = count_in(canvas, color_of(hud_test::weapon_index(1, 3)), 0, 0, 320, 150);
        EXPECT_EQ(held > 0, c.drawn);
        EXPECT_EQ(sight > 0, c.drawn);
    }
}

TEST(HudDraw, TheFlashRecoilsTheWeaponAndWeapon2StandsInFront) {
    for (const int weapon : {0, 2}) {
        SCOPED_TRACE(weapon);
        const WeaponInfo& info = weapon_table[static_cast<std::size_t>(weapon)];
        HudStatus s = alive();
        s.weapon = weapon;
        const std::uint32_t held = color_of(hud_test::weapon_index(weapon, 1));
        const std::uint32_t flash = color_of(hud_test::weapon_index(weapon, 2));
        auto canvas = drawn(s);
        EXPECT_EQ(at(canvas, info.picture_x, info.picture_y), held);
        EXPECT_EQ(count_in(canvas, flash, 0, 0, 320, 200), 0);

        // From here the weapon sits 5 rows lower: row 4 below its resting top no longer shows it
        // and row 5 is its new top row. Only the flash field changes that, since the first drawing
        // used the same weapon.
        s.flash = true;
        s.barrel = 1;
        canvas = drawn(s);
        EXPECT_NE(at(canvas, info.picture_x, info.picture_y + 4), held) << "5 rows of recoil";
        EXPECT_EQ(at(canvas, info.picture_x, info.picture_y + 5), held);
        // Barrel 1 selects the second flash offset for weapon 2, while weapon 0 uses its first
        // offset whatever the barrel says.
        const FlashOffset offset = info.flash[weapon == 2 ? 1 : 0];
        // Where flash and weapon overlap, weapon 2 shows the weapon and the others the flash.
        const int fx = info.picture_x + offset.x;
        const int fy = info.picture_y + offset.y + 5;
        // The expected top fy includes the recoil. A flash left at its resting height would cover
        // this pixel, since both flash pictures are more than 5 rows high.
        EXPECT_EQ(at(canvas, fx, fy - 1), background) << "the flash's top-left corner";
        EXPECT_EQ(at(canvas, fx + 1, info.picture_y + 6), weapon == 2 ? held : flash);
    }
}

TEST(HudDraw, TheSightIsCentredOnTheView) {
    HudStatus s = alive();
    s.weapon = 4; // 37 x 37
    const auto canvas = drawn(s);
    const std::uint32_t sight = color_of(hud_test::weapon_index(4, 3));
    // The view is 320 x 150 with its centre at (160, 75). A 37-pixel sight reaches 18 pixels to
    // either side of the centre pixel, so columns 142 to 178 are covered and 141 and 179 are not.
    EXPECT_EQ(at(canvas, 160 - 18, 75 - 18), sight);
    EXPECT_NE(at(canvas, 160 - 19, 75 - 18), sight);
    EXPECT_EQ(at(canvas, 160 + 18, 75 + 18), sight);
    EXPECT_NE(at(canvas, 160 + 19, 75 + 18), sight);
}

// Drops whose delay the blast count has reached show, each at its own step.
TEST(HudDraw, VisorDropsStartStaggeredAndStopAfter30Ticks) {
    // There are 43 drops, and drop i has delay i % 8. Delay d starts at count 2d and runs 8 steps
    // of 2 ticks, so it ends at 2d + 16. At count 29 the delay-6 drops ended at 28, and delay 7
    // lasts until 30, which leaves drops 7, 15, 23, 31 and 39.
    const struct {
        int near_count;
        bool near;
        int drops; // drops on the visor
    } cases[] = {
        {0, true, 6},   // delay 0: drops 0, 8, 16, 24, 32, 40
        {2, true, 12},  // delays 0 and 1
        {14, true, 43}, // every delay passed, none at its end
        {16, true, 37}, // the delay-0 drops ran their 8 steps
        {29, true, 5},  // only the delay-7 drops remain
        {30, true, 0},  {2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.near_count);
        HudStatus s = alive();
        s.weapon_shown = false;
        s.near = c.near;
        s.near_count = c.near_count;
        const auto canvas = drawn(s);
        int pixels = 0;
        for (std::size_t i = 0; i < drop_image_count; ++i) {
            pixels += count_in(canvas, color_of(hud_test::drop_index(i)), 0, 0, 320, 200);
        }
        // Drops are 4 x 6 and a few overlap; the count of whole pictures is the bound.
        EXPECT_LE(pixels, 24 * c.drops);
        // Overlap may cost less than one whole picture of 24 pixels. For 12 drops the count must
        // lie in 265..288, so one drop too few or too many fails; for 0 drops it must be exactly
        // 0.
        EXPECT_GT(pixels, 24 * c.drops - 24);
    }
    HudStatus s = alive();
    s.weapon_shown = false;
    s.near = true;
    s.near_count = 7; // step 3 for drop 0: image 11, one column to the right
    const auto canvas = drawn(s);
    EXPECT_EQ(at(canvas, 8, 77), color_of(hud_test::drop_index(11)));
    EXPECT_EQ(at(canvas, 7, 77), background);
    // Drop 1 started at count 2, so at count 7 it is at step (7 - 2) / 2 = 2 and shows image 2.
    // Even drops use images from 8 on, which is why drop 0 at step 3 shows image 11.
    EXPECT_EQ(at(canvas, 13, 106), color_of(hud_test::drop_index(2))) << "odd drops: 0..7";
}

TEST(HudDraw, VisorCornersAreMirroredRunsFromTheColumn) {
    const auto canvas = drawn(alive());
    const std::uint32_t column = casque_color(casque::visor_column);
    // The shape is symmetric both ways: rows 0 and 149 match, as do 1 and 148, 9 and 140, and 10
    // and 139. A width of 48 means columns 0 to 47 on the left and 272 to 319 on the right.
    const struct {
        int row;
        int width;
    } rows[] = {{0, 60}, {1, 48}, {9, 4}, {10, 0}, {139, 0}, {140, 4}, {148, 48}, {149, 60}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(count_in(canvas, column, 0, r.row, 160, r.row + 1), r.width);
        EXPECT_EQ(count_in(canvas, column, 160, r.row, 320, r.row + 1), r.width);
        if (r.width > 0) {
            // The counts give the length of each run and these two samples its innermost pixel, so
            // a run of the right length that started away from the outer edge would be noticed.
            EXPECT_EQ(at(canvas, r.width - 1, r.row), column);
            EXPECT_EQ(at(canvas, 320 - r.width, r.row), column);
        }
    }
}

TEST(HudDraw, RadarScreenAndBlipsStayInsideTheScreen) {
    HudStatus s = alive();
    auto canvas = drawn(s);
    EXPECT_EQ(at(canvas, 0, 171), casque_color(casque::radar_off));
    s.radar_on = true;
    s.radar_phase = 3;
    // The screen covers columns 0 to 45 and rows 171 to 199, and blips are placed by their
    // centres. The one at (46, 188) spans columns 44 to 48 and keeps 2 columns of 5 rows; the one
    // at (10, 170) spans rows 168 to 172 and keeps 2 rows of 5 columns. The 3 x 3 blip at (45,
    // 199) keeps 2 x 2 pixels.
    s.blips = {{{24, 188, 0}, {45, 199, 1}, {46, 188, 0}, {10, 170, 0}, {1, 198, 2}}};
    s.blip_count = 5;
    canvas = drawn(s);
    EXPECT_EQ(at(canvas, 1, 172), casque_color(casque::radar_sweep + 3));
    const std::uint32_t bright = casque_color(casque::radar_blip);
    EXPECT_EQ(count_in(canvas, bright, 0, 0, 320, 200), 25 + 2 * 5 + 5 * 2)
        << "a whole blip, one cut at column 45 and one cut at row 171";
    EXPECT_EQ(at(canvas, 22, 186), bright) << "anchored on its centre";
    EXPECT_EQ(count_in(canvas, casque_color(casque::radar_blip + 1), 0, 0, 320, 200), 2 * 2)
        << "clipped at column 45 and row 199";
    EXPECT_EQ(at(canvas, 1, 198), casque_color(casque::radar_blip + 2));
    EXPECT_EQ(count_in(canvas, bright, 46, 150, 320, 200), 0);
    // A phase past the last sweep picture stays on that last one, number 7, and does not wrap
    // round to 1.
    s.radar_phase = 9;
    EXPECT_EQ(at(drawn(s), 1, 172), casque_color(casque::radar_sweep + 7));
}

TEST(HudDraw, NoticeThenEachAlertAsABlock) {
    HudStatus s = alive();
    s.weapon_shown = false;
    // A block takes 11 rows for each further line and 14 for its last one. AB starts at 16, so the
    // next visible alert starts at 30 and its second line at 41. A notice takes the first place
    // and pushes the alerts down by its own 14 rows.
    s.alerts = {"AB", "", "C\r\nD"};
    auto canvas = drawn(s);
    const auto glyph = [](char c) { return casque_color(*hud_glyph_image(c)); };
    EXPECT_EQ(at(canvas, 8, 16), glyph('A')) << "without a notice the first alert starts at 16";
    EXPECT_EQ(at(canvas, 8, 30), glyph('C')) << "an empty alert takes no room";
    EXPECT_EQ(at(canvas, 8, 41), glyph('D'));
    s.notice = "N";
    canvas = drawn(s);
    EXPECT_EQ(at(canvas, 8, 16), glyph('N'));
    EXPECT_EQ(at(canvas, 8, 30), glyph('A'));
    EXPECT_EQ(at(canvas, 8, 44), glyph('C'));
}

TEST(HudDraw, PanelEdgesAreThePanelPicturesOuterColumns) {
    HudAssets assets = hud_test::fixture_assets();
    SprImage& panel = assets.casque[casque::panel];
    // The left edge repeats every 4 rows and the right one every 3, from separate index ranges, so
    // a wrong row or a swapped side usually shows as another colour. Row 25 must give 201 on the
    // left and 211 on the right.
    for (int row = 0; row < 50; ++row) {
        panel.pixels[static_cast<std::size_t>(row * 320)] =
            static_cast<std::uint8_t>(200 + row % 4);
        panel.pixels[static_cast<std::size_t>(row * 320 + 319)] =
            static_cast<std::uint8_t>(210 + row % 3);
    }
    for (const int row : {0, 1, 2, 3, 25, 49}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(hud_edge_color(assets, row, PanelSide::Left),
                  color_of(static_cast<std::uint8_t>(200 + row % 4)));
        EXPECT_EQ(hud_edge_color(assets, row, PanelSide::Right),
                  color_of(static_cast<std::uint8_t>(210 + row % 3)));
    }
}

} // namespace
} // namespace korvalen
