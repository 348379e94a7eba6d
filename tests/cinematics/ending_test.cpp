/*
 * Checks the ending from its entry frame to the finished scene, then the loader and the window
 * that plays it. Tests of the scenes hand a one-colour picture from entry_frame to ending_start
 * and mostly drive ending_step with a fixed time that yields one retrace, so their step counts are
 * retrace counts. The loader is run on damaged temporary copies, and the window tests read the
 * result and the captured log.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_screen.hpp"
#include "cinematics/ending.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/anm_writer.hpp"
#include "synth/content_palette.hpp"
#include "synth/file_out.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::copy_installation;
using testing_support::shared_installation;
using testing_support::TempDir;

// A little longer than a retrace, so that every step brings exactly one.
constexpr double step_seconds = 1.0 / 69.0;
constexpr std::uint32_t white = 0xFFFFFFFFu;

const EndingResources& generated() {
    // Loaded on the first call and kept for the rest of the process; it is const, so the tests can
    // share it.
    static const EndingResources resources = load_ending(shared_installation() / "DATA");
    return resources;
}

// The game's frame as the game hands it over: one colour everywhere, given as index 5 of its
// palette and, when `with_rgba`, as the RGBA frame too.
EndingEntry entry_frame(bool with_rgba, std::uint32_t colour = white) {
    EndingEntry entry;
    entry.canvas.assign(cinematic_pixel_count, 5);
    entry.palette[5] = colour;
    if (with_rgba) {
        entry.rgba.assign(cinematic_pixel_count, colour);
        entry.palette[5] = 0x000000FFu; // the tint must come from the RGBA frame
    }
    return entry;
}

struct SceneVisit {
    int scene;
    int steps; // all of them bring a retrace
    std::vector<SoundCommand> sounds;
};

// Steps the ending to its finish and opens a new visit whenever the scene changes. The step that
// makes the change is not counted, and its sounds belong to the scene entered, so steps is one
// less than the retraces the scene lasts: 24 for scene 0, which ends on the 25th. Sounds are taken
// after each step, so one queued in mid-scene fails here instead of blending into the next scene's
// list.
std::vector<SceneVisit> play_through(EndingState state) {
    std::vector<SceneVisit> visits{{state.scene, 0, take_sounds(state)}};
    for (int guard = 0; state.scene != ending_finished && guard < 100'000; ++guard) {
        ending_step(state, generated(), step_seconds);
        const std::vector<SoundCommand> sounds = take_sounds(state);
        if (state.scene != visits.back().scene) {
            visits.push_back({state.scene, 0, sounds});
        } else {
            ++visits.back().steps;
            EXPECT_TRUE(sounds.empty()) << "scene " << state.scene;
        }
    }
    return visits;
}

TEST(Ending, PlaysItsScenesInOrderWithTheirSounds) {
    const std::vector<SceneVisit> visits = play_through(ending_start(entry_frame(false)));
    // Entry i holds the commands taken on entering scene i; scenes 0, 5 and 9 ask for nothing. The
    // eleventh entry is the finished state, reached with a last pair of commands.
    const std::vector<std::vector<SoundCommand>> sounds = {
        {},
        {{0, 1, 64}},
        {{0, 0, 0}, {0, 2, 48}},
        {{0, 0, 0}, {0, 2, 32}},
        {{0, 0, 0}, {0, 3, 48}},
        {},
        {{0, 0, 0}, {0, 4, 48}},
        {{0, 0, 0}, {0, 5, 48}},
        {{1, 5, 48}},
        {},
        {{1, 0, 0}, {0, 0, 0}},
    };
    ASSERT_EQ(visits.size(), sounds.size());
    for (std::size_t i = 0; i < visits.size(); ++i) {
        EXPECT_EQ(visits[i].scene, static_cast<int>(i));
        EXPECT_EQ(visits[i].sounds, sounds[i]) << "scene " << i;
    }
    EXPECT_EQ(visits[0].steps, 24) << "the 25th retrace reaches full orange";
    EXPECT_EQ(visits[8].steps, ending_hold_retraces - 1) << "the last one starts scene 9";
    EXPECT_EQ(visits[9].steps, ending_fade_retraces - 1);
}

TEST(Ending, OpeningTintsTheGameFrameTowardsOrangeInSixBitSteps) {
    struct Case {
        const char* name;
        bool with_rgba;
    };
    const Case cases[] = {{"index frame and palette", false}, {"RGBA frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingState state = ending_start(entry_frame(c.with_rgba));
        EXPECT_EQ(state.rgba[0], white) << "level 0 leaves the frame as it is";
        for (int retrace = 0; retrace < 13; ++retrace) {
            ending_step(state, generated(), step_seconds);
        }
        // The 13th retrace converts at 48 percent: white's 63 keeps 52% (32) and gains 48% of
        // (63, 48, 0): (62, 55, 32) in six bits.
        EXPECT_EQ(state.level, 52);
        // Six bits become eight as v * 255 / 63, rounded: 62, 55 and 32 give 251, 223 and 130,
        // which are FB, DF and 82.
        EXPECT_EQ(state.rgba[1234], 0xFBDF82FFu);
    }
}

TEST(Ending, FirstPictureFadesInFromFullOrange) {
    EndingState state = ending_start(entry_frame(false));
    while (state.scene == 0) {
        ending_step(state, generated(), step_seconds);
    }
    // Scene 1 is entered on the last tint step; its picture begins on the step after, still hidden
    // under full orange. Orange's green part is 48 in six bits, and 48 * 255 / 63 = 194.3 gives
    // C2.
    ending_step(state, generated(), step_seconds);
    ASSERT_EQ(state.phase, EndingPhase::FadeIn);
    EXPECT_TRUE(std::all_of(state.rgba.begin(), state.rgba.end(),
                            [](std::uint32_t p) { return p == 0xFFC200FFu; }));
    int retraces = 0;
    while (state.phase == EndingPhase::FadeIn) {
        ending_step(state, generated(), step_seconds);
        ++retraces;
    }
    // The fade lasts as long as the tint before it, 25 retraces, and its end changes the phase but
    // not the scene.
    EXPECT_EQ(retraces, 25);
    EXPECT_EQ(state.scene, 1);
}

TEST(Ending, TimeStopsWithTheHost) {
    EndingState state = ending_start(entry_frame(false));
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        ending_step(state, generated(), seconds);
    }
    // A single retrace would already raise the level to 4, so 0 shows that none was delivered.
    EXPECT_EQ(state.level, 0);
    EXPECT_EQ(state.timer, 0);
}

void replace(const fs::path& file, const Bytes& bytes) {
    fs::remove(file);
    synth::save_bytes(file, bytes);
}

std::vector<SprImage> images(std::size_t count, int width, int height, int anchor_x = 0) {
    SprImage image;
    image.width = width;
    image.height = height;
    image.anchor_x = anchor_x;
    image.pixels.assign(static_cast<std::size_t>(width * height), 9);
    return std::vector<SprImage>(count, image);
}

TEST(Ending, LoaderInsistsOnExactCountsAndWholeSprites) {
    const synth::Palette6 palette = synth::make_palette6(0, 0);
    const Bytes frame(cinematic_pixel_count, 3);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* message;
    };
    // Each case damages one thing. The first stores 11 frames where 12 are wanted, the second 6
    // images where 7 are. Both FSEQ4_2 banks keep 13 images, so the count passes and the sprite
    // check has to refuse them: 321 is one column wider than the screen, and an offset of 2 is
    // refused although 10 by 10 would fit.
    const Case cases[] = {
        {"animation one frame short",
         [&](const fs::path& data) {
             replace(data / "FSEQ3.ANM", synth::write_anm(palette, std::vector<Bytes>(11, frame)));
         },
         "Unsupported FSEQ frame count"},
        {"bank one image short",
         [](const fs::path& data) {
             replace(data / "FSEQ2_2.SPR", synth::write_spr(images(6, 10, 10)));
         },
         "Unsupported FSEQ sprite count"},
        {"sprite wider than the screen",
         [](const fs::path& data) {
             replace(data / "FSEQ4_2.SPR", synth::write_spr(images(13, 321, 10)));
         },
         "Invalid FSEQ sprite"},
        {"sprite with an offset",
         [](const fs::path& data) {
             replace(data / "FSEQ4_2.SPR", synth::write_spr(images(13, 10, 10, 2)));
         },
         "Invalid FSEQ sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        c.damage(data);
        try {
            load_ending(data);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Ending, EntryFramesMustBeWholeScreens) {
    struct Case {
        const char* name;
        std::size_t rgba;
        std::size_t canvas;
        const char* message;
    };
    // 63,999 is one pixel short of 320 x 200. An empty RGBA frame is no error in itself, as the
    // second case is refused for its index frame; the third shows that a whole RGBA frame does not
    // stand in for the index frame.
    const Case cases[] = {
        {"short RGBA frame", 63'999, cinematic_pixel_count, "Invalid ending RGBA canvas"},
        {"short index frame", 0, 320, "Invalid ending entry canvas"},
        {"no index frame", cinematic_pixel_count, 0, "Invalid ending entry canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingEntry entry;
        entry.rgba.assign(c.rgba, white);
        entry.canvas.assign(c.canvas, 0);
        try {
            ending_start(std::move(entry));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Ending, GameFramesOfAnySizeBecomeTheDosFrame) {
    struct Case {
        int width;
        int height;
        int x_scale; // source pixels per DOS pixel, across and down
        int y_scale;
    };
    const Case cases[] = {{320, 200, 1, 1}, {640, 400, 2, 2}, {960, 200, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<std::uint32_t> game(static_cast<std::size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Each pixel encodes its own place, x from bit 20 and y from bit 8. y stays below
                // 400 and fits in nine bits, so the two cannot overlap. The low byte is left 0, so
                // the 0xFF expected below must come from the conversion.
                game[static_cast<std::size_t>(y * c.width + x)] =
                    static_cast<std::uint32_t>((x << 20) | (y << 8));
            }
        }
        const std::vector<std::uint32_t> frame = ending_frame_from(game, c.width, c.height);
        ASSERT_EQ(frame.size(), cinematic_pixel_count);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 199}, std::pair{100, 37}}) {
            // The result is the top left source pixel of each block, not an average: at 640 x 400,
            // (319, 199) comes from (638, 398).
            EXPECT_EQ(
                frame[static_cast<std::size_t>(y * 320 + x)],
                static_cast<std::uint32_t>((x * c.x_scale << 20) | (y * c.y_scale << 8) | 0xFF))
                << x << "," << y;
        }
    }
    EXPECT_TRUE(ending_frame_from({}, 0, 0).empty());
}

class EndingWindowTest : public testing::CinematicWindowTest {};

TEST_F(EndingWindowTest, SkipKeysAndEscapeDoNothingClosingTheWindowEndsIt) {
    testing::LogCapture lines;
    for (const platform::Scancode key :
         {platform::Scancode::Space, platform::Scancode::E, platform::Scancode::Escape}) {
        ASSERT_TRUE(platform::push_event(key_down(key)));
    }
    // Queued behind the keys, so the three of them are met first and the result must still be the
    // quit.
    ASSERT_TRUE(platform::push_event(window_event(platform::EventType::WindowCloseRequested)));
    EXPECT_EQ(play_original_ending(window, renderer, shared_installation() / "DATA",
                                   entry_frame(true), 1.0f),
              CinematicResult::QuitRequested);
    const std::vector<std::string> logged = lines.lines();
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "Original ending: nominal PIT/70 Hz retrace timing; Escape disabled (see "
                        "ending.md)"),
              logged.end());
    expect_caller_state();
}

TEST_F(EndingWindowTest, FailuresAreLoggedAndReported) {
    testing::LogCapture lines;
    EndingEntry entry = entry_frame(false);
    // One pixel short, which ending_start refuses with an exception. Here it must not reach the
    // caller: it becomes Failed, and its text ends the log line.
    entry.canvas.pop_back();
    EXPECT_EQ(play_original_ending(window, renderer, shared_installation() / "DATA",
                                   std::move(entry), 1.0f),
              CinematicResult::Failed);
    const std::vector<std::string> logged = lines.lines();
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "Original ending failed: Invalid ending entry canvas"),
              logged.end());
    expect_caller_state();
}

} // namespace
} // namespace korvalen
