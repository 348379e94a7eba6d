#pragma once

#include "synth/installation.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen::synth::testing {

inline constexpr std::uint64_t fixture_seed = 3;

// One installation per test process: writing it takes a few seconds, and every test only
// reads it.
inline const std::filesystem::path& installation_dir() {
    static const std::filesystem::path dir = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("korvalen-synth-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        write_installation(path, fixture_seed);
        return path;
    }();
    return dir;
}

inline std::filesystem::path data_dir() {
    return installation_dir() / "DATA";
}

// Removes the installation when the process ends.
struct InstallationCleanup {
    ~InstallationCleanup() {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("korvalen-synth-test-" + std::to_string(::getpid())),
                                    ec);
    }
};

} // namespace korvalen::synth::testing
