/*
 * Checks the replay tool in two ways. The first test has the real game write a recording, then
 * runs the replay executable on it twice and examines the dump on standard output. The second
 * calls the tool's entry function in this process, with string streams for its output, and goes
 * through the inputs it must refuse. The recording path ties the first test together: the game
 * gets it through the environment, the tool as its second argument.
 */
#include "app/replay_tool.hpp"
#include "game/replay_format.hpp"
#include "support/input_script.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A game recorded by the real executable, headless, closed after `frames` frames.
ProcessResult record(const fs::path& home, const fs::path& recording, int frames) {
    // The recording is requested through KORVALEN_RECORD alone; the command line is that of an
    // ordinary game.
    return run_process(korvalen_executable(), {(shared_installation() / "GAME.LAB").string()},
                       {{"HOME", home.string()},
                        {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                        {"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        input_script(home, play_frames_script(frames)),
                        {"KORVALEN_RECORD", recording.string()}});
}

ProcessResult replay(const std::vector<std::string>& args) {
    return run_process(korvalen_replay_executable(), args, {{"SDL_VIDEODRIVER", "dummy"}});
}

TEST(ReplayTool, ReplaysWhatTheGameRecorded) {
    TempDir dir;
    const fs::path recording = dir.path() / "game.rec";
    const ProcessResult game = record(dir.path(), recording, 12);
    ASSERT_EQ(game.exit_code, 0) << game.err;
    std::ifstream file(recording);
    std::string first_line;
    std::getline(file, first_line);
    // The version comes from the format header's constant, so raising it there needs no change
    // here.
    EXPECT_EQ(first_line, "korvalen-replay " + std::to_string(replay_format_version));

    const std::string lab = (shared_installation() / "GAME.LAB").string();
    const ProcessResult once = replay({lab, recording.string()});
    ASSERT_EQ(once.exit_code, 0) << once.err;
    // rfind with position 0 can only match at the very start, which makes this a prefix test:
    // anything printed before the camera line fails it.
    EXPECT_EQ(once.out.rfind("camera valid=1 x=", 0), 0u) << once.out;
    EXPECT_NE(once.out.find("\nclock ticks="), std::string::npos) << once.out;
    EXPECT_EQ(once.out.find("Player vitals"), std::string::npos) << "only the dump goes out";
    // A second replay of the same file must give the same text, so the dump may not depend on time
    // or on state left by the first run.
    EXPECT_EQ(replay({lab, recording.string()}).out, once.out);
}

TEST(ReplayTool, RefusesWhatItCannotReplay) {
    TempDir dir;
    const std::string lab = (shared_installation() / "GAME.LAB").string();
    const std::string missing = (dir.path() / "none.rec").string();
    const fs::path bad = dir.path() / "bad.rec";
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the tool opens it. Version 9 must stay one that the format does not support.
    std::ofstream(bad) << "korvalen-replay 9\nstart 1 2 colored_lights 1\n";
    const std::string no_lab = (dir.path() / "GAME.LAB").string();
    // The last case pairs an absent level file with the bad recording and expects the
    // installation's error first, which fixes the order of the two checks.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"no recording", {lab}, "Usage: korvalen-replay path/to/GAME.LAB path/to/recording\n"},
        {"missing recording", {lab, missing}, "Cannot open " + missing + "\n"},
        {"other version", {lab, bad.string()}, "Replay line 1: unsupported version\n"},
        {"no installation",
         {no_lab, bad.string()},
         "The original In Korvalen installation at:\n" + no_lab + "\nis invalid:\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv_text = {"korvalen-replay"};
        argv_text.insert(argv_text.end(), c.args.begin(), c.args.end());
        // The pointers are taken only once argv_text is complete. Growing the vector later could
        // move its strings and leave argv pointing at freed memory.
        std::vector<char*> argv;
        for (std::string& arg : argv_text) {
            argv.push_back(arg.data());
        }
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(run_replay_tool(static_cast<int>(argv.size()), argv.data(), out, err), 1)
            << c.name;
        // Only the start of the message is compared, so the installation error may go on with its
        // detailed reason.
        EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << c.name << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.name;
    }
}

} // namespace
} // namespace korvalen
