/*
 * Pins down how the controls file is read, written and defaulted. read_controls starts from the
 * defaults, applies the lines it can read in full and collects the numbers of the others, counted
 * from one. load_controls and save_controls put a file and a log callback around that text form.
 * The tests compare whole ControlsConfig values, so a line that also disturbs another field is
 * noticed.
 */
#include "frontend/controls_config.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using platform::Scancode;
using testing_support::TempDir;

TEST(ControlsConfig, ReadsEachLineOrSkipsItWhole) {
    struct Case {
        const char* text;
        std::function<void(ControlsConfig&)> expect; // changes from the defaults
        std::vector<int> skipped;
    };
    const auto keys = [](GameAction action, std::vector<Scancode> bound) {
        // Captures by value, because the returned function is called after this one's parameters
        // are gone; captured references would dangle.
        return [=](ControlsConfig& c) { c.keys[static_cast<std::size_t>(action)] = bound; };
    };
    const auto none = [](ControlsConfig&) {};
    const std::vector<Case> cases = {
        {"", none, {}},
        {"# comment\n\n   \n", none, {}},
        {"forward=Up\r\n", keys(GameAction::Forward, {Scancode::Up}), {}},
        {"run = LeftAlt , RightAlt\n",
         keys(GameAction::Run, {Scancode::LeftAlt, Scancode::RightAlt}),
         {}},
        {"crouch=C,C\n", keys(GameAction::Crouch, {Scancode::C}), {}},
        {"strafe_left=#100\n", keys(GameAction::StrafeLeft, {static_cast<Scancode>(100)}), {}},
        {"back=Digit7,Digit0,Kp8\n",
         keys(GameAction::Back, {Scancode::Digit7, Scancode::Digit0, Scancode::Kp8}),
         {}},
        {"forward=W,S,A,D,E\n", none, {1}},        // five keys
        {"forward=w\n", none, {1}},                // names are exact
        {"forward=\nforward=Up,\n", none, {1, 2}}, // empty names
        {"forward=#512\nforward=#0\n", none, {1, 2}},
        {"jump=Space\n", none, {1}},
        {"no equals sign\n", none, {1}},
        {"mouse_sensitivity_x=2.5\nmouse_sensitivity_y=0.1\ncontroller_sensitivity=10\n",
         [](ControlsConfig& c) {
             c.mouse_sensitivity_x = 2.5;
             c.mouse_sensitivity_y = 0.1;
             c.controller_sensitivity = 10.0;
         },
         {}},
        {"mouse_sensitivity_x=0.09\nmouse_sensitivity_x=10.000001\nmouse_sensitivity_x=-1\n"
         "mouse_sensitivity_x=1.\nmouse_sensitivity_x=.5\nmouse_sensitivity_x=1e0\n"
         "mouse_sensitivity_x=nan\nmouse_sensitivity_x=1.0000001\n",
         none,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"invert_y=1\ninvert_y=2\n", [](ControlsConfig& c) { c.invert_y = true; }, {2}},
        {"controller_dead_zone=0\ncontroller_dead_zone=0.95\nfullscreen=0\nfullscreen=yes\n",
         [](ControlsConfig& c) {
             // The 0 of the first line outlasts the refused 0.95 after it, and fullscreen=0
             // likewise outlasts the refused "yes".
             c.controller_dead_zone = 0.0;
             c.fullscreen = false;
         },
         {2, 4}},
        {"controller_dead_zone=0.35\ncontroller_dead_zone=-0.1\n",
         [](ControlsConfig& c) { c.controller_dead_zone = 0.35; },
         {2}},
        {"forward=Up\nforward=Bogus\nforward=Down",
         keys(GameAction::Forward, {Scancode::Down}),
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The expected value begins as the defaults, and the case's function then makes its
        // changes, so a case whose lines are all skipped expects the plain defaults.
        ControlsConfig expected;
        c.expect(expected);
        const ControlsReading reading = read_controls(c.text);
        EXPECT_EQ(reading.config, expected);
        EXPECT_EQ(reading.skipped_lines, c.skipped);
    }
}

TEST(ControlsConfig, DefaultsAreTodaysKeys) {
    const ControlsConfig defaults;
    EXPECT_EQ(defaults.keys_of(GameAction::Forward), std::vector{Scancode::W});
    EXPECT_EQ(defaults.keys_of(GameAction::StrafeRight), std::vector{Scancode::D});
    EXPECT_EQ(defaults.keys_of(GameAction::TurnLeft), std::vector{Scancode::Left});
    // The outer parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(defaults.keys_of(GameAction::Run),
              (std::vector{Scancode::LeftShift, Scancode::RightShift}));
    EXPECT_EQ(defaults.keys_of(GameAction::Crouch), std::vector{Scancode::LeftCtrl});
    EXPECT_EQ(defaults.mouse_sensitivity_x, 1.0);
    EXPECT_FALSE(defaults.invert_y);
}

TEST(ControlsConfig, KeyNamesRoundTrip) {
    // Runs over 1 to 511, in step with the reader's refusal of #0 and #512. A code whose name did
    // not read back would lose its binding on the next load.
    for (int code = 1; code < 512; ++code) {
        const auto scancode = static_cast<Scancode>(code);
        EXPECT_EQ(key_from_name(key_name(scancode)), scancode) << code << " " << key_name(scancode);
    }
    EXPECT_EQ(key_name(Scancode::Digit9), "Digit9");
    EXPECT_EQ(key_from_name("Kp_Enter"), Scancode::Unknown);
}

TEST(ControlsConfig, SavedFileReadsBackAndFailuresWarnOnce) {
    TempDir dir;
    // The controls file takes the folder of the settings file but a name of its own.
    const fs::path file = controls_path(dir.path() / "settings.ini");
    EXPECT_EQ(file, dir.path() / "controls.cfg");

    std::vector<std::string> lines;
    const ControlsLog log = [&](std::string_view line) { lines.emplace_back(line); };
    EXPECT_EQ(load_controls(file, log), ControlsConfig{}); // missing: defaults, no warning
    EXPECT_TRUE(lines.empty());

    ControlsConfig changed;
    changed.keys[static_cast<std::size_t>(GameAction::Forward)] = {Scancode::Up, Scancode::Kp8};
    changed.mouse_sensitivity_x = 0.35;
    changed.invert_y = true;
    changed.controller_sensitivity = 2.0;
    changed.controller_dead_zone = 0.125;
    changed.fullscreen = false;
    ASSERT_TRUE(save_controls(changed, file, log));
    EXPECT_EQ(load_controls(file, log), changed);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(read_controls(format_controls(changed)).skipped_lines.empty());
    // A single entry in the folder shows that saving leaves no temporary file beside the finished
    // one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Appends two bad lines to a good file. The good lines still have to load, and both failures
    // together give one warning that holds their count and the first line's number.
    std::ofstream(file, std::ios::binary | std::ios::app) << "bad\nforward=Nope\n";
    EXPECT_EQ(load_controls(file, log), changed);
    ASSERT_EQ(lines.size(), 1u);
    const std::string saved = format_controls(changed);
    const int first_bad = static_cast<int>(std::count(saved.begin(), saved.end(), '\n')) + 1;
    EXPECT_EQ(lines[0], "controls.cfg: skipped 2 unreadable line(s), first line " +
                            std::to_string(first_bad));

    lines.clear();
    EXPECT_FALSE(save_controls(changed, dir.path() / "missing" / "controls.cfg", log));
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(lines[0].rfind("Could not save controls: ", 0), 0u);
    EXPECT_FALSE(save_controls(changed, {}, log));
}

} // namespace
} // namespace korvalen
