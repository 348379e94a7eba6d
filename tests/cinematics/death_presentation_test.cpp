/*
 * Tests the death presentation by driving its state machine step by step, without a window. Most
 * cases call started to begin from the shared generated resources and a synthetic game frame, then
 * death_step with a chosen time and key state, and read the stage, counters and output picture
 * from the DeathState. The play helpers run a whole presentation and record stage order, step
 * counts, sound and stop requests and chosen pictures, which the stage, translation and golden
 * tests compare. The last cases damage copies of the resource files and check which error the
 * loaders report.
 */
#include "cinematics/death_presentation.hpp"
#include "formats/exe_text.hpp"
#include "support/fnv1a.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/anm_writer.hpp"
#include "synth/content_palette.hpp"
#include "synth/exe_writer.hpp"
#include "synth/spr_writer.hpp"
#include "text/localization.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::copy_installation;
using testing_support::shared_installation;
using testing_support::TempDir;

// About 160.008 ticks a second. The tests turn seconds into ticks with it, so a step of 1/640 s is
// just over a quarter of a tick.
constexpr double tick_rate = 1193182.0 / 7457.0;

// Loaded on the first call and then shared by reference between the tests of this run. It is
// const, so a test that needs different resources changes a copy of its own.
const DeathResources& generated() {
    static const DeathResources resources = [] {
        DeathResources r = load_death_resources(shared_installation() / "DATA");
        ensure_ship_explosion(r, shared_installation() / "DATA");
        return r;
    }();
    return resources;
}

// A last game frame with every pixel different, so a flash that drops a component shows.
std::vector<std::uint32_t> game_frame() {
    std::vector<std::uint32_t> frame(death_pixel_count);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const auto x = static_cast<std::uint32_t>(i % 320);
        const auto y = static_cast<std::uint32_t>(i / 320);
        // Red is in the top byte, then green, blue and an opaque alpha. Pixel 0 is black,
        // 0x000000FF, which the flash test relies on; the last pixel, x 319 and y 199, is
        // 0xFFFFF8FF.
        frame[i] = (x * 255 / 319) << 24 | (y * 255 / 199) << 16 | ((x ^ y) & 0xFF) << 8 | 0xFF;
    }
    return frame;
}

// Without a text argument the translation is left untranslated and the English lines are shown.
DeathState started(DeathKind kind, GameOverTranslation text = {}) {
    DeathState state;
    death_start(state, generated(), kind, game_frame(), std::move(text));
    return state;
}

// What the game loop does: one step per presented frame, at the frame rate of the stage, with
// no key. A stage's pictures are counted from the one that begins it.
struct Played {
    std::vector<DeathStage> stages;                          // in the order they began
    std::map<DeathStage, int> steps;                         // steps spent in each
    std::map<DeathStage, std::vector<std::uint32_t>> middle; // the picture halfway through
    int sounds = 0;
    int stops = 0;
    std::vector<DeathStage> stop_after; // the stage that had just ended when a stop came
};

// Keeps the picture numbered `keep[stage]` of each stage, when asked.
Played play(DeathState state, const std::map<DeathStage, int>& keep = {}) {
    Played seen;
    std::map<DeathStage, int> pictures;
    // Pictures are numbered from 0 within their stage: the number is compared first and raised
    // afterwards. It must run once after the start and once after each step, or the numbers no
    // longer match the step counts.
    const auto shown = [&] {
        const auto wanted = keep.find(state.stage);
        if (wanted != keep.end() && wanted->second == pictures[state.stage]) {
            seen.middle[state.stage] = state.output;
        }
        ++pictures[state.stage];
    };
    seen.stages.push_back(state.stage);
    shown();
    // The guard ends the loop if a presentation never reaches its end; the stage list then lacks
    // Over and the comparison fails instead of the run hanging.
    for (int guard = 0; !death_over(state) && guard < 100'000; ++guard) {
        // Remembered before the step because the step may change the stage. Its time, and any stop
        // request it raises, belong to the stage that was up before it.
        const DeathStage before = state.stage;
        death_step(state, generated(), death_frame_wait_ms(state) / 1000.0, false, false);
        ++seen.steps[before];
        // Taking a request has to clear it. Otherwise later steps would count the same sound again
        // and the total would not be 1.
        seen.sounds += take_sound_request(state) ? 1 : 0;
        if (take_stop_request(state)) {
            ++seen.stops;
            seen.stop_after.push_back(before);
        }
        if (state.stage != before) {
            seen.stages.push_back(state.stage);
        }
        shown();
    }
    return seen;
}

// Plays twice: once to count each stage's pictures, once to keep the middle one. A stage shows
// as many pictures as it takes steps (its last step draws the next stage); the end shows one.
Played play_keeping_middles(const DeathState& start) {
    std::map<DeathStage, int> middles;
    const Played counted = play(start);
    for (const DeathStage stage : counted.stages) {
        const auto steps = counted.steps.find(stage);
        // A flash of 26 steps keeps picture 13. Over takes no step and so has no entry in steps;
        // it keeps picture 0, the one it shows.
        middles[stage] = steps != counted.steps.end() ? steps->second / 2 : 0;
    }
    return play(start, middles);
}

using enum DeathStage;

TEST(DeathPresentation, EachKindRunsItsStagesForTheirFrames) {
    const struct {
        DeathKind kind;
        std::vector<DeathStage> stages;
        // Movie, MovieHold, Typing and WaitForKey are missing here on purpose: they last a number
        // of ticks, so their step count depends on the frame rate. They have tests of their own
        // below.
        std::map<DeathStage, int> frames; // the frame-counted stages
        // The ship explosion asks for the stop when the movie hold ends, one stage earlier than
        // the other two kinds.
        DeathStage stop_after;
    } cases[] = {
        {DeathKind::Wounds,
         {Flash, RisingFigure, SceneFadeOut, GameOverFadeIn, Typing, WaitForKey, GameOverFadeOut,
          Over},
         {{Flash, 26},
          {RisingFigure, 175},
          {SceneFadeOut, 21},
          {GameOverFadeIn, 26},
          {GameOverFadeOut, 101}},
         SceneFadeOut},
        {DeathKind::Oxygen,
         {Flash, IntoMovie, Movie, MovieHold, SceneFadeOut, GameOverFadeIn, Typing, WaitForKey,
          GameOverFadeOut, Over},
         {{Flash, 26},
          {IntoMovie, 26},
          {SceneFadeOut, 51},
          {GameOverFadeIn, 26},
          {GameOverFadeOut, 101}},
         SceneFadeOut},
        {DeathKind::ShipExplosion,
         {Flash, IntoMovie, Movie, MovieHold, SceneFadeOut, GameOverFadeIn, Typing, WaitForKey,
          GameOverFadeOut, Over},
         {{Flash, 26},
          {IntoMovie, 26},
          {SceneFadeOut, 51},
          {GameOverFadeIn, 26},
          {GameOverFadeOut, 101}},
         MovieHold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const Played seen = play(started(c.kind));
        EXPECT_EQ(seen.stages, c.stages);
        for (const auto& [stage, frames] : c.frames) {
            // at throws when a listed stage was never stepped, so a skipped stage cannot pass as
            // zero frames.
            EXPECT_EQ(seen.steps.at(stage), frames) << "stage " << static_cast<int>(stage);
        }
        EXPECT_EQ(seen.sounds, 1);
        // An assertion rather than an expectation, because front() on the next line needs an
        // element.
        ASSERT_EQ(seen.stops, 1);
        EXPECT_EQ(seen.stop_after.front(), c.stop_after);
    }
}

TEST(DeathPresentation, TheFigureRisesAtHalfTheFrameRate) {
    DeathState state = started(DeathKind::Wounds);
    // The flash takes 26 steps; the limit of 30 leaves a little room and still ends the loop if
    // the stage never changes.
    for (int i = 0; i < 30 && state.stage == Flash; ++i) {
        EXPECT_EQ(death_frame_wait_ms(state), 16);
        death_step(state, generated(), 0.016, false, false);
    }
    ASSERT_EQ(state.stage, RisingFigure);
    EXPECT_EQ(death_frame_wait_ms(state), 32);
}

// Steps of a fortieth of a tick's worth of frames; a frame's ticks are counted as they arrive.
TEST(DeathPresentation, MoviesShowEachFrameForTheirTicksAndHoldTheLast) {
    const struct {
        DeathKind kind;
        std::size_t frames;
        double frame_ticks;
    } cases[] = {
        {DeathKind::Oxygen, generated().suffocation.frames.size(), 26.0},
        {DeathKind::ShipExplosion, 60, 12.0},
    };
    const double seconds = 1.0 / 640.0;
    // 160.008 / 640 is about 0.25 tick, so a change can be seen at most a quarter tick late. That
    // is the tolerance in the checks: a 12-tick frame must measure from 12 to just under 12.25.
    const double step_ticks = seconds * tick_rate;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        DeathState state = started(c.kind);
        while (state.stage != Movie) {
            death_step(state, generated(), seconds, false, false);
        }
        std::vector<double> shown(c.frames, 0.0);
        double held = 0.0;
        while (state.stage == Movie || state.stage == MovieHold) {
            const bool holding = state.stage == MovieHold;
            // The frame number has to be read before the step, since the step may already move on
            // to the next frame.
            const int frame = state.movie_frame;
            death_step(state, generated(), seconds, false, false);
            // A step's ticks count for the frame that was up while they gathered.
            (holding ? held : shown[static_cast<std::size_t>(frame)]) += step_ticks;
        }
        EXPECT_LT(shown.front(), c.frame_ticks) << "frame 0 keeps the ticks of the fade into it";
        // The first frame is checked above and the last one is left out: its time runs on into the
        // hold, which is measured in held.
        for (std::size_t f = 1; f + 1 < c.frames; ++f) {
            EXPECT_GE(shown[f], c.frame_ticks) << "frame " << f;
            EXPECT_LT(shown[f], c.frame_ticks + step_ticks) << "frame " << f;
        }
        EXPECT_GE(held, 161.0);
        EXPECT_LT(held, 161.0 + step_ticks);
        EXPECT_EQ(state.movie_frame, static_cast<int>(c.frames) - 1);
    }
}

// Steps the presentation to its game-over wait with a key held or not.
DeathState at_key_wait(bool held) {
    DeathState state = started(DeathKind::Wounds);
    while (state.stage != WaitForKey) {
        death_step(state, generated(), 0.016, false, held);
    }
    return state;
}

TEST(DeathPresentation, TheGameOverWaitIgnoresAKeyHeldSinceTheTyping) {
    DeathState state = at_key_wait(true);
    EXPECT_FALSE(state.ready_for_key);
    // 700 steps of 16 ms are 11.2 s, about 1792 ticks. That is more than the 1601 that end the
    // wait, so staying here shows that the count does not run while the key is held.
    for (int i = 0; i < 700; ++i) {
        death_step(state, generated(), 0.016, true, true);
    }
    EXPECT_EQ(state.stage, WaitForKey) << "neither the held key nor the time ends it";
    death_step(state, generated(), 0.016, false, false);
    EXPECT_TRUE(state.ready_for_key);
    // Being ready is not enough to end the wait: a step without a press must leave it as it is,
    // and the press after that ends it.
    death_step(state, generated(), 0.016, false, false);
    EXPECT_EQ(state.stage, WaitForKey);
    death_step(state, generated(), 0.016, true, true);
    EXPECT_EQ(state.stage, GameOverFadeOut);

    DeathState free = at_key_wait(false);
    // With no key down on arrival the wait is ready at once, and the first press ends it without a
    // release first.
    ASSERT_TRUE(free.ready_for_key);
    death_step(free, generated(), 0.016, true, true);
    EXPECT_EQ(free.stage, GameOverFadeOut);
}

TEST(DeathPresentation, TheGameOverWaitEnds1601TicksAfterTheKeysWereReleased) {
    const double seconds = 0.01;
    const double step_ticks = seconds * tick_rate;
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        DeathState state = at_key_wait(held);
        if (held) {
            // Half a second with the key still held. If these steps counted, the wait measured
            // below would come out about 80 ticks short.
            for (int i = 0; i < 50; ++i) {
                death_step(state, generated(), seconds, false, true);
            }
            death_step(state, generated(), seconds, false, false); // the release starts the count
            ASSERT_TRUE(state.ready_for_key);
        }
        double waited = 0.0;
        while (state.stage == WaitForKey) {
            death_step(state, generated(), seconds, false, false);
            // A step is about 1.6 ticks: 1000 steps give 1600.08, which is still too few, and the
            // 1001st gives 1601.68 and ends the wait. The release step above is not part of the
            // sum.
            waited += step_ticks;
        }
        EXPECT_EQ(state.stage, GameOverFadeOut);
        EXPECT_GE(waited, 1601.0);
        EXPECT_LT(waited, 1601.0 + step_ticks);
    }
}

TEST(DeathPresentation, TypesOneByteEveryNineTicksOverTheEightLines) {
    DeathState state = started(DeathKind::Wounds);
    while (state.stage != Typing) {
        death_step(state, generated(), 0.016, false, false);
    }
    // The first byte is already up when the typing begins, so the loop below measures the gaps
    // between bytes and not the wait for the first one.
    EXPECT_EQ(state.revealed, 1u);
    std::size_t total = 0;
    for (const std::string& line : generated().lines) {
        // The count is in bytes over the eight lines together, since revealed runs on from one
        // line to the next.
        total += line.size();
    }
    const double seconds = 1.0 / 640.0;
    double ticks = 0.0;
    std::size_t last = state.revealed;
    while (state.stage == Typing) {
        death_step(state, generated(), seconds, false, false);
        ticks += seconds * tick_rate;
        if (state.revealed != last) {
            EXPECT_GE(ticks, 9.0);
            EXPECT_LT(ticks, 9.0 + seconds * tick_rate);
            EXPECT_EQ(state.revealed, last + 1);
            last = state.revealed;
            // Restarted at each new byte, so each gap is measured alone: 36 steps of about a
            // quarter tick reach 9. An early, late or doubled byte fails at the place where it
            // happens.
            ticks = 0.0;
        }
    }
    EXPECT_EQ(state.revealed, total);
    EXPECT_EQ(state.stage, WaitForKey);
}

TEST(DeathPresentation, StartIsRefusedOrIgnoredAsItShould) {
    DeathState state;
    // One pixel too few, one too many, and a picture of twice the width and height. The same state
    // is used for each, so a refused start must leave it inactive.
    for (const std::size_t pixels : {63'999u, 64'001u, 640u * 400u}) {
        SCOPED_TRACE(pixels);
        const std::vector<std::uint32_t> frame(pixels, 0xFFFFFFFFu);
        try {
            death_start(state, generated(), DeathKind::Wounds, frame);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Death needs the original 320x200 canvas");
        }
        EXPECT_FALSE(death_active(state));
    }

    // A copy, because taking the movie out of the shared resources would break the tests that play
    // it.
    DeathResources without_movie = generated();
    without_movie.ship_explosion.reset();
    try {
        death_start(state, without_movie, DeathKind::ShipExplosion, game_frame());
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing ship explosion movie");
    }

    // DeathKind::None is ignored without an error, unlike the refusals above.
    death_start(state, generated(), DeathKind::None, game_frame());
    EXPECT_FALSE(death_active(state));

    state = started(DeathKind::Oxygen);
    death_step(state, generated(), 0.016, false, false);
    death_start(state, generated(), DeathKind::Wounds, game_frame());
    EXPECT_EQ(state.kind, DeathKind::Oxygen) << "a running presentation goes on";
    // The count of 1 comes from the step taken before the second start, so that start neither
    // replaced the kind nor began the frames again.
    EXPECT_EQ(state.frame_count, 1);
}

TEST(DeathPresentation, StepsWithoutUsableTimeChangeNothing) {
    DeathState state = started(DeathKind::Wounds);
    const std::vector<std::uint32_t> first = state.output;
    for (const double seconds : {-0.016, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // The press is passed along with the unusable time, so the whole step must be dropped, not
        // just its time.
        death_step(state, generated(), seconds, true, false);
    }
    EXPECT_EQ(state.frame_count, 0);
    EXPECT_EQ(state.ticks, 0.0);
    EXPECT_EQ(state.output, first);

    DeathState inactive;
    death_step(inactive, generated(), 0.016, true, false);
    EXPECT_FALSE(death_active(inactive));
}

// Rounds each colour to 6 bits and back to 8, and sets alpha to opaque. The added 127 and 31 are
// half the divisors, which rounds to the nearest: 128 gives (8064 + 127) / 255 = 32, then (8160 +
// 31) / 63 = 130. 0 and 255 come back unchanged.
std::uint32_t through_64_levels(std::uint32_t pixel) {
    std::uint32_t out = 0xFF;
    for (const int shift : {24, 16, 8}) {
        const std::uint32_t c6 = (((pixel >> shift) & 0xFF) * 63 + 127) / 255;
        out |= ((c6 * 255 + 31) / 63) << shift;
    }
    return out;
}

TEST(DeathPresentation, TheFlashTurnsTheLastFrameRedOrWhite) {
    const std::vector<std::uint32_t> frame = game_frame();
    const struct {
        DeathKind kind;
        // 0xBE is 190, level 47 of 63 spread over 0 to 255, which is the three quarters white of
        // an oxygen death.
        std::uint32_t first_black; // a black pixel in the flash's first picture
        std::uint32_t full;        // the flash at its peak
    } cases[] = {{DeathKind::Wounds, 0x000000FFu, 0xFF0000FFu},
                 {DeathKind::Oxygen, 0xBEBEBEFFu, 0xFFFFFFFFu},
                 {DeathKind::ShipExplosion, 0x000000FFu, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        DeathState state = started(c.kind);
        EXPECT_EQ(state.output[0], c.first_black) << "an oxygen death starts three quarters white";
        if (c.kind != DeathKind::Oxygen) {
            // The others start from the game frame itself, seen through 64 levels.
            for (const std::size_t at : {319u, 40'000u}) {
                EXPECT_EQ(state.output[at], through_64_levels(frame[at])) << at;
            }
        }
        // 25 of the flash's 26 steps, which brings up its last picture; one more step would show
        // the next stage instead. There the game frame is gone, so pixels that began with
        // different colours must be equal.
        for (int i = 0; i < 25; ++i) {
            death_step(state, generated(), 0.016, false, false);
        }
        ASSERT_EQ(state.frame_count, 25);
        for (const std::size_t at : {0u, 12'345u, 63'999u}) {
            EXPECT_EQ(state.output[at], c.full) << at;
        }
    }
}

TEST(DeathPresentation, TheFigureStaysInsideItsWindow) {
    DeathState state = started(DeathKind::Wounds);
    // Both conditions are needed, because the figure has barely begun to show when its stage
    // starts.
    while (state.stage != RisingFigure || state.frame_count < 60) {
        death_step(state, generated(), 0.032, false, false);
    }
    const AnmAnimation& scene = generated().scene;
    int inside_changed = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const auto at = static_cast<std::size_t>(y * 320 + x);
            const std::uint32_t plain = scene.palette[scene.frames[0][at]];
            // The window is 210 by 148 pixels with both edges included, which leaves 55 columns at
            // each side and 26 rows above and below. Outside it the picture must be frame 0 of the
            // scene in its plain palette colours.
            const bool inside = x >= 55 && x <= 264 && y >= 26 && y <= 173;
            if (!inside) {
                // An assertion, so the first stray pixel ends the test instead of reporting
                // thousands.
                ASSERT_EQ(state.output[at], plain) << x << "," << y;
            } else if (state.output[at] != plain) {
                ++inside_changed;
            }
        }
    }
    EXPECT_GT(inside_changed, 200) << "the figure shows";
}

// Clears one of the eight lines, so missing must be below 8. An empty line is what marks a
// translation as absent for that line.
GameOverTranslation spanish_with_missing(std::size_t missing) {
    GameOverTranslation text;
    text.translated = true;
    text.lines = {"FIN DEL JUEGO", "Tu mision acaba aqui.", "La estacion sigue,", "en silencio.",
                  "Nadie vendra",  "a buscarte, ¿verdad?",  "Pulsa una tecla",    "para volver."};
    text.lines[missing].clear();
    return text;
}

std::vector<std::uint32_t> band(const std::vector<std::uint32_t>& pixels, std::size_t line) {
    const auto top = static_cast<std::ptrdiff_t>((60 + 10 * line) * 320);
    return {pixels.begin() + top, pixels.begin() + top + 10 * 320};
}

TEST(DeathPresentation, TranslatedLinesFallBackToTheEnglishLineWhenMissing) {
    const Played english = play_keeping_middles(started(DeathKind::Wounds));
    const Played spanish =
        play_keeping_middles(started(DeathKind::Wounds, spanish_with_missing(2)));
    const std::vector<std::uint32_t>& shown = spanish.middle.at(WaitForKey);
    for (std::size_t line = 0; line < game_over_line_count; ++line) {
        SCOPED_TRACE(line);
        const bool same = band(shown, line) == band(english.middle.at(WaitForKey), line);
        // The bands must differ as well as match: a translation that was ignored would make them
        // all equal and fail on the seven other lines.
        EXPECT_EQ(same, line == 2);
    }

    // Falling back on every line ends with the English lines.
    GameOverTranslation none;
    // Marked as translated but with no line filled in, so the fallback is taken for each line. The
    // whole picture is compared, not just the bands.
    none.translated = true;
    const Played fallback = play_keeping_middles(started(DeathKind::Wounds, none));
    EXPECT_EQ(fallback.middle.at(WaitForKey), english.middle.at(WaitForKey));

    EXPECT_FALSE(game_over_translation(language_english).translated);
    EXPECT_TRUE(game_over_translation(language_spanish).translated);
}

// Golden pictures of the generated installation: the output halfway through each stage. After an
// intended change run with KORVALEN_UPDATE_GOLDEN=1: the new table is printed and the pictures
// are written as PPM under golden-actual/death/ in the build folder, to look at first.
struct Golden {
    DeathKind kind;
    DeathStage stage;
    std::uint64_t hash;
};

// One row for each stage a kind passes through: 8 for Wounds and 10 for each of the others. The
// five stages from GameOverFadeIn to Over have the same hashes in the three kinds, so a change to
// the game-over screen alone should alter those rows alike.
constexpr Golden goldens[] = {
    {DeathKind::Wounds, Flash, 0xa09c246ff3de8fd5ull},
    {DeathKind::Wounds, RisingFigure, 0x3d7997c136fd08daull},
    {DeathKind::Wounds, SceneFadeOut, 0x0c127c46f09bd67full},
    {DeathKind::Wounds, GameOverFadeIn, 0x04b60c4f87189075ull},
    {DeathKind::Wounds, Typing, 0x9d83c6d7f503c5eaull},
    {DeathKind::Wounds, WaitForKey, 0xe0b4f21dc6de9e3aull},
    {DeathKind::Wounds, GameOverFadeOut, 0x410e11a4a08411adull},
    {DeathKind::Wounds, Over, 0xda7329709c6b3325ull},
    {DeathKind::Oxygen, Flash, 0x1139a14279df2a05ull},
    {DeathKind::Oxygen, IntoMovie, 0xd3e23a75fd890adcull},
    {DeathKind::Oxygen, Movie, 0x7bd8466f8847002cull},
    {DeathKind::Oxygen, MovieHold, 0x4ca0a7c7d8c4e347ull},
    {DeathKind::Oxygen, SceneFadeOut, 0xa1206d8fb305bb98ull},
    {DeathKind::Oxygen, GameOverFadeIn, 0x04b60c4f87189075ull},
    {DeathKind::Oxygen, Typing, 0x9d83c6d7f503c5eaull},
    {DeathKind::Oxygen, WaitForKey, 0xe0b4f21dc6de9e3aull},
    {DeathKind::Oxygen, GameOverFadeOut, 0x410e11a4a08411adull},
    {DeathKind::Oxygen, Over, 0xda7329709c6b3325ull},
    {DeathKind::ShipExplosion, Flash, 0x60b1a6685f1dc6a1ull},
    {DeathKind::ShipExplosion, IntoMovie, 0x08f5409541ecb768ull},
    {DeathKind::ShipExplosion, Movie, 0xa7de98150c6661b8ull},
    {DeathKind::ShipExplosion, MovieHold, 0x3f9c370f736e6174ull},
    {DeathKind::ShipExplosion, SceneFadeOut, 0xfd6197cf0bf30b06ull},
    {DeathKind::ShipExplosion, GameOverFadeIn, 0x04b60c4f87189075ull},
    {DeathKind::ShipExplosion, Typing, 0x9d83c6d7f503c5eaull},
    {DeathKind::ShipExplosion, WaitForKey, 0xe0b4f21dc6de9e3aull},
    {DeathKind::ShipExplosion, GameOverFadeOut, 0x410e11a4a08411adull},
    {DeathKind::ShipExplosion, Over, 0xda7329709c6b3325ull},
};

// The names are printed as C++ source for the table, so they must match the enumerators. Any kind
// other than the first two gives ShipExplosion; the golden test passes in just the three real
// kinds.
const char* kind_name(DeathKind kind) {
    return kind == DeathKind::Wounds   ? "Wounds"
           : kind == DeathKind::Oxygen ? "Oxygen"
                                       : "ShipExplosion";
}

// The stage's value is the index, so the twelve names must stay in the order of DeathStage, and a
// stage added there needs its name here at the same place.
const char* stage_name(DeathStage stage) {
    constexpr const char* names[] = {"Inactive", "Flash",      "RisingFigure",    "IntoMovie",
                                     "Movie",    "MovieHold",  "SceneFadeOut",    "GameOverFadeIn",
                                     "Typing",   "WaitForKey", "GameOverFadeOut", "Over"};
    return names[static_cast<int>(stage)];
}

void write_ppm(const fs::path& path, std::span<const std::uint32_t> pixels) {
    // Binary mode matters: in text mode on Windows a colour byte of 10 would be written as two
    // bytes and shift the rest of the picture.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n320 200\n255\n";
    for (const std::uint32_t p : pixels) {
        // The cast keeps the low byte after each shift, so 0xFF0000FF is written as FF 00 00 and
        // alpha is dropped. The header promises 320 by 200 pixels, so the span must hold 64,000.
        const char rgb[3] = {static_cast<char>(p >> 24), static_cast<char>(p >> 16),
                             static_cast<char>(p >> 8)};
        out.write(rgb, 3);
    }
}

TEST(DeathPresentation, GoldenPicturesOfEachStage) {
    const char* update = std::getenv("KORVALEN_UPDATE_GOLDEN");
    // Just the value 1 switches updating on; an unset variable or any other value compares as
    // usual.
    const bool updating = update != nullptr && std::string(update) == "1";
    const fs::path folder = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / "death";
    std::map<std::pair<DeathKind, DeathStage>, std::uint64_t> actual;
    for (const DeathKind kind : {DeathKind::Wounds, DeathKind::Oxygen, DeathKind::ShipExplosion}) {
        const Played seen = play_keeping_middles(started(kind));
        for (const auto& [stage, pixels] : seen.middle) {
            actual[{kind, stage}] = testing_support::fnv1a(pixels);
            if (updating) {
                fs::create_directories(folder);
                write_ppm(folder / ("kind" + std::to_string(static_cast<int>(kind)) + "_stage" +
                                    std::to_string(static_cast<int>(stage)) + ".ppm"),
                          pixels);
            }
        }
    }
    if (updating) {
        // The map is sorted by kind and then by stage, so the rows come out grouped by kind and
        // can replace the table as they are.
        for (const auto& [key, hash] : actual) {
            std::printf("    {DeathKind::%s, %s, 0x%016llxull},\n", kind_name(key.first),
                        stage_name(key.second), static_cast<unsigned long long>(hash));
        }
        // An updating run returns before the comparison, so it passes whatever the pictures look
        // like.
        return;
    }
    // The size shows stages that are played but not listed; the loop below shows those that are
    // listed but were not played.
    EXPECT_EQ(actual.size(), std::size(goldens));
    for (const Golden& g : goldens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(g.kind)) + " stage " +
                     std::to_string(static_cast<int>(g.stage)));
        const auto found = actual.find({g.kind, g.stage});
        ASSERT_NE(found, actual.end());
        EXPECT_EQ(found->second, g.hash);
    }
}

TEST(DeathPresentation, ResourcesAreCheckedWithTheirMessagesInOrder) {
    // Makes a sprite file's images with the count and size a case asks for. 6 figures and 69
    // glyphs are the counts that pass, so the cases either miss a count by one or keep it and
    // break a size.
    const auto figure = [](int count, int width, int height) {
        return std::vector<SprImage>(static_cast<std::size_t>(count),
                                     synth::counting_image(width, height, 1));
    };
    const struct {
        const char* name;
        std::function<void(const fs::path& data)> damage;
        const char* error;
    } cases[] = {
        {"five figures",
         [&](const fs::path& d) { synth::save_spr(d / "MORT0.SPR", figure(5, 10, 10)); },
         "Invalid death sprite/text resources"},
        {"a font of 68 glyphs",
         [&](const fs::path& d) { synth::save_spr(d / "TYPOOVER.SPR", figure(68, 5, 7)); },
         "Invalid death sprite/text resources"},
        {"a figure wider than the screen",
         [&](const fs::path& d) { synth::save_spr(d / "MORT0.SPR", figure(6, 321, 2)); },
         "Invalid death sprite"},
        {"a glyph taller than the screen",
         [&](const fs::path& d) { synth::save_spr(d / "TYPOOVER.SPR", figure(69, 2, 201)); },
         "Invalid death sprite"},
        {"a wide figure and too few glyphs: the counts first",
         [&](const fs::path& d) {
             // Two faults at once: the message about counts must win over the one about the
             // figure's width, which fixes the order of the checks.
             synth::save_spr(d / "MORT0.SPR", figure(6, 321, 2));
             synth::save_spr(d / "TYPOOVER.SPR", figure(60, 5, 7));
         },
         "Invalid death sprite/text resources"},
        {"seven game-over lines",
         [](const fs::path& d) {
             std::vector<std::uint8_t> exe = synth::write_korvalen_exe();
             // The table begins with its number of lines, so this one byte turns eight lines into
             // seven. The loader finds the program file in the folder above DATA.
             exe[game_over_table_offset] = 7;
             // The stream is a temporary and closes at the end of this statement, so the bytes are
             // on file before the loader opens it.
             std::ofstream(d.parent_path() / "KORVALEN.EXE", std::ios::binary)
                 .write(reinterpret_cast<const char*>(exe.data()),
                        static_cast<std::streamsize>(exe.size()));
         },
         "Unsupported original game-over text table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        // The files a case may overwrite are removed and copied afresh. The damage then lands on
        // files of this folder, however copy_installation made the rest, and the shared
        // installation stays whole for the other tests.
        for (const char* replaced : {"MORT0.SPR", "TYPOOVER.SPR"}) {
            fs::remove(data / replaced);
            fs::copy_file(shared_installation() / "DATA" / replaced, data / replaced);
        }
        fs::remove(data.parent_path() / "KORVALEN.EXE");
        fs::copy_file(shared_installation() / "KORVALEN.EXE", data.parent_path() / "KORVALEN.EXE");
        c.damage(data);
        // Caught by hand instead of with EXPECT_THROW, because the exact message is part of what
        // is checked.
        try {
            load_death_resources(data);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(DeathPresentation, TheShipExplosionMustHoldSixtyFrames) {
    TempDir dir;
    const std::vector<std::uint8_t> frame(death_pixel_count, 3);
    // 59 frames, one short of the 60 required. The movie is otherwise well formed, so the frame
    // count is what gets it refused.
    Bytes movie = synth::write_anm(synth::make_palette6(0, 0), std::vector<Bytes>(59, frame));
    std::ofstream(dir.path() / "VAIS_EXP.ANM", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()),
               static_cast<std::streamsize>(movie.size()));
    try {
        load_ship_explosion(dir.path());
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid ship explosion movie");
    }
    EXPECT_EQ(load_ship_explosion(shared_installation() / "DATA").frames.size(), 60u);
}

} // namespace
} // namespace korvalen
