/*
 * Checks the objects' two kinds of motion, image cycles at 18 ticks a second and falling drops at
 * ten steps a second, together with loading errors and the summary line. Loading tests write
 * generated banks into a temporary folder first; clock tests skip files and fill an ObjectSet by
 * hand. Elapsed seconds go in, the clocks keep the unused rest between calls, and the instances'
 * image or height is changed in place.
 */
#include "game/animation.hpp"
#include "game/level_assets.hpp"
#include "render/object_fixture.hpp"
#include "support/temp_dir.hpp"
#include "synth/content_catalog.hpp"
#include "synth/content_objects.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using render_test::error_of;
using render_test::object_level;
using render_test::write_bank;
using testing_support::TempDir;

class ObjectAnimation : public ::testing::Test {
protected:
    // The palette is written once per test, before any bank is loaded from the folder.
    ObjectAnimation() { synth::save_pal(dir_.path() / "PAL1.PAL", synth::ramp_palette()); }

    // The bank file has to exist before load_objects reads the folder, so it is written first,
    // over any earlier file of that bank.
    ObjectSet load(int bank, const Level& level) {
        write_bank(dir_.path(), bank, synth::object_bank_images(bank));
        ObjectSet set;
        load_objects(set, level, dir_.path());
        return set;
    }

    TempDir dir_;
};

TEST_F(ObjectAnimation, LoadErrorsLeaveTheSetAsItWas) {
    std::vector<SprImage> few = synth::object_bank_images(1);
    // Twenty images leave too few for the pastes of bank 1, while the other case keeps the count
    // and shrinks one target to 4 by 4.
    few.resize(20);
    std::vector<SprImage> small_target = synth::object_bank_images(1);
    small_target[15] = synth::counting_image(4, 4, 1);
    struct Case {
        const char* name;
        std::vector<SprImage> images;
        std::string message;
    };
    const Case cases[] = {
        {"missing pasted image", few, "Invalid original OBJET animation image"},
        {"pasted image too large", small_target, "Invalid original OBJET composition bounds"},
    };
    for (const Case& c : cases) {
        write_bank(dir_.path(), 1, c.images);
        ObjectSet set;
        // A marker no case loads: finding 77 afterwards shows that the failed load did not touch
        // the caller's set.
        set.bank = 77;
        EXPECT_EQ(error_of([&] { load_objects(set, object_level(1, {}), dir_.path()); }), c.message)
            << c.name;
        EXPECT_EQ(set.bank, 77) << c.name;
    }
    ObjectSet set;
    set.bank = 77;
    // Only the fact of an error is checked, not its text. Bank 3 was never written to this test's
    // folder.
    EXPECT_NE(error_of([&] { load_objects(set, object_level(3, {}), dir_.path()); }), "(no error)")
        << "OBJET3.SPR is missing";
    EXPECT_EQ(set.bank, 77);
}

TEST_F(ObjectAnimation, EveryBankAnimatesThroughItsCycles) {
    for (int bank = 1; bank <= 10; ++bank) {
        ObjectSet set = load(bank, object_level(bank, {}));
        ObjectClocks clocks;
        // A single call of about 3.9 s has to run 70 ticks in a row, pasting images as it goes, so
        // a bad image number anywhere in those cycles would throw.
        EXPECT_NO_THROW(advance_object_animation(set, clocks, 70 / 18.0)) << bank;
        EXPECT_EQ(clocks.tick, 70) << bank;
    }
}

TEST(ObjectClock, RunsEighteenTicksASecondAndKeepsTheRest) {
    ObjectSet set;
    ObjectClocks clocks;
    advance_object_animation(set, clocks, 0.12);
    EXPECT_EQ(clocks.tick, 2);
    EXPECT_NEAR(clocks.fast_accumulator, 0.12 - 2.0 / 18, 1e-12);
    // Such times must be dropped before they are added: infinity or NaN would spoil the rest that
    // the clock carries into later frames.
    for (const double ignored : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
        advance_object_animation(set, clocks, ignored);
    }
    EXPECT_EQ(clocks.tick, 2);
    advance_object_animation(set, clocks, 0.05);
    EXPECT_EQ(clocks.tick, 3) << "0.0089 s kept plus 0.05 s make one more tick";
}

TEST(ObjectClock, CyclesInstanceImages) {
    struct Case {
        int bank;
        std::uint64_t image;
        std::vector<std::uint64_t> per_tick; // images after ticks 1, 2, ...
    };
    const Case cases[] = {
        {2, 9, {9, 10, 10, 11, 11, 9, 9}},
        {2, 11, {11, 9, 9, 10}},
        {2, 8, {8, 8}},
        {4, 26, {27, 28, 29, 29, 28, 27, 26, 26, 27}},
        {9, 21, {20, 21, 22, 22, 21, 20, 19, 19}},
        {3, 15, {15, 16, 16, 17, 17, 18, 18, 18, 18, 17}},
        {6, 13, {13, 13}},
    };
    // In bank 2 the cycle 9, 10, 11 moves on every second tick and then wraps to 9. In bank 4
    // images run from 26 up to 29 and back, and each end lasts two ticks. Image 8 of bank 2
    // belongs to no cycle and stays.
    for (const Case& c : cases) {
        ObjectSet set;
        set.bank = c.bank;
        set.instances.resize(1);
        set.instances[0].image = c.image;
        ObjectClocks clocks;
        std::vector<std::uint64_t> seen;
        for (std::size_t i = 0; i < c.per_tick.size(); ++i) {
            // One tick per call, so every intermediate image is recorded and not just the last.
            advance_object_animation(set, clocks, 1.0 / 18);
            seen.push_back(set.instances[0].image);
        }
        EXPECT_EQ(seen, c.per_tick) << "bank " << c.bank << " image " << c.image;
    }
}

TEST(ObjectClock, Bank3LightsGlowDuringPartOfEachCycle) {
    ObjectSet set;
    set.bank = 3;
    set.instances.resize(1);
    set.instances[0].image = 25;
    ObjectClocks clocks;
    // The first call moves the clock to 15. Image 25 becomes 22 there, so the light's image
    // follows from the tick and not from the image before it; the peak of 28 falls on tick 22.
    clocks.tick = 14;
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 16; ++i) {
        advance_object_animation(set, clocks, 1.0 / 18); // ticks 15 .. 30
        seen.push_back(set.instances[0].image);
    }
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{22, 22, 23, 24, 25, 26, 27, 28, 27, 26, 25, 24, 23,
                                                22, 22, 22}));
}

TEST(ObjectClock, DropsFallTwentyUnitsPerTenthOfASecond) {
    struct Case {
        int bank;
        std::uint64_t image;
        double z;
        std::vector<double> elapsed;
        double expected;
    };
    const Case cases[] = {
        {1, 14, 10, {0.1}, 246},
        {1, 14, 100, {0.05, 0.05}, 80},
        {1, 14, 100, {0.05}, 100},
        {1, 13, 100, {0.5}, 100}, // not a drop
        {4, 15, 50, {0.3}, 246},
        {1, 14, 10, {6.45}, 10}, // a stall of 6.4 s or more moves 64
                                 // ticks: a whole number of loops
        {1, 14, 10, {6.5}, 246},
        {9, 14, 10, {1.0}, 10}, // bank 9 has no drops
    };
    for (const Case& c : cases) {
        ObjectSet set;
        set.bank = c.bank;
        set.instances.resize(1);
        set.instances[0].image = c.image;
        set.instances[0].z = c.z;
        ObjectClocks clocks;
        // Each full 0.1 s takes 20 off the height, and below zero it wraps by 256: 10 - 20 = -10
        // becomes 246. A lone 0.05 s moves nothing, but two add up to one step. 64 steps are 1280
        // units, exactly five loops, so 6.45 s ends where it began, and 6.5 s ends one step
        // further.
        for (const double e : c.elapsed) {
            advance_object_drops(set, clocks, e);
        }
        EXPECT_NEAR(set.instances[0].z, c.expected, 1e-9) << c.bank << "/" << c.image;
    }
}

TEST(ObjectSummary, CountsImagesInstancesAndSkippedRecords) {
    ObjectSet set;
    // The counts come from the sizes of the two lists and from skipped, so a set filled by hand is
    // enough and no bank has to be loaded.
    set.sprites.resize(22);
    set.instances.resize(3);
    set.skipped = 5;
    EXPECT_EQ(object_summary_line(set),
              "OBJET sprites: 22 images, 3 instances, 5 unsupported records.\n");
}

} // namespace
} // namespace korvalen
