#include "app/command_line.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace korvalen {
namespace {

TEST(CommandLine, NoArgumentLeavesPathEmpty) {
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
    const std::string command = binary + " a b 2>&1 1>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "Usage: " + binary + " [path/to/GAME.LAB]\n");
}

} // namespace
} // namespace korvalen
