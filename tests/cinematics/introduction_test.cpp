/*
 * Runs the intro step by step on the generated installation's data and checks its scenes, queued
 * sounds and pixels. A driver owns one state, advances it and drains its sounds after each step;
 * the tests step to a chosen scene, then press Escape or hold a voice and look at what follows.
 * The loaded resources are shared by all the tests and read-only, so the validation test damages
 * copies of them.
 */
#include "cinematics/introduction.hpp"
#include "support/installation.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using testing_support::shared_installation;

// Loaded on the first call and kept for the rest of the run, so later tests don't read the data
// again.
const IntroResources& generated() {
    static const IntroResources resources = load_intro(shared_installation() / "DATA");
    return resources;
}

// Drives the intro the way its host does, one gathered step at a time.
struct Driver {
    // Must stay declared before `sounds`: members are initialised in declaration order, and
    // `sounds` drains this state.
    IntroState state = intro_start(generated(), false, 1);
    std::vector<SoundCommand> sounds = take_sounds(state);
    int steps = 0;

    void step(bool escape = false, bool voice = false) {
        // The step length is taken from the scene being left, since the step itself may change the
        // scene.
        intro_step(state, generated(), intro_step_seconds(state.scene), escape, voice);
        const std::vector<SoundCommand> more = take_sounds(state);
        sounds.insert(sounds.end(), more.begin(), more.end());
        ++steps;
    }
    // Steps until `done` holds; false when the intro ended or ran too long first.
    bool until(const std::function<bool(const IntroState&)>& done, bool voice = false) {
        // Tested before stepping, so a condition that already holds costs no step, and one that
        // waits for the finished scene succeeds rather than returning false.
        while (!done(state)) {
            // `steps` counts over the driver's whole life, so successive calls share this one
            // limit.
            if (state.scene == intro_finished || steps > 200'000) {
                return false;
            }
            step(false, voice);
        }
        return true;
    }
};

bool all_black(const IntroState& state) {
    return std::all_of(state.rgba.begin(), state.rgba.end(),
                       [](std::uint32_t p) { return p == 0x000000FFu; });
}

TEST(Introduction, EscapeBeforeTheStartShowsNothing) {
    // No step is taken: the start call alone must already give the finished scene.
    const IntroState state = intro_start(generated(), true, 1);
    EXPECT_EQ(state.scene, intro_finished);
    EXPECT_TRUE(all_black(state));
}

// Escape takes effect only where the sequence allows it.
TEST(Introduction, EscapeEndsTheIntroOnlyWhereTheSequenceAllows) {
    const struct {
        const char* name;
        std::function<bool(const IntroState&)> press_when;
        // Checked on the step after the press; the intro must end in the end.
        std::function<void(const IntroState& pressed, const IntroState& after)> expect;
    } cases[] = {
        {"during the opening fade",
         [](const IntroState& s) { return s.scene == 0 && s.fading_in && s.fade == 40; },
         [](const IntroState&, const IntroState& after) {
             EXPECT_EQ(after.scene, 0);
             // One step after the press the fade is either still running or has just reached 100;
             // an aborted fade would meet neither.
             EXPECT_TRUE(after.fading_in || after.fade == 100);
         }},
        {"in the middle of a key-pad row",
         [](const IntroState& s) { return s.scene == 8 && s.row == 3 && s.scene_timer >= 10; },
         [](const IntroState& pressed, const IntroState& after) {
             EXPECT_EQ(after.scene, 8);
             EXPECT_EQ(after.row, pressed.row);
         }},
        {"while page 2 is typed",
         [](const IntroState& s) { return s.scene == 5 && s.text_phase && s.revealed >= 40; },
         [](const IntroState&, const IntroState& after) { EXPECT_EQ(after.scene, 5); }},
        {"in the panel scene", [](const IntroState& s) { return s.scene == 1; },
         [](const IntroState&, const IntroState& after) {
             EXPECT_EQ(after.scene, intro_finished);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Driver intro;
        // A fatal failure here leaves the whole test, so the cases after it don't run.
        ASSERT_TRUE(intro.until(c.press_when));
        // A copy, because the next step overwrites the driver's state.
        const IntroState pressed = intro.state;
        intro.step(true);
        c.expect(pressed, intro.state);
        // Both are read after the press. In the panel case the scene is already the finished one,
        // so the loop below doesn't run.
        const int row = intro.state.row;
        const int scene = intro.state.scene;
        while (intro.state.scene != intro_finished && intro.steps < 200'000) {
            const IntroState before = intro.state;
            intro.step();
            // `before` is the last state within scene 5, so its count shows how much of page 2,
            // `pages[1]`, was typed when the scene ended.
            if (scene == 5 && intro.state.scene == 6) {
                EXPECT_EQ(before.revealed, static_cast<int>(generated().pages[1].size()))
                    << "the page is typed to its end";
                intro.step();
                EXPECT_EQ(intro.state.scene, intro_finished) << "and ends on the next step";
            }
        }
        EXPECT_EQ(intro.state.scene, intro_finished);
        if (scene == 8) {
            EXPECT_EQ(intro.state.row, row) << "the row ended, no other began";
        }
        EXPECT_TRUE(all_black(intro.state));
    }
}

TEST(Introduction, TheRadarSceneRepeatsWithItsSoundUntilPage1IsTyped) {
    Driver intro;
    ASSERT_TRUE(intro.until([](const IntroState& s) { return s.scene == 2; }));
    // Also drops whatever the step that entered scene 2 queued, so the count covers the later
    // steps alone.
    intro.sounds.clear();
    ASSERT_TRUE(intro.until([](const IntroState& s) { return s.scene == 3; }));
    const int radar = static_cast<int>(
        std::count(intro.sounds.begin(), intro.sounds.end(), SoundCommand{1, 3, 48}));
    // Without this, a count of zero could match an expected zero and prove nothing.
    ASSERT_GT(radar, 0);
    // Two bytes a frame: enough repetitions to type the page, one radar sound each.
    const int frames = static_cast<int>(generated().pictures[3].frames.size());
    const int page = static_cast<int>(generated().pages[0].size());
    // Rounds the repetitions up, less one. With a 100-byte page and 8 frames, typing takes 50
    // frames, (50 + 7) / 8 gives 7, and 6 sounds are expected.
    EXPECT_EQ(radar, (page / 2 + frames - 1) / frames - 1);
}

TEST(Introduction, TheEndWaitsForTheLastVoice) {
    Driver intro;
    ASSERT_TRUE(intro.until([](const IntroState& s) { return s.scene == 13; }));
    EXPECT_TRUE(std::count(intro.sounds.begin(), intro.sounds.end(), SoundCommand{0, 9, 64}) == 1)
        << "the explosion";
    // The voice is held for fifty steps, then released: the scene must outlast the first and end
    // on the very next step.
    for (int i = 0; i < 50; ++i) {
        intro.step(false, true);
    }
    EXPECT_EQ(intro.state.scene, 13);
    intro.step(false, false);
    EXPECT_EQ(intro.state.scene, intro_finished);
}

TEST(Introduction, PagesAndBanksAreChecked) {
    const struct {
        const char* name;
        // Each entry breaks one thing, so the message can be pinned to it. The 1026-byte page is
        // even and holds no zero, which leaves its length as the reason for refusal.
        std::function<void(IntroResources&)> damage;
        const char* error;
    } cases[] = {
        {"an odd page", [](IntroResources& r) { r.pages[1].pop_back(); },
         "Invalid intro text bounds"},
        {"a zero in a page", [](IntroResources& r) { r.pages[0][3] = '\0'; },
         "Invalid intro text bounds"},
        {"a page of 1026 bytes", [](IntroResources& r) { r.pages[0].assign(1026, 'a'); },
         "Invalid intro text bounds"},
        {"a bank one short", [](IntroResources& r) { r.banks[6].pop_back(); },
         "Unsupported intro sprite count"},
        {"an image without pixels", [](IntroResources& r) { r.banks[3][0].pixels.clear(); },
         "Invalid intro sprite bounds"},
        {"a picture without frames", [](IntroResources& r) { r.pictures[4].frames.clear(); },
         "Invalid intro animation count"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next and out of the shared
        // resources.
        IntroResources resources = generated();
        c.damage(resources);
        try {
            validate_intro(resources);
            // Reached when validation accepts the damaged data.
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error) << c.name;
        }
    }
}

} // namespace
} // namespace korvalen
