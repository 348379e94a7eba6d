#include "support/input_script.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

int count_lines(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The real executable on the generated installation, headless, with a private HOME; the test
// hook closes its window after `frames` frames.
ProcessResult play(const fs::path& home, int frames, std::map<std::string, std::string> env = {}) {
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / ".local" / "share").string();
    env["SDL_VIDEODRIVER"] = "dummy";
    env["SDL_AUDIODRIVER"] = "dummy";
    env.insert(input_script(home, play_frames_script(frames)));
    return run_process(korvalen_executable(), {(shared_installation() / "GAME.LAB").string()}, env);
}

TEST(GameLoop, PresentsFramesAndEndsCleanlyWhenTheWindowCloses) {
    TempDir home;
    const ProcessResult result = play(home.path(), 5, {{"KORVALEN_SHOT_TRACE", ""}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(count_lines(result.err, " present ok=1\n"), 5) << result.err;
    EXPECT_EQ(count_lines(result.err, " present ok=0\n"), 0);
    EXPECT_EQ(count_lines(result.err, " renderer name="), 1);
    EXPECT_EQ(count_lines(result.err, " render view3d=1 modal=0 "), 5);
    EXPECT_EQ(count_lines(result.err, " update dt_ms="), 5);
    EXPECT_NE(result.err.find("SHOT "), std::string::npos);
    EXPECT_EQ(result.err.find("Rendering failed"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("Loaded DALLE"), std::string::npos) << result.out;
}

// "SHOT <steady ns> <frame> <tag> ": the renderer line comes before the first frame, then each
// frame's lines carry its number, counted from 1 (the layout line when the buffers are made).
TEST(GameLoop, ShotLinesCarryTimeAndFrameNumber) {
    TempDir home;
    const ProcessResult result = play(home.path(), 3, {{"KORVALEN_SHOT_TRACE", ""}});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> seen; // "<frame> <tag>"
    unsigned long long last_ns = 0;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SHOT", 0) != 0) {
            continue;
        }
        std::istringstream fields(line);
        std::string prefix;
        unsigned long long ns = 0;
        unsigned long long frame = 0;
        std::string tag;
        std::string space;
        ASSERT_TRUE(fields >> prefix >> ns >> frame >> tag) << line;
        EXPECT_EQ(line.rfind(prefix + " " + std::to_string(ns) + " " + std::to_string(frame) + " " +
                                 tag + " ",
                             0),
                  0u)
            << line;
        EXPECT_GE(ns, last_ns) << line;
        last_ns = ns;
        seen.push_back(std::to_string(frame) + " " + tag);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0 renderer", "1 update", "1 layout", "1 render",
                                              "1 present", "2 update", "2 render", "2 present",
                                              "3 update", "3 render", "3 present"}));
}

TEST(GameLoop, TraceChannelsOfTheComposer) {
    TempDir home;
    const ProcessResult shots = play(home.path(), 3, {{"KORVALEN_SHOT_TRACE", "pixels"}});
    EXPECT_EQ(shots.exit_code, 0) << shots.err;
    EXPECT_EQ(count_lines(shots.err, " layout output="), 1) << shots.err;
    EXPECT_EQ(count_lines(shots.err, " coverage world=0 composed=0\n"), 3) << shots.err;

    const ProcessResult enemies = play(home.path(), 3, {{"KORVALEN_ENEMY_TRACE", ""}});
    EXPECT_EQ(enemies.exit_code, 0) << enemies.err;
    std::ifstream file(home.path() / ".local" / "share" / "Korvalen RE" / "Korvalen RE" /
                       "korvalen-diagnostics.log");
    const std::string log(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(count_lines(log, " ENEMY TRACE: frame="), 3) << log;
    EXPECT_NE(log.find(" ENEMY TRACE: frame=3 world="), std::string::npos) << log;
    EXPECT_EQ(count_lines(shots.err, "ENEMY TRACE"), 0);
}

TEST(GameLoop, RunsSeriallyWhenAskedForOneRenderThread) {
    TempDir home;
    const ProcessResult result = play(home.path(), 2, {{"KORVALEN_RENDER_WORKERS", "1"}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("TAMBER CPU: serial, 1 render thread"), std::string::npos)
        << result.err;
}

// The real executable on the generated installation with a scripted run from its first frame.
ProcessResult run_scripted(const fs::path& home, std::map<std::string, std::string> env) {
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / ".local" / "share").string();
    env["SDL_VIDEODRIVER"] = "dummy";
    env["SDL_AUDIODRIVER"] = "dummy";
    return run_process(korvalen_executable(), {(shared_installation() / "GAME.LAB").string()}, env);
}

// The port menu around play, through the real executable and scripted input: a key ends the
// credits on frame 1, the menu opens next (frame 2), Return on its first row starts a new game
// and Space skips its opening on frame 3.
TEST(GameLoop, TheMenuComesFirstAndEscapeInPlayPausesIt) {
    const struct {
        const char* name;
        const char* script;
        int game_frames; // presented by the game loop
    } cases[] = {
        {"EXIT, the last row, reached by wrapping up", "2 key Up\n3 key Return\n", 0},
        {"the window closed in the menu", "3 close\n", 0},
        {"NEW GAME then two frames", "2 key Return\n3 key Space\n5 close\n", 2},
        // Frames 4 and 5 are play, 6 and 7 the paused menu, 8 and 9 play again.
        {"Escape in play, then BACK TO GAME",
         "2 key Return\n3 key Space\n5 key Escape\n7 key Return\n9 close\n", 4},
        {"Escape in play, then EXIT",
         "2 key Return\n3 key Space\n5 key Escape\n6 key Up\n7 key Return\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        std::map<std::string, std::string> env = {{"KORVALEN_SHOT_TRACE", ""}};
        env.insert(input_script(home.path(), std::string(through_credits) + c.script));
        const ProcessResult result = run_scripted(home.path(), std::move(env));
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(count_lines(result.err, " present ok=1\n"), c.game_frames) << result.err;
    }
}

} // namespace
} // namespace korvalen
