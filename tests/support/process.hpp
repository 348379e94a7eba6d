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

// Runs a program with the given arguments and extra environment, capturing both streams.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {});

// The real game executable of this build.
std::string korvalen_executable();

} // namespace korvalen::testing_support
