/*
 * Checks how program arguments become a CommandLine, by calling parse_command_line directly and by
 * starting the built program. One argument at most is accepted: the exact words --help and
 * --version are requests, and other single arguments are taken as the path of the level file. The
 * process tests add what the parser alone cannot show, namely the exit code and the stream on
 * which a text appears.
 */
#include "app/command_line.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

TEST(CommandLine, NoArgumentLeavesPathEmpty) {
    // The cast only meets the char* type of argv. Writing to a literal is undefined, so the parser
    // has to leave its arguments unchanged.
    std::array<char*, 1> argv{const_cast<char*>("korvalen")};
    const CommandLine line = parse_command_line(1, argv.data());
    EXPECT_TRUE(line.ok);
    EXPECT_TRUE(line.lab_path.empty());
}

TEST(CommandLine, OneArgumentIsTheLevelFile) {
    std::array<char*, 2> argv{const_cast<char*>("korvalen"), const_cast<char*>("/x/GAME.LAB")};
    const CommandLine line = parse_command_line(2, argv.data());
    EXPECT_TRUE(line.ok);
    EXPECT_EQ(line.lab_path, "/x/GAME.LAB");
}

TEST(CommandLine, TwoArgumentsPrintUsageAndExitOneAsARealProcess) {
    const std::string binary = std::string(KORVALEN_BINARY_DIR) + "/korvalen";
    // The order of the redirections matters: standard error is first joined to the pipe, then
    // standard output is thrown away. The other way round both would be lost and the pipe would
    // stay empty.
    const std::string command = binary + " a b 2>&1 1>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // A line longer than 255 characters arrives in several pieces, which are simply joined.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    // pclose waits for the program to end and returns a wait status, from which the exit code
    // still has to be taken.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "Usage: " + binary + " [path/to/GAME.LAB]\n");
}

TEST(CommandLine, HelpAndVersionAreRequestsOnlyAlone) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        CommandLineRequest request;
        std::string lab_path;
    };
    // Two arguments are refused even if one or both are known options. The request then stays at
    // Play and the path stays empty.
    const std::vector<Case> cases = {
        {{"--help"}, true, CommandLineRequest::Help, ""},
        {{"--version"}, true, CommandLineRequest::Version, ""},
        // Near misses stay paths, as every other single argument does.
        {{"--HELP"}, true, CommandLineRequest::Play, "--HELP"},
        {{"-h"}, true, CommandLineRequest::Play, "-h"},
        {{"--version=1"}, true, CommandLineRequest::Play, "--version=1"},
        {{"--help", "--version"}, false, CommandLineRequest::Play, ""},
        {{"--version", "GAME.LAB"}, false, CommandLineRequest::Play, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<char*> argv{const_cast<char*>("korvalen")};
        // Taken by reference, because argv keeps pointers into these strings. A copy made by the
        // loop would be gone before the parser runs.
        for (const std::string& arg : c.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        ::testing::internal::CaptureStderr();
        // Whatever the parser writes to standard error is captured and dropped here; the test
        // judges the returned fields.
        const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(line.ok, c.ok);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.lab_path, c.lab_path);
    }
}

// The real program answers without a display, an installation or a preference folder.
TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndExitZero) {
    using namespace testing_support;
    TempDir home;
    const std::map<std::string, std::string> env = {
        {"HOME", home.path().string()}, {"SDL_VIDEODRIVER", "none"}, {"SDL_AUDIODRIVER", "none"}};
    const std::string program = korvalen_executable();
    struct Case {
        std::string arg;
        std::string out;
    };
    // The help names the program by the path it was started with, so the expected text is built
    // from that same path.
    const std::vector<Case> cases = {
        {"--help", help_text(program.c_str())},
        {"--version", "Korvalen RE " KORVALEN_TEST_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const ProcessResult result = run_process(program, {c.arg}, env);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    // A default-made iterator marks the end, so equality means that the folder has no entries.
    EXPECT_EQ(std::filesystem::directory_iterator(home.path()),
              std::filesystem::directory_iterator())
        << "nothing may be written to the preference folder";
}

} // namespace
} // namespace korvalen
