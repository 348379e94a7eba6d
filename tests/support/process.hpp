#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvalen::testing_support {

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program with the given arguments and extra environment, capturing both streams; in
// `working_directory` when one is given, else in ours.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {},
                          const std::string& working_directory = {});

// The real game executable of this build, and its replay tool.
std::string korvalen_executable();
std::string korvalen_replay_executable();

} // namespace korvalen::testing_support
