// Golden pictures of the way in, from the generated installation: the presentation and the
// introduction stepped at their own rates with no key, the picture hashed at every scene change;
// the credits' soundtrack and timeline sampled at their beats. After an intended change run with
// KORVALEN_UPDATE_GOLDEN=1: the new tables are printed, and the pictures written as PNG under
// golden-actual/opening/ in the build folder, to look at before pasting the tables here.

#include "cinematics/credits_timeline.hpp"
#include "cinematics/introduction.hpp"
#include "cinematics/presentation.hpp"
#include "render/png_writer.hpp"
#include "support/fnv1a.hpp"
#include "support/golden_frame.hpp"
#include "support/installation.hpp"
#include "text/localization.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::fnv1a;
using testing_support::shared_installation;

// A scene: its number, the step that drew it first and the hash of its middle picture.
struct SceneFrame {
    int scene;
    int step;
    std::uint64_t hash;
    bool operator==(const SceneFrame&) const = default;
};

// Compares with the table, or prints the new table and keeps the pictures.
void expect_golden(const char* name, const std::vector<SceneFrame>& actual,
                   std::span<const SceneFrame> golden,
                   const std::vector<std::vector<std::uint32_t>>& pictures) {
    if (testing_support::updating_golden()) {
        const fs::path folder = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / "opening";
        fs::create_directories(folder);
        std::printf("%s:\n", name);
        for (std::size_t i = 0; i < actual.size(); ++i) {
            std::printf("    {%d, %d, 0x%016llxull},\n", actual[i].scene, actual[i].step,
                        static_cast<unsigned long long>(actual[i].hash));
            write_png(folder / (std::string(name) + "_" + std::to_string(i) + "_scene" +
                                std::to_string(actual[i].scene) + ".png"),
                      320, 200, pictures[i]);
        }
        return;
    }
    ASSERT_EQ(actual.size(), golden.size()) << name;
    for (std::size_t i = 0; i < golden.size(); ++i) {
        SCOPED_TRACE(std::string(name) + " change " + std::to_string(i) + ", scene " +
                     std::to_string(golden[i].scene));
        EXPECT_EQ(actual[i].scene, golden[i].scene);
        EXPECT_EQ(actual[i].step, golden[i].step) << "the scene began on another step";
        EXPECT_EQ(actual[i].hash, golden[i].hash) << std::hex << actual[i].hash;
    }
}

// Steps until the sequence ends, keeping the picture of every scene change (the first picture
// counts as one), then replays it to hash each scene a third of the way through: a card fades in
// from black, so its first picture alone would show nothing, and the title's halfway point is the
// black start of its second pass.
template <typename Start, typename Step>
void record(Start start, int finished, Step step, std::vector<SceneFrame>& frames,
            std::vector<std::vector<std::uint32_t>>& pictures) {
    auto state = start();
    std::vector<int> began{0};
    std::vector<int> scenes{state.scene};
    int n = 1;
    for (; state.scene != finished && n < 400'000; ++n) {
        const int before = state.scene;
        step(state);
        if (state.scene != before) {
            began.push_back(n);
            scenes.push_back(state.scene);
        }
    }
    began.push_back(n);
    state = start();
    std::size_t next = 0;
    for (int at = 0; next + 1 < began.size(); ++at) {
        if (at == began[next] + (began[next + 1] - began[next]) / 3) {
            frames.push_back({scenes[next], began[next], fnv1a(state.rgba)});
            pictures.push_back(state.rgba);
            ++next;
        }
        if (next + 1 < began.size()) {
            step(state);
        }
    }
}

constexpr SceneFrame presentation_golden[] = {
    {0, 0, 0x19b1a097b37aa2d0ull},     {1, 70, 0x483c66394f496836ull},
    {2, 154, 0xfcadc0f2dc2f4a98ull},   {1, 224, 0x483c66394f496836ull},
    {2, 308, 0xfcadc0f2dc2f4a98ull},   {3, 378, 0x4e29b411d5b36639ull},
    {4, 448, 0x6598b28884bba990ull},   {5, 850, 0x5be2bc4ee84ba952ull},
    {6, 1038, 0x3bb40ce4e4c2656eull},  {7, 1440, 0x5f18dbd345559509ull},
    {8, 1842, 0x856e06a7456fb8f3ull},  {9, 2244, 0xf98401b2816e9f89ull},
    {10, 2646, 0xda7329709c6b3325ull},
};

constexpr SceneFrame introduction_golden[] = {
    {0, 0, 0x3ccd5f085060735full},     {1, 103, 0xf12a367e8162e982ull},
    {2, 224, 0xbecc1e33a53c8df3ull},   {3, 928, 0x2262b8f7b05d1605ull},
    {4, 978, 0x0ef067b6cfbfec85ull},   {5, 1099, 0x9c548bfd42ff2bd3ull},
    {6, 2205, 0x8623836cbd59daa3ull},  {7, 2310, 0x2d081de4dabede2cull},
    {8, 2366, 0xc9d0c8fa19266e79ull},  {9, 2606, 0x908c473d08fb1035ull},
    {10, 2726, 0x9a2b693b239043c9ull}, {11, 2798, 0x4f87d04fbdfaaaa0ull},
    {12, 2978, 0x9decba632aaa013aull}, {13, 3004, 0xda7329709c6b3325ull},
    {14, 3005, 0xda7329709c6b3325ull},
};

TEST(OpeningGolden, PresentationScenes) {
    const PresentationResources resources = load_presentation(shared_installation() / "DATA");
    std::vector<SceneFrame> frames;
    std::vector<std::vector<std::uint32_t>> pictures;
    record([&] { return presentation_start(resources, 1); }, presentation_finished,
           [&](PresentationState& s) { presentation_step(s, resources, 1.0 / 70.0, false); },
           frames, pictures);
    expect_golden("presentation", frames, presentation_golden, pictures);
}

constexpr SceneFrame presentation_spanish_golden[] = {
    {0, 0, 0x19b1a097b37aa2d0ull},     {1, 70, 0x483c66394f496836ull},
    {2, 154, 0xfcadc0f2dc2f4a98ull},   {1, 224, 0x483c66394f496836ull},
    {2, 308, 0xfcadc0f2dc2f4a98ull},   {3, 378, 0x4e29b411d5b36639ull},
    {4, 448, 0xe4ad65653939bb90ull},   {5, 850, 0x5be2bc4ee84ba952ull},
    {6, 1038, 0x5f7fe5acc1e002d3ull},  {7, 1440, 0x9e29e4497a850418ull},
    {8, 1842, 0x8303564463f9ed6dull},  {9, 2244, 0x2c576bfdcb570e9aull},
    {10, 2646, 0xda7329709c6b3325ull},
};

// The process-wide language set for one test and put back to none afterwards.
class SpanishOpening : public ::testing::Test {
protected:
    void SetUp() override { set_current_language_source(&language_); }
    void TearDown() override { set_current_language_source(nullptr); }

private:
    int language_ = language_spanish;
};

// The cards get their captions repainted, so exactly the card scenes differ from English.
TEST_F(SpanishOpening, PresentationRepaintsTheCardCaptions) {
    const PresentationResources resources = load_presentation(shared_installation() / "DATA");
    std::vector<SceneFrame> frames;
    std::vector<std::vector<std::uint32_t>> pictures;
    record([&] { return presentation_start(resources, language_spanish); }, presentation_finished,
           [&](PresentationState& s) { presentation_step(s, resources, 1.0 / 70.0, false); },
           frames, pictures);
    expect_golden("presentation_spanish", frames, presentation_spanish_golden, pictures);
    if (testing_support::updating_golden()) {
        return;
    }
    ASSERT_EQ(frames.size(), std::size(presentation_golden));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int scene = frames[i].scene;
        const bool card = scene == 4 || (scene >= 6 && scene <= 9);
        EXPECT_EQ(frames[i].hash != presentation_golden[i].hash, card) << "scene " << scene;
    }
}

TEST(OpeningGolden, IntroductionScenes) {
    const IntroResources resources = load_intro(shared_installation() / "DATA");
    std::vector<SceneFrame> frames;
    std::vector<std::vector<std::uint32_t>> pictures;
    record([&] { return intro_start(resources, false, 1); }, intro_finished,
           [&](IntroState& s) {
               intro_step(s, resources, intro_step_seconds(s.scene), false, false);
               take_sounds(s);
           },
           frames, pictures);
    expect_golden("introduction", frames, introduction_golden, pictures);
}

// The credits draw through the renderer; what they are made of is checked here instead: the
// soundtrack's samples and the picture's brightness and glitch at each beat.
constexpr std::uint64_t credits_soundtrack_golden = 0x62632d2b0e0aae51ull;
constexpr std::uint64_t credits_timeline_golden = 0x782bb46c0f169221ull;

TEST(OpeningGolden, CreditsSoundtrackAndTimeline) {
    const std::vector<float> samples = credits_soundtrack();
    std::vector<std::uint8_t> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    const std::uint64_t soundtrack = fnv1a(bytes);

    // Rounded to a thousandth so the table does not hang on the last bit of a sine.
    std::string beats;
    for (double t = 0.0; t < credits_duration; t += 0.05) {
        const TitleGlitch glitch = title_glitch(t, 2.0);
        char line[160];
        std::snprintf(line, sizeof line, "%.2f %.3f %d%d %.3f %.3f %.3f %.3f\n", t,
                      credits_flicker(t), glitch.active, glitch.strong, glitch.brightness,
                      glitch.dx, glitch.dy, glitch.shadow);
        beats += line;
    }
    const std::uint64_t timeline = fnv1a(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(beats.data()), beats.size()));
    if (testing_support::updating_golden()) {
        std::printf("credits: soundtrack 0x%016llxull timeline 0x%016llxull\n",
                    static_cast<unsigned long long>(soundtrack),
                    static_cast<unsigned long long>(timeline));
        return;
    }
    EXPECT_EQ(soundtrack, credits_soundtrack_golden) << std::hex << soundtrack;
    EXPECT_EQ(timeline, credits_timeline_golden) << std::hex << timeline;
}

} // namespace
} // namespace korvalen
