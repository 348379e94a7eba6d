/*
 * Plays the title sequence without a window by stepping its state at 1/70 second until it reports
 * presentation_finished, and checks how its loader refuses bad files. The run helper records the
 * scenes and card holds that the two playback tests compare, and both share one set of loaded
 * resources. The loading test damages a fresh copy of the installation for each case, so the
 * shared one stays intact.
 */
#include "cinematics/presentation.hpp"
#include "support/installation.hpp"
#include "support/temp_dir.hpp"
#include "synth/spr_writer.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::copy_installation;
using testing_support::shared_installation;
using testing_support::TempDir;

constexpr double retrace = 1.0 / 70.0;

const PresentationResources& generated() {
    static const PresentationResources resources =
        load_presentation(shared_installation() / "DATA");
    return resources;
}

// Steps at the retrace rate until the titles end; `key_at` says when a key arrives.
struct TitlesRun {
    std::vector<int> scenes;     // each scene as it begins
    std::vector<int> hold_ticks; // ticks each card was held
    int steps = 0;
};

// The phase and ticks are read before each step, so the step that ends a hold still counts towards
// it. The cast to 16 bits keeps the difference right when the counter wraps: from 65534 to 1 is 3
// ticks. The step limit turns a sequence that never ends into a failed comparison instead of a
// hang.
TitlesRun run(const std::function<bool(const PresentationState&)>& key_at) {
    PresentationState state = presentation_start(generated(), 1);
    TitlesRun seen{{state.scene}, {}, 0};
    int held = 0;
    while (state.scene != presentation_finished && seen.steps < 100'000) {
        const bool holding = state.phase == PresentationPhase::Hold && state.scene != 2;
        const std::uint16_t before = state.ticks;
        presentation_step(state, generated(), retrace, key_at(state));
        ++seen.steps;
        if (holding) {
            held += static_cast<std::uint16_t>(state.ticks - before);
            if (state.phase != PresentationPhase::Hold) {
                seen.hold_ticks.push_back(held);
                held = 0;
            }
        }
        // Only a change of number adds an entry, so a scene that restarts itself is listed once.
        // The finishing value is recorded too, before the loop condition sees it.
        if (state.scene != seen.scenes.back()) {
            seen.scenes.push_back(state.scene);
        }
    }
    return seen;
}

TEST(Presentation, PlaysItsScenesInOrderAndHoldsEachCardAtMost800Ticks) {
    const TitlesRun seen = run([](const PresentationState&) { return false; });
    EXPECT_EQ(seen.scenes, (std::vector<int>{0, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "scene 5 plays twice in a row";
    ASSERT_EQ(seen.hold_ticks.size(), 5u);
    for (const int ticks : seen.hold_ticks) {
        EXPECT_GT(ticks, 800);
        EXPECT_LE(ticks, 803);
    }
}

TEST(Presentation, AKeyDuringTheTitleEndsTheNextCardHoldAtOnce) {
    bool pressed = false;
    const TitlesRun seen = run([&](const PresentationState& state) {
        // The latch sends a single key. Without it the key would repeat for as long as frame 3
        // stays up, and again when the scene is replayed.
        const bool now = state.scene == 5 && state.frame == 3 && !pressed;
        pressed = pressed || now;
        return now;
    });
    ASSERT_EQ(seen.hold_ticks.size(), 5u);
    EXPECT_LE(seen.hold_ticks[1], 3) << "the first card after the title";
    EXPECT_GT(seen.hold_ticks[2], 800) << "the flag is used once";
}

TEST(Presentation, ResourcesAreCheckedWithTheirMessages) {
    const struct {
        const char* name;
        std::function<void(const fs::path& data)> damage;
        const char* error;
    } cases[] = {
        {"85 helmet images",
         [](const fs::path& d) {
             synth::save_spr(d / "CASQUE.SPR",
                             std::vector<SprImage>(85, synth::counting_image(2, 10, 1)));
         },
         "Invalid credit font"},
        {"a logo wider than the screen",
         [](const fs::path& d) {
             synth::save_spr(d / "CONCEPT.SPR",
                             std::vector<SprImage>{synth::counting_image(321, 2, 1)});
         },
         "Invalid CONCEPT sprite"},
        {"the title with CONCEPT.ANM's frames",
         [](const fs::path& d) {
             fs::copy_file(d / "CONCEPT.ANM", d / "TITRE.ANM",
                           fs::copy_options::overwrite_existing);
         },
         "Unsupported original presentation frame count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_installation(shared_installation(), dir.path() / "install");
        const fs::path data = dir.path() / "install" / "DATA";
        // copy_file without options fails when the target exists, so the old file has to go first.
        fs::remove(data / "CASQUE.SPR");
        fs::copy_file(shared_installation() / "DATA" / "CASQUE.SPR", data / "CASQUE.SPR");
        // The words "title" and "logo" in a case's name decide which file is removed before the
        // damage, so renaming a case can change its setup.
        if (std::string(c.name).find("title") != std::string::npos) {
            fs::remove(data / "TITRE.ANM");
        }
        if (std::string(c.name).find("logo") != std::string::npos) {
            fs::remove(data / "CONCEPT.SPR");
        }
        c.damage(data);
        try {
            load_presentation(data);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

} // namespace
} // namespace korvalen
