/*
 * Covers the basic services that the rest of the platform layer rests on: subsystem start and
 * stop, the error text, environment variables, program entry, folders, logging and the clocks.
 * Most of these are process-wide state, so each test puts back what it changed, through ScopedEnv,
 * SubsystemGuard or an explicit call at its end. The subsystem tests call init and quit themselves
 * instead of using a fixture, since starting and stopping is what they check.
 */
#include "platform/core.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/time.hpp"
#include "platform/window.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::platform {
namespace {

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive this object, as a string literal does.
    // The old value is copied into a string, because changing the variable may invalidate what
    // std::getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // A null value removes the variable, while an empty string sets it to empty. The tests
        // below need both cases.
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty old_ means that the variable did not exist before, so it is removed again
        // rather than set to an empty string.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Subsystems, StartReportAndStopIndependently) {
    ASSERT_TRUE(init(Subsystem::Video)) << get_error();
    // was_init answers with the part of the asked set that is running: asked about both, it names
    // only Video here.
    EXPECT_EQ(was_init(Subsystem::Video | Subsystem::Audio), Subsystem::Video);
    ASSERT_TRUE(init_subsystem(Subsystem::Audio)) << get_error();
    EXPECT_EQ(was_init(Subsystem::Video | Subsystem::Audio), Subsystem::Video | Subsystem::Audio);
    quit_subsystem(Subsystem::Audio);
    EXPECT_EQ(was_init(Subsystem::Audio), Subsystem::None);
    EXPECT_EQ(was_init(Subsystem::Video), Subsystem::Video);
    quit();
    // Events is included although this test never started it by name: quit must leave none of the
    // three running.
    EXPECT_EQ(was_init(Subsystem::Video | Subsystem::Audio | Subsystem::Events), Subsystem::None);
}

TEST(Subsystems, GuardStopsWhatItStarted) {
    {
        // The guard lives in its own block so that its destructor has run before the check below.
        const SubsystemGuard guard(Subsystem::Events);
        ASSERT_TRUE(guard.ok()) << get_error();
        EXPECT_EQ(was_init(Subsystem::Events), Subsystem::Events);
    }
    EXPECT_EQ(was_init(Subsystem::Events), Subsystem::None);
}

TEST(Errors, FailedCreationLeavesItsReasonForTheCaller) {
    // Video is not running: creation fails, and the text is there to log.
    clear_error();
    const Window window = Window::create("x", 10, 10, WindowFlags::None);
    EXPECT_FALSE(window);
    EXPECT_EQ(get_error(), "Video subsystem has not been initialized");
    // The failed creation must not have started video on its own.
    EXPECT_EQ(was_init(Subsystem::Video), Subsystem::None);
}

TEST(Errors, SetErrorKeepsTextVerbatimAndRequireThrowsIt) {
    // The text holds percent signs, which would be altered if it were ever used as a format.
    // set_error returns false, so a failing function can return its result directly.
    EXPECT_FALSE(set_error("100% broken: %s"));
    EXPECT_EQ(get_error(), "100% broken: %s");
    try {
        require(false);
        // Reached only if require returns, which it must not do for false.
        FAIL() << "require(false) returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "100% broken: %s");
    }
    EXPECT_NO_THROW(require(true));
    // An empty Window tests as false, so require takes the result of a creation call directly.
    EXPECT_THROW(require(Window()), std::runtime_error);
}

TEST(Environment, DistinguishesUnsetFromEmpty) {
    {
        const ScopedEnv unset("KORVALEN_PLATFORM_TEST_VAR", nullptr);
        // Unqualified, this is the platform's getenv, which returns an optional. ScopedEnv reads
        // through std::getenv, which returns a pointer.
        EXPECT_EQ(getenv("KORVALEN_PLATFORM_TEST_VAR"), std::nullopt);
    }
    {
        const ScopedEnv empty("KORVALEN_PLATFORM_TEST_VAR", "");
        EXPECT_EQ(getenv("KORVALEN_PLATFORM_TEST_VAR"), std::optional<std::string>(""));
    }
    {
        const ScopedEnv set("KORVALEN_PLATFORM_TEST_VAR", "p1");
        EXPECT_EQ(getenv("KORVALEN_PLATFORM_TEST_VAR"), std::optional<std::string>("p1"));
    }
}

// The entry function has no object to write to, so it leaves what it saw in these two variables
// for the test.
int recorded_argc = 0;
std::vector<std::string> recorded_argv;

int record_arguments(int argc, char** argv) {
    recorded_argc = argc;
    recorded_argv.assign(argv, argv + argc);
    return 7;
}

TEST(Entry, HandsArgumentsToAppMainAndReturnsItsCode) {
    std::string program = "korvalen";
    std::string lab = "/data/GAME.LAB";
    // Laid out as for a C main: modifiable strings and a closing null that the count of 2 leaves
    // out.
    char* argv[] = {program.data(), lab.data(), nullptr};
    EXPECT_EQ(run_app(2, argv, record_arguments), 7);
    EXPECT_EQ(recorded_argc, 2);
    EXPECT_EQ(recorded_argv, (std::vector<std::string>{"korvalen", "/data/GAME.LAB"}));
}

TEST(Paths, PreferenceFolderIsCreatedUnderHome) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("korvalen-pref-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    {
        const ScopedEnv home_env("HOME", home.c_str());
        // By the XDG convention this variable takes the place of .local/share under HOME, so a
        // value from the user's session would lead the test away from its temporary folder.
        const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        const std::string path = pref_path("Korvalen RE", "Korvalen RE");
        EXPECT_EQ(path, (home / ".local/share/Korvalen RE/Korvalen RE/").string());
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    std::filesystem::remove_all(home);
}

TEST(Paths, BasePathIsTheFolderOfTheRunningProgram) {
    const std::string base = base_path();
    ASSERT_FALSE(base.empty()) << get_error();
    EXPECT_EQ(base.back(), '/');
    // On Linux /proc/self/exe links to the running program. Appending an empty part adds the
    // trailing slash that base_path also returns.
    EXPECT_EQ(std::filesystem::path(base),
              std::filesystem::canonical("/proc/self/exe").parent_path() / "");
}

TEST(Log, ReplacedOutputReceivesEachMessageWithItsPriority) {
    std::vector<std::pair<LogPriority, std::string>> received;
    set_log_output([&received](LogPriority priority, std::string_view message) {
        // Copied into a string because the view may not outlive the call.
        received.emplace_back(priority, std::string(message));
    });
    log("Original data search base: %s", "/games/korvalen/");
    log_warn("VIDEO: could not apply the VSync preference: %s", "refused");
    // Passed as a string and not as a format, so the percent sign must come through unchanged.
    log_error(std::string("100% literal"));
    // Long enough to show a message being cut off by a fixed buffer.
    log(std::string(5000, 'x'));
    // Puts the default output back. This must happen before received goes out of scope, since the
    // function refers to it, and it is why the next message is not counted among the four.
    set_log_output({});
    log("after restore");

    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0],
              std::make_pair(LogPriority::Info, std::string("Original data search base: "
                                                            "/games/korvalen/")));
    EXPECT_EQ(received[1],
              std::make_pair(LogPriority::Warn, std::string("VIDEO: could not apply the VSync "
                                                            "preference: refused")));
    EXPECT_EQ(received[2], std::make_pair(LogPriority::Error, std::string("100% literal")));
    EXPECT_EQ(received[3].second.size(), 5000u);
}

TEST(Time, ClockIsMonotonicAndDelayWaits) {
    const std::uint64_t start_ns = ticks_ns();
    const std::uint64_t start_ms = ticks_ms();
    delay(20);
    const std::uint64_t end_ns = ticks_ns();
    // The delay is given in milliseconds: 20 of them are 20,000,000 ns.
    EXPECT_GE(end_ns - start_ns, 20'000'000u);
    EXPECT_GE(ticks_ms() - start_ms, 19u);
    // Both clocks must count from the same start, so the millisecond value may be ahead by one at
    // most.
    EXPECT_LE(ticks_ms(), ticks_ns() / 1'000'000 + 1);
}

} // namespace
} // namespace korvalen::platform
