/*
 * Tests the map screen in three stages: building its assets from image banks, opening and closing
 * it through window events, and drawing it. Events go through handle_map_event, which changes a
 * MapState, may raise alerts, and reports whether the event was used up; the state then has to be
 * kept between events, because it remembers which keys are down. Drawing takes zone, position,
 * angle and marker visibility as plain arguments, so those tests need no MapState. Synthetic
 * images of one flat colour index each let a single pixel tell which image was drawn there.
 */
#include "interaction/hud_fixture.hpp"
#include "interaction/map_screen.hpp"
#include "render/golden_file.hpp"
#include "synth/font_writer.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using hud_test::at;
using hud_test::color_of;
using hud_test::solid;
using platform::Event;
using platform::EventType;
using platform::Scancode;

// The window whose events the map answers to; window + 1 serves as a foreign one.
constexpr std::uint32_t window = 7;
constexpr std::uint8_t marker_index = 200;

// Entry i holds color_of(i), so a pixel on the canvas can be traced back to the palette index that
// an image used.
HudColors identity_colors() {
    HudColors colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = color_of(static_cast<std::uint8_t>(i));
    }
    return colors;
}

std::vector<SprImage> plans(int width, int height) {
    return std::vector<SprImage>(map_zone_count, solid(width, height, 1));
}

// The rose in index 2, needle d in 10 + d, the marker in 200.
std::vector<SprImage> compass() {
    std::vector<SprImage> images{solid(32, 32, 2)};
    for (int d = 1; d <= 8; ++d) {
        // Needles with an odd number are 7 by 7 and those with an even number 6 by 6, and a bank
        // that departs from this is refused. The rose takes position 0, so needle d sits at
        // position d.
        const int side = d % 2 == 1 ? 7 : 6;
        images.push_back(solid(side, side, static_cast<std::uint8_t>(10 + d)));
    }
    // The marker has to come last, at position 9, which makes 10 images in all.
    images.push_back(solid(3, 3, marker_index));
    return images;
}

// The pixel positions expected in the placement test are worked out for a plan of 101 by 61, so
// new defaults would move them.
MapAssets fixture(int plan_width = 101, int plan_height = 61) {
    return make_map_assets(plans(plan_width, plan_height), compass(), identity_colors(),
                           synth::write_interface_font(8, synth::font_3x8_glyphs()));
}

TEST(MapAssets, BanksOfTheWrongShapeAreRefused) {
    struct Case {
        const char* name;
        std::vector<SprImage> plans;
        std::vector<SprImage> compass;
        const char* message;
    };
    // Each bank below starts from a valid one and gets a single defect, so the message can be tied
    // to that defect.
    std::vector<SprImage> short_compass = compass();
    short_compass.pop_back();
    std::vector<SprImage> big_rose = compass();
    big_rose[0] = solid(33, 32, 2);
    std::vector<SprImage> big_marker = compass();
    big_marker[9] = solid(4, 3, 2);
    std::vector<SprImage> even_needle = compass();
    even_needle[2] = solid(7, 7, 2);
    std::vector<SprImage> wide_plan = plans(10, 10);
    // The last plan is the bad one, a single pixel over the screen's width of 320, so a check that
    // looked at the first plan alone would miss it.
    wide_plan[29] = solid(321, 10, 1);
    std::vector<SprImage> short_pixels = plans(10, 10);
    // The dimensions still say 10 by 10, but 99 pixels remain instead of 100. Drawing by the
    // dimensions would read past the data.
    short_pixels[3].pixels.pop_back();
    const Case cases[] = {
        {"29 plans", plans(10, 10) = std::vector<SprImage>(29, solid(10, 10, 1)), compass(),
         "Expected 30 MAP and 10 BOUSSOLE images"},
        {"9 compass images", plans(10, 10), short_compass,
         "Expected 30 MAP and 10 BOUSSOLE images"},
        {"a plan wider than the screen", wide_plan, compass(), "Invalid original map image"},
        {"pixels missing", short_pixels, compass(), "Invalid original map image"},
        {"a rose of 33 x 32", plans(10, 10), big_rose, "Invalid original compass dimensions"},
        {"a marker of 4 x 3", plans(10, 10), big_marker, "Invalid original compass dimensions"},
        {"an even needle of 7 x 7", plans(10, 10), even_needle, "Invalid compass direction image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            make_map_assets(c.plans, c.compass, identity_colors(),
                            synth::write_interface_font(8, synth::font_3x8_glyphs()));
            // Reached when nothing was thrown. An exception of an unrelated type is not caught
            // below and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
    }
}

// The down flag is derived from the event type so that the two cannot disagree. A repeat is a
// press that the system generates while the key is held.
Event key(EventType type, Scancode code, bool repeat = false, std::uint32_t id = window) {
    Event e;
    e.type = type;
    e.window_id = id;
    e.key.scancode = code;
    e.key.down = type == EventType::KeyDown;
    e.key.repeat = repeat;
    return e;
}
Event of(EventType type) {
    Event e;
    e.type = type;
    e.window_id = window;
    return e;
}
Event down(Scancode code, bool repeat = false) {
    return key(EventType::KeyDown, code, repeat);
}
Event up(Scancode code) {
    return key(EventType::KeyUp, code);
}

// A context in which the map may open: alive, pictures loaded, a valid zone, position and angle.
// The enemy and card fields rely on defaults that permit opening. Refusal tests change one field
// of this.
MapContext standing() {
    MapContext c;
    c.alive = true;
    c.resources = true;
    c.zone = 3;
    c.x = 1300;
    c.y = 1320;
    c.angle = 1.0;
    return c;
}

TEST(MapEvents, TheMapKeysOpenAndCloseOnFreshPressesOnly) {
    // consumed says whether the map kept the event from the rest of the game. It is checked apart
    // from open_after because the press that closes the map is consumed although the map is shut
    // afterwards.
    struct Step {
        Event event;
        bool open_after;
        bool consumed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"M opens, M closes",
         {{down(Scancode::M), true, true},
          {up(Scancode::M), true, true},
          {down(Scancode::M), false, true}}},
        {"the key beside L does as M",
         {{down(Scancode::Semicolon), true, true}, {up(Scancode::Semicolon), true, true}}},
        {"space closes an open map only",
         {{down(Scancode::Space), false, false},
          {up(Scancode::Space), false, false},
          {down(Scancode::M), true, true},
          {down(Scancode::Space), false, true}}},
        {"a held key does not reopen what it closed",
         {{down(Scancode::M), true, true},
          {up(Scancode::M), true, true},
          {down(Scancode::M), false, true},
          {down(Scancode::M, true), false, false},
          {down(Scancode::M), false, false}}},
        {"every key and the mouse are the map's while it is up",
         {{down(Scancode::M), true, true},
          {down(Scancode::W), true, true},
          {of(EventType::MouseButtonDown), true, true},
          {up(Scancode::W), true, true}}},
        {"other windows are not heard",
         {{key(EventType::KeyDown, Scancode::M, false, window + 1), false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State and alerts are new for each case but shared by its steps, since whether a press is
        // fresh depends on the events before it. In the held key case the last press is not marked
        // as a repeat, yet it is ignored because no release came after the closing press.
        MapState state;
        AlertQueue alerts;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const MapEventResult r =
                handle_map_event(state, c.steps[i].event, window, standing(), alerts);
            EXPECT_EQ(state.open, c.steps[i].open_after);
            EXPECT_EQ(r.consumed, c.steps[i].consumed);
        }
    }
}

TEST(MapEvents, LosingFocusForgetsTheKeysHeld) {
    MapState state;
    AlertQueue alerts;
    handle_map_event(state, down(Scancode::M), window, standing(), alerts);
    ASSERT_TRUE(state.open);
    // The key's release goes to another window.
    handle_map_event(state, of(EventType::WindowFocusLost), window, standing(), alerts);
    // With M forgotten, this press counts as fresh and closes the map. Were M still thought to be
    // held, the press would be ignored and the map would stay open.
    handle_map_event(state, down(Scancode::M), window, standing(), alerts);
    EXPECT_FALSE(state.open);
}

// Refusals come in three kinds: an alert for the player when an enemy is near or the card does not
// allow it, the unavailable flag when there is no plan to show, and silence when the player's own
// state rules the map out.
TEST(MapEvents, RefusalsAndWhatTheyRaise) {
    struct Case {
        const char* name;
        MapContext context;
        std::optional<AlertType> alert;
        bool unavailable;
    };
    MapContext near = standing();
    near.enemy_near = true;
    MapContext no_card = standing();
    no_card.card_allows = false;
    MapContext no_pictures = standing();
    no_pictures.resources = false;
    MapContext zone30 = standing();
    // With 30 plans the valid zones are 0 to 29, so this is the first one past the end.
    zone30.zone = 30;
    MapContext dead = standing();
    dead.alive = false;
    MapContext outside = standing();
    outside.x = -1;
    MapContext lost = standing();
    // NaN compares false with everything, so a plain range check on the angle could let it
    // through.
    lost.angle = std::nan("");
    const Case cases[] = {
        {"an alien near", near, AlertType::MapBlocked, false},
        {"the card refused", no_card, AlertType::MapUnavailable, false},
        {"the plans missing", no_pictures, std::nullopt, true},
        {"zone 30", zone30, std::nullopt, true},
        {"the dead", dead, std::nullopt, false},
        {"a position off the plan", outside, std::nullopt, false},
        {"no direction", lost, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapState state;
        AlertQueue alerts;
        const MapEventResult r =
            handle_map_event(state, down(Scancode::M), window, c.context, alerts);
        EXPECT_FALSE(state.open);
        EXPECT_EQ(r.unavailable, c.unavailable);
        // An assertion that stops the test, because the next step reads entry 0 and must not do so
        // on an empty queue.
        ASSERT_EQ(alerts.entries.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts.entries[0].type, *c.alert);
        }
    }
}

TEST(MapEvents, OpeningClearsTheAlertsAndKeepsWhereThePlayerStood) {
    MapState state;
    AlertQueue alerts;
    // An alert raised before the map opens must be gone afterwards, so the queue is deliberately
    // not empty here.
    raise_alert(alerts, AlertType::PortalLocked);
    handle_map_event(state, down(Scancode::M), window, standing(), alerts);
    EXPECT_TRUE(alerts.entries.empty());
    EXPECT_EQ(state.zone, 3);
    EXPECT_EQ(state.x, 1300.0);
    EXPECT_EQ(state.y, 1320.0);
}

TEST(MapBlink, TheMarkerShowsAQuarterSecondThenHides) {
    MapState state;
    state.open = true;
    std::string seen;
    for (int frame = 0; frame < 12; ++frame) {
        // The state is read after the step, so the first sign stands for 0.125 seconds. At 0.25
        // the marker goes off and at 0.5 it returns, which gives one plus and then pairs. 0.125 is
        // exact in binary, so the sums hit those limits without rounding error.
        advance_map(state, 0.125);
        seen += state.blink ? '+' : '-';
    }
    EXPECT_EQ(seen, "+--++--++--+");
}

TEST(MapDraw, PlacementMarkerAndNeedle) {
    const MapAssets assets = fixture(); // a 101 x 61 plan: left 108, top 68
    struct Case {
        // Positions are cut down to cells of 200 units, and a cell is 4 pixels wide. For (200,
        // 400) that is 1 cell right and 2 up: 109 + 4 = 113 and 125 - 8 = 117. Screen y grows
        // downwards, hence the subtraction.
        const char* name;
        double x, y;
        int marker_x, marker_y;
    } cases[] = {
        {"the origin at the plan's bottom left", 0, 0, 109, 125},
        {"199 units is still the first cell", 199, 199, 109, 125},
        {"200 units move 4 pixels, y up", 200, 400, 113, 117},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = hud_test::view_backdrop();
        draw_map(assets, canvas, 0, c.x, c.y, 0.0, true);
        EXPECT_EQ(at(canvas, 108, 68), color_of(1));
        // The pixel left of the plan must not have its colour, which pins the left edge to 108
        // exactly.
        EXPECT_NE(at(canvas, 107, 68), color_of(1));
        EXPECT_EQ(at(canvas, c.marker_x, c.marker_y), color_of(marker_index));
        // Both corners of the 3 by 3 marker are probed, and the count of 9 then shows that no
        // second marker or stray pixel was drawn.
        EXPECT_EQ(at(canvas, c.marker_x + 2, c.marker_y + 2), color_of(marker_index));
        EXPECT_EQ(hud_test::count_in(canvas, color_of(marker_index), 0, 0, hud_width, hud_height),
                  9);
    }
    auto hidden = hud_test::view_backdrop();
    draw_map(assets, hidden, 0, 0, 0, 0.0, false);
    EXPECT_EQ(hud_test::count_in(hidden, color_of(marker_index), 0, 0, hud_width, hud_height), 0);

    // Half-degrees h pick needle ((h + 765) mod 720) / 90 + 1 at its own place by the rose.
    struct Needle {
        double degrees;
        int image;
        int x, y;
    } needles[] = {{0, 1, 28, 28},   {22, 1, 28, 28},  {23, 2, 26, 24},  {90, 3, 21, 21},
                   {180, 5, 14, 28}, {270, 7, 21, 35}, {337, 8, 28, 34}, {-23, 8, 28, 34}};
    // The cases at 22 and 23 degrees straddle a limit: 44 + 765 leaves 89 after the modulo, so
    // needle 1, while 46 + 765 leaves 91, so needle 2. For -23 the sum is 719, still positive, and
    // gives needle 8 just as 337 does.
    for (const Needle& n : needles) {
        SCOPED_TRACE(n.degrees);
        auto canvas = hud_test::view_backdrop();
        draw_map(assets, canvas, 0, 0, 0, n.degrees * std::numbers::pi / 180.0, true);
        EXPECT_EQ(at(canvas, n.x, n.y), color_of(static_cast<std::uint8_t>(10 + n.image)));
    }
}

TEST(MapDraw, TheViewDarkensAlongTheRamp) {
    const MapAssets assets = fixture();
    // The two pixels probed lie outside the plan, the rose and the needle, so what they show is
    // the darkened view alone.
    std::vector<std::uint32_t> canvas(hud_pixels, 0xFFFFFFFFu);
    canvas[1] = 0x000000FFu;
    draw_map(assets, canvas, 0, 0, 0, 0.0, true);
    // 189 / 6 is 31 in whole numbers, so white lands on 255 - 31 = 224. Black subtracts nothing
    // and would land on 255, but is held at 254.
    EXPECT_EQ(at(canvas, 319, 199), assets.ramp[224]) << "white: 255 - 189 / 6";
    EXPECT_EQ(at(canvas, 1, 0), assets.ramp[254]) << "black is held at the ramp's end";
}

TEST(MapDraw, GoldenPlanOfTheGeneratedInstallation) {
    const MapAssets assets = load_map_assets(hud_test::kit_data());
    auto canvas = hud_test::view_backdrop();
    // A quarter turn is 180 half-degrees, and (180 + 765) mod 720 = 225 selects needle 3. Both
    // coordinates fall in cell 6, so the marker sits 24 pixels right of and above its place at the
    // origin.
    draw_map(assets, canvas, 0, 1300, 1320, std::numbers::pi / 2, true);
    render_test::expect_golden_png("map_zone_c200", hud_width, hud_height, canvas);
}

} // namespace
} // namespace korvalen
