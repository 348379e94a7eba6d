// Golden pictures of level 22's call and of the shuttle, from the generated installation: each
// cinematic stepped at the retrace rate with a fixed script of answers, the picture hashed at
// every change of state, page, displayed question or fade. The states passed through are
// checked first, so a script that stops reaching a state fails by name rather than as a missing
// hash. After an intended change run with KORVALEN_UPDATE_GOLDEN=1: the new tables are printed,
// and the pictures written as PNG under golden-actual/level22/ in the build folder, to look at
// before pasting the tables here.

#include "cinematics/cinematic_screen.hpp"
#include "cinematics/communication.hpp"
#include "cinematics/shuttle.hpp"
#include "render/png_writer.hpp"
#include "support/fnv1a.hpp"
#include "support/golden_frame.hpp"
#include "support/installation.hpp"
#include "text/localization.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::shared_installation;

constexpr double retrace = 1.0 / 70.0;

// Where a cinematic stands: its state, what it shows within it (the page, or the boarding's
// displayed question) and its fade (the boarding's 0 in, 1 steady, 2 out; 1 while the landing
// fades; else 0).
struct Phase {
    int state;
    int shown;
    int fade;
    bool operator==(const Phase&) const = default;
};

// A change: the phase, the step it began on and the hash of its middle picture.
struct Change {
    Phase phase;
    int step;
    std::uint64_t hash;
};

// What a run needs from a cinematic: a fresh start, one step given the steps since the current
// phase began (the script answers on those), where it stands, whether it is over, its picture.
template <typename State>
struct Cinematic {
    std::function<State()> start;
    std::function<void(State&, int since)> step;
    std::function<Phase(const State&)> phase;
    std::function<bool(const State&)> finished;
    std::function<std::vector<std::uint32_t>(const State&)> picture;
};

struct Recorded {
    std::vector<Change> changes;
    std::vector<std::vector<std::uint32_t>> pictures;

    // The states passed through, repeats of one state in a row counted once.
    std::vector<int> states() const {
        std::vector<int> seen;
        for (const Change& change : changes) {
            if (seen.empty() || seen.back() != change.phase.state) {
                seen.push_back(change.phase.state);
            }
        }
        return seen;
    }
};

// Steps until the cinematic ends, noting the step of every change (the start counts as one),
// then replays it to hash each phase halfway through: most begin black or fading in, so their
// first picture alone would show little.
template <typename State>
Recorded record(const Cinematic<State>& cinematic) {
    State state = cinematic.start();
    std::vector<int> began{0};
    std::vector<Phase> phases{cinematic.phase(state)};
    int n = 0;
    for (int since = 0; !cinematic.finished(state) && n < 400'000; ++since) {
        cinematic.step(state, since);
        ++n;
        if (cinematic.phase(state) != phases.back()) {
            began.push_back(n);
            phases.push_back(cinematic.phase(state));
            since = -1;
        }
    }
    began.push_back(n);

    Recorded recorded;
    state = cinematic.start();
    std::size_t next = 0;
    std::size_t current = 0; // the phase the replay is in
    for (int at = 0; next + 1 < began.size(); ++at) {
        while (current + 1 < began.size() && began[current + 1] <= at) {
            ++current;
        }
        if (at == began[next] + (began[next + 1] - began[next]) / 2) {
            recorded.changes.push_back(
                {phases[next], began[next], testing_support::fnv1a(cinematic.picture(state))});
            recorded.pictures.push_back(cinematic.picture(state));
            ++next;
        }
        if (next + 1 < began.size()) {
            cinematic.step(state, at - began[current]);
        }
    }
    return recorded;
}

// Compares with the table, or prints the new table and keeps the pictures.
void expect_golden(const std::string& name, const Recorded& actual,
                   std::span<const Change> golden) {
    if (testing_support::updating_golden()) {
        const fs::path folder = fs::path(KORVALEN_BINARY_DIR) / "golden-actual" / "level22";
        fs::create_directories(folder);
        std::printf("%s:\n", name.c_str());
        for (std::size_t i = 0; i < actual.changes.size(); ++i) {
            const Change& c = actual.changes[i];
            std::printf("    {{%d, %d, %d}, %d, 0x%016llxull},\n", c.phase.state, c.phase.shown,
                        c.phase.fade, c.step, static_cast<unsigned long long>(c.hash));
            write_png(folder /
                          (name + "_" + std::to_string(i) + "_state" +
                           std::to_string(c.phase.state) + "_" + std::to_string(c.phase.shown) +
                           "_" + std::to_string(c.phase.fade) + ".png"),
                      cinematic_width, cinematic_height, actual.pictures[i]);
        }
        return;
    }
    ASSERT_EQ(actual.changes.size(), golden.size()) << name;
    for (std::size_t i = 0; i < golden.size(); ++i) {
        const Phase& phase = golden[i].phase;
        SCOPED_TRACE(name + " change " + std::to_string(i) + ", state " +
                     std::to_string(phase.state) + " shown " + std::to_string(phase.shown) +
                     " fade " + std::to_string(phase.fade));
        EXPECT_EQ(actual.changes[i].phase, phase);
        EXPECT_EQ(actual.changes[i].step, golden[i].step) << "the phase began on another step";
        EXPECT_EQ(actual.changes[i].hash, golden[i].hash) << std::hex << actual.changes[i].hash;
    }
}

// The process-wide language for the localised runs, put back to none afterwards.
class LanguageTest : public ::testing::Test {
protected:
    void use_language(int language) {
        language_ = language;
        set_current_language_source(&language_);
    }
    void TearDown() override { set_current_language_source(nullptr); }

private:
    int language_ = language_english;
};

// ---- The call ----

const CommunicationResources& communication() {
    static const CommunicationResources resources =
        load_communication(shared_installation() / "DATA");
    return resources;
}

// The player first moves to "no", comes back to "yes" and confirms; each page is read for a
// little over a second, long enough for the second screen to blink in. The run stops when `last`
// begins.
Cinematic<CommState> call(int language, int last = comm_finished) {
    return {
        [=] { return communication_start(communication(), language); },
        [](CommState& s, int since) {
            CommInput input;
            if (s.state == 2) {
                input.direction = since == 30 ? -1 : since == 60 ? 1 : 0;
                input.confirm = since == 100;
            } else if (s.state == 7) {
                input.confirm = since == 100;
            }
            communication_step(s, communication(), retrace, input);
        },
        [](const CommState& s) {
            return Phase{s.state, s.page, 0};
        },
        [=](const CommState& s) { return s.state >= last; },
        [](const CommState& s) { return s.rgba; },
    };
}

const std::vector<int> every_call_state{0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 6, 7,
                                        6, 7, 6, 7, 6, 7, 6, 7, 8, 9, 10};

constexpr Change call_english_golden[] = {
    {{0, 0, 0}, 0, 0x582f94aff7fc163aull},      {{1, 0, 0}, 50, 0x3f178bec1cad2069ull},
    {{2, 0, 0}, 182, 0x62d221398adb0f39ull},    {{3, 0, 0}, 283, 0x42dbc676c96969d4ull},
    {{4, 0, 0}, 333, 0x2a23ec0642815cfcull},    {{5, 0, 0}, 383, 0xaad0f2f2c2d6d23eull},
    {{6, 0, 0}, 411, 0x52be2782d794038eull},    {{7, 0, 0}, 971, 0x19d5fa37bf22f5deull},
    {{6, 1, 0}, 1072, 0x7b14cd611ceb8ad6ull},   {{7, 1, 0}, 2767, 0xfa0bce36a7f5b602ull},
    {{6, 2, 0}, 2868, 0x28003a93a2e0f91eull},   {{7, 2, 0}, 4025, 0xd3e91e9b914c05e2ull},
    {{6, 3, 0}, 4126, 0x38cbf4279c21356eull},   {{7, 3, 0}, 5657, 0xa54e1237a5898ffaull},
    {{6, 4, 0}, 5758, 0xdde5201f8905de7eull},   {{7, 4, 0}, 7347, 0xcf337a0bd20963c2ull},
    {{6, 5, 0}, 7448, 0xb890dd0acc4a180bull},   {{7, 5, 0}, 9357, 0x11625ba3b646466bull},
    {{6, 6, 0}, 9458, 0x1a231fd06a771537ull},   {{7, 6, 0}, 10041, 0xb85117bbd0920a17ull},
    {{8, 6, 0}, 10142, 0x1be46de206cf42edull},  {{9, 6, 0}, 10170, 0xfba1735fc217d21eull},
    {{10, 6, 0}, 10220, 0xda7329709c6b3325ull},
};

constexpr Change call_spanish_golden[] = {
    {{0, 0, 0}, 0, 0x582f94aff7fc163aull},   {{1, 0, 0}, 50, 0x3f178bec1cad2069ull},
    {{2, 0, 0}, 182, 0xdeb95edec29f9bd9ull}, {{3, 0, 0}, 283, 0x516bc063aec97a72ull},
    {{4, 0, 0}, 333, 0xda7329709c6b3325ull},
};

class Level22Golden : public LanguageTest {};

TEST_F(Level22Golden, CallInEnglish) {
    const Recorded recorded = record(call(language_english));
    EXPECT_EQ(recorded.states(), every_call_state);
    expect_golden("call_english", recorded, call_english_golden);
}

// In Spanish the console's answers change; the pages show the English above for as long as the
// table has no translation of them, so the run stops at the video screen.
TEST_F(Level22Golden, CallInSpanish) {
    use_language(language_spanish);
    const Recorded recorded = record(call(language_spanish, 4));
    EXPECT_EQ(recorded.states(), (std::vector<int>{0, 1, 2, 3, 4}));
    expect_golden("call_spanish", recorded, call_spanish_golden);
}

// ---- Boarding ----

const BoardingResources& boarding() {
    static const BoardingResources resources = load_boarding(shared_installation() / "DATA");
    return resources;
}

// The player first selects the other answer, then `yes_first` / `yes_second`, and confirms once
// the picture stands still; a refusal is confirmed the same way.
Cinematic<BoardingView> boarding_run(int language, BoardingContext context, bool yes_first,
                                     bool yes_second) {
    return {
        [=] { return boarding_start(BoardingState::FirstQuestion, language); },
        [=](BoardingView& v, int since) {
            const bool yes = v.displayed == BoardingState::FirstQuestion ? yes_first : yes_second;
            BoardingInput input;
            input.direction = since == 60 ? (yes ? -1 : 1) : since == 90 ? (yes ? 1 : -1) : 0;
            input.confirm = since == 120;
            boarding_step(v, context, retrace, input);
        },
        [](const BoardingView& v) {
            return Phase{static_cast<int>(v.state), static_cast<int>(v.displayed),
                         static_cast<int>(v.fade)};
        },
        [](const BoardingView& v) { return v.finished; },
        [](const BoardingView& v) {
            std::vector<std::uint8_t> canvas(cinematic_pixel_count);
            CinematicPalette palette{};
            boarding_draw(v, boarding(), canvas, palette);
            std::vector<std::uint32_t> rgba(cinematic_pixel_count);
            convert_canvas(canvas, palette, rgba);
            return rgba;
        },
    };
}

constexpr BoardingContext with_card{{0, shuttle_launch_card, 0}, true};
constexpr BoardingContext card_while_secured{{0, 0, shuttle_launch_card}, false};
constexpr BoardingContext without_card{{0x1005, 0, 0}, true};

constexpr Change boards_golden[] = {
    {{0, 0, 0}, 0, 0x81511638dc508d4cull},   {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{1, 0, 2}, 171, 0x39fb814e25f5a5a7ull}, {{1, 1, 0}, 220, 0x911a4bc5e4649624ull},
    {{1, 1, 1}, 270, 0xc607fb1a9bb756d1ull}, {{5, 1, 1}, 391, 0x6b3ab94db8663e37ull},
};
constexpr Change refused_without_card_golden[] = {
    {{0, 0, 0}, 0, 0x81511638dc508d4cull},   {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{1, 0, 2}, 171, 0x39fb814e25f5a5a7ull}, {{1, 1, 0}, 220, 0x911a4bc5e4649624ull},
    {{1, 1, 1}, 270, 0xc607fb1a9bb756d1ull}, {{2, 2, 1}, 391, 0x6539efdfaeb6507aull},
    {{4, 2, 2}, 512, 0x05c74fece4edf466ull},
};
constexpr Change refused_while_secured_golden[] = {
    {{0, 0, 0}, 0, 0x81511638dc508d4cull},   {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{1, 0, 2}, 171, 0x39fb814e25f5a5a7ull}, {{1, 1, 0}, 220, 0x911a4bc5e4649624ull},
    {{1, 1, 1}, 270, 0xc607fb1a9bb756d1ull}, {{3, 3, 1}, 391, 0x6b7b42d5309e3a72ull},
    {{4, 3, 2}, 512, 0x0b6411a0da4d922aull},
};
constexpr Change left_at_first_golden[] = {
    {{0, 0, 0}, 0, 0x81511638dc508d4cull},
    {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{4, 0, 2}, 171, 0xe2042cb815f961a2ull},
};
constexpr Change left_at_second_golden[] = {
    {{0, 0, 0}, 0, 0x81511638dc508d4cull},   {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{1, 0, 2}, 171, 0x39fb814e25f5a5a7ull}, {{1, 1, 0}, 220, 0x911a4bc5e4649624ull},
    {{1, 1, 1}, 270, 0xc607fb1a9bb756d1ull}, {{4, 1, 2}, 391, 0xa60af26c991b91e2ull},
};
constexpr Change boards_spanish_golden[] = {
    {{0, 0, 0}, 0, 0xddcae6daad3f8838ull},   {{0, 0, 1}, 50, 0x283efeb9ecdbeb3cull},
    {{1, 0, 2}, 171, 0x39fb814e25f5a5a7ull}, {{1, 1, 0}, 220, 0x87dd539dbb02b59cull},
    {{1, 1, 1}, 270, 0xc607fb1a9bb756d1ull}, {{5, 1, 1}, 391, 0xa81f1178bd578fafull},
};

TEST_F(Level22Golden, BoardingAnswers) {
    struct Case {
        const char* name;
        int language;
        BoardingContext context;
        bool yes_first;
        bool yes_second;
        std::vector<int> states;
        std::span<const Change> golden;
    };
    const Case cases[] = {
        {"boards", language_english, with_card, true, true, {0, 1, 5}, boards_golden},
        {"refused_without_card",
         language_english,
         without_card,
         true,
         true,
         {0, 1, 2, 4},
         refused_without_card_golden},
        {"refused_while_secured",
         language_english,
         card_while_secured,
         true,
         true,
         {0, 1, 3, 4},
         refused_while_secured_golden},
        {"left_at_first", language_english, with_card, false, true, {0, 4}, left_at_first_golden},
        {"left_at_second",
         language_english,
         with_card,
         true,
         false,
         {0, 1, 4},
         left_at_second_golden},
        {"boards_spanish",
         language_spanish,
         with_card,
         true,
         true,
         {0, 1, 5},
         boards_spanish_golden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_language(c.language);
        const Recorded recorded =
            record(boarding_run(c.language, c.context, c.yes_first, c.yes_second));
        EXPECT_EQ(recorded.states(), c.states);
        expect_golden(std::string("boarding_") + c.name, recorded, c.golden);
    }
}

// ---- Flight ----

const ShuttleResources& flight() {
    static const ShuttleResources resources = load_shuttle(shared_installation() / "DATA");
    return resources;
}

constexpr Change flight_golden[] = {
    {{0, 0, 0}, 0, 0x7bf6d094fd2dbc88ull},    {{0, 1, 0}, 180, 0x8db90d783859c296ull},
    {{1, 1, 0}, 376, 0xe842faa61a98e41full},  {{2, 1, 0}, 809, 0xd2a8dab914629ba9ull},
    {{3, 1, 0}, 1298, 0x756d35fea7dc0933ull}, {{4, 1, 0}, 1740, 0xafa2ebb330f090dcull},
    {{5, 2, 0}, 2076, 0xfeb1288b60ee2153ull}, {{5, 3, 0}, 3654, 0x8f782997293a60cbull},
    {{6, 3, 0}, 4295, 0x8527200ad6585674ull}, {{7, 3, 0}, 4896, 0xff94a785734fe785ull},
    {{8, 3, 0}, 5477, 0xa677673335cf4886ull}, {{9, 3, 0}, 6059, 0x696c29688a0070ecull},
    {{9, 3, 1}, 6255, 0xd6825bda280bd968ull}, {{10, 3, 1}, 6305, 0xda7329709c6b3325ull},
};

TEST_F(Level22Golden, FlightScenesAndLogPages) {
    const Cinematic<ShuttleState> flying{
        [] { return shuttle_flight_start(flight(), language_english); },
        [](ShuttleState& s, int) {
            shuttle_flight_step(s, flight(), retrace, false, false);
            s.sounds.clear();
        },
        [](const ShuttleState& s) {
            return Phase{s.scene, s.page, s.fading ? 1 : 0};
        },
        [](const ShuttleState& s) { return s.scene == shuttle_finished; },
        [](const ShuttleState& s) { return s.rgba; },
    };
    const Recorded recorded = record(flying);
    EXPECT_EQ(recorded.states(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    expect_golden("flight", recorded, flight_golden);
}

} // namespace
} // namespace korvalen
