/*
 * Tests the startup credits at two levels. The fixture cases queue events, play the credits
 * through the fixture's window and renderer on a made-up clock, and check how they ended, what
 * state the renderer was left in and which lines were logged about the font. The timeline cases
 * need no window: they call the soundtrack, clock, text width, flicker and glitch functions with
 * fixed inputs and compare the numbers. In the played cases the events are queued and the font is
 * written before play starts, because play_with comes back only with the result.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/credits.hpp"
#include "cinematics/credits_timeline.hpp"
#include "platform/input.hpp"
#include "support/temp_dir.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using platform::EventType;
using platform::Scancode;

// Images before credits_first_glyph stay 3x3; the glyphs after them cycle through widths 2 to 6
// and share one height. The defaults make a font that is accepted, so a test spoils one property
// at a time through the count or the height.
std::vector<SprImage> helmet_font(std::size_t count = credits_font_images, int glyph_height = 10) {
    std::vector<SprImage> images(count, synth::counting_image(3, 3, 1));
    for (std::size_t i = credits_first_glyph; i < count; ++i) {
        images[i] = synth::counting_image(static_cast<int>(2 + i % 5), glyph_height, 1);
    }
    return images;
}

class CreditsTest : public testing::CinematicWindowTest {
protected:
    // Plays the credits with `press` already queued, on a clock that moves 10 ms a reading.
    CinematicResult play_with(const std::vector<platform::Event>& queued,
                              const std::filesystem::path& folder = {}) {
        for (const platform::Event& event : queued) {
            platform::push_event(event);
        }
        StartupCreditsOptions options;
        options.seed = 7;
        // The mutable lambda carries the time itself: the first reading is 10 ms, the second 20
        // ms. Each call of play_with builds a new one, so cases start from the same time, and
        // credits that nobody skips reach their end by readings instead of by real seconds.
        options.clock_ns = [ns = std::uint64_t{0}]() mutable { return ns += 10'000'000; };
        return play_startup_credits(window, renderer, folder, 0.5f, options);
    }
};

// Finished means that the credits ran to their end, so Return and the A key, repeated or not, are
// shown not to skip them.
TEST_F(CreditsTest, KeysEndTheCreditsAndTheRendererIsGivenBack) {
    const struct {
        const char* name;
        std::vector<platform::Event> queued;
        CinematicResult expected;
    } cases[] = {
        {"Space", {key_down(Scancode::Space)}, CinematicResult::Skipped},
        {"E", {key_down(Scancode::E)}, CinematicResult::Skipped},
        {"Return", {key_down(Scancode::Return)}, CinematicResult::Finished},
        {"a repeat is no press",
         {key_down(Scancode::A, true), key_down(Scancode::A)},
         CinematicResult::Finished},
        {"close", {window_event(EventType::WindowCloseRequested)}, CinematicResult::QuitRequested},
    };
    // Set once, before the loop: each play has to put Add back, or the check after it fails and
    // the next case starts from the wrong mode.
    ASSERT_TRUE(renderer.set_draw_blend_mode(platform::BlendMode::Add));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(play_with(c.queued), c.expected);
        expect_caller_state();
        EXPECT_EQ(renderer.draw_blend_mode(), platform::BlendMode::Add);
    }
}

TEST_F(CreditsTest, ARepeatDoesNotEndThemButAnotherWindowsKeyIsIgnoredToo) {
    platform::Event repeat = key_down(Scancode::Space, true);
    EXPECT_EQ(credits_event_result(repeat, window.id()), std::nullopt);
    platform::Event elsewhere = key_down(Scancode::Space);
    // An id one above the fixture's own stands for another window; the same Space press would
    // otherwise skip the credits.
    elsewhere.window_id = window.id() + 1;
    EXPECT_EQ(credits_event_result(elsewhere, window.id()), std::nullopt);
    EXPECT_EQ(credits_event_result(window_event(EventType::WindowFocusLost), window.id()),
              std::nullopt);
}

TEST_F(CreditsTest, AFontThatCannotServeFallsBackToTheDebugTextWithItsLine) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        // The start of the expected log line, or nullopt when no fallback may be logged. The
        // missing case stops at the bracket because what follows it is not checked word for word.
        std::optional<std::string> line;
    } cases[] = {
        {"usable", [](const auto& p) { synth::save_spr(p, helmet_font()); }, std::nullopt},
        {"85 images", [](const auto& p) { synth::save_spr(p, helmet_font(85)); },
         "Intro: invalid CASQUE.SPR font; using SDL fallback"},
        {"a glyph 11 high", [](const auto& p) { synth::save_spr(p, helmet_font(86, 11)); },
         "Intro: invalid CASQUE.SPR font; using SDL fallback"},
        {"missing", [](const auto&) {}, "Intro: cannot read CASQUE.SPR font ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        c.write(dir.path() / "CASQUE.SPR");
        testing::LogCapture log;
        // Return does not skip, so the credits play through with whichever font was chosen, and
        // Finished shows that a bad font does not end them.
        EXPECT_EQ(play_with({key_down(Scancode::Return)}, dir.path()), CinematicResult::Finished);
        const std::vector<std::string> lines = log.lines();
        const bool fell_back = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("using SDL fallback") != std::string::npos;
        });
        EXPECT_EQ(fell_back, c.line.has_value());
        if (c.line) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                // rfind with position 0 can match only at the start of the line, which makes this
                // a prefix test.
                return l.rfind(*c.line, 0) == 0;
            }));
        }
    }
}

TEST(CreditsTimeline, TheSoundtrackLastsExactlyItsTimeAndStaysUnderItsPeak) {
    const std::vector<float> samples = credits_soundtrack();
    ASSERT_EQ(samples.size(), credits_sample_count);
    EXPECT_EQ(static_cast<double>(samples.size()) / credits_sample_rate, credits_duration);
    float peak = 0.0f;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_LE(peak, credits_peak);
    // The lower bound keeps a silent or very faint track from passing on the upper bound alone.
    EXPECT_GT(peak, 0.3f) << "the closing swell is loud";
    EXPECT_EQ(samples.front(), 0.0f);
    // The last impact is louder than the first.
    const auto loudest = [&](double start) {
        // Each window is 10560 samples, 0.44 s at 24000 a second. The start 0.64 gives sample
        // 15360; the later window runs to about 19.68 s, so the track must be at least that long
        // for the iterators to stay inside it.
        const auto first = samples.begin() + static_cast<std::ptrdiff_t>(start * 24000);
        float most = 0.0f;
        std::for_each(first, first + 10560, [&](float v) { most = std::max(most, std::abs(v)); });
        return most;
    };
    EXPECT_GT(loudest(19.24), loudest(0.64));
}

TEST(CreditsTimeline, TheClockStandsStillWhileUnfocused) {
    constexpr std::uint64_t second = 1'000'000'000;
    CreditsClock clock(0);
    EXPECT_DOUBLE_EQ(clock.advance(second), 1.0);
    // Time counts up to the moment focus is lost, here 2 s, and again from 13 s when it returns.
    // The reading at 14 s is therefore 2 + 1 = 3.
    clock.set_focus(false, 2 * second);
    EXPECT_DOUBLE_EQ(clock.advance(12 * second), 2.0);
    clock.set_focus(true, 13 * second);
    EXPECT_DOUBLE_EQ(clock.advance(14 * second), 3.0);
}

TEST(CreditsTimeline, GlyphsAndWidths) {
    std::vector<SprImage> glyphs(credits_glyph_count, synth::counting_image(5, 10, 1));
    glyphs[0] = synth::counting_image(7, 10, 1); // "A"
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"A", 7},
        {"a", 7},
        {"AB", 8 + 5},
        {"A B", 8 + 9 + 5},
        {"A#", 8 + 7},
        {"N.W. TIDE", 6 * 4 + 9 + 6 * 4 - 1},
    };
    // A glyph takes its width plus one pixel, and the last one drops that pixel: "AB" is 7 + 1 + 5
    // = 13. A space takes 9. '#' has no glyph, yet it still widens "A" from 7 to 15.
    for (const auto& c : cases) {
        EXPECT_EQ(credits_text_width(glyphs, c.text), c.width) << c.text;
    }
    EXPECT_EQ(credits_glyph('9'), 35u);
    EXPECT_EQ(credits_glyph('-'), 42u);
    // '\xFF' is negative where char is signed and must still find its glyph.
    EXPECT_EQ(credits_glyph('\xFF'), 43u);
    EXPECT_EQ(credits_glyph('#'), std::nullopt);
}

TEST(CreditsTimeline, FlickerDropsOutAndTheTitleGlitches) {
    // a = floor(26 t) = 12 lies in a drop-out (12 mod 53 in 11..14).
    EXPECT_NEAR(credits_flicker(12.5 / 26.0), 0.06 * (0.76 + 0.24 * smoothstep(12.5 / 26 / 0.7)),
                1e-12);
    // The half in 5.5 and 12.5 puts the time in the middle of a step, so rounding cannot move
    // floor to a neighbour. Step 5 lies outside the drop-out.
    EXPECT_GT(credits_flicker(5.5 / 26.0), 0.4);
    const TitleGlitch strong = title_glitch(11.5 / 36.0, 2.0); // c = 11
    EXPECT_TRUE(strong.strong);
    EXPECT_DOUBLE_EQ(strong.brightness, 0.05);
    // 37 * 11 = 407, which leaves 4 after division by 31; 4 - 15 = -11, so the shift is -11 * 0.52
    // * 2 = -11.44.
    EXPECT_DOUBLE_EQ(strong.dx, ((37 * 11) % 31 - 15) * 0.52 * 2.0);
    const TitleGlitch calm = title_glitch(0.5 / 36.0, 2.0); // c = 0
    EXPECT_FALSE(calm.active);
    EXPECT_DOUBLE_EQ(calm.brightness, 1.0);
    // The same formula would give -15 * 0.52 * 2 = -15.6 for c = 0, so a calm step has to skip it,
    // not merely scale it.
    EXPECT_DOUBLE_EQ(calm.dx, 0.0);
}

} // namespace
} // namespace korvalen
