#pragma once

// One generated installation for every benchmark of the run that reads original files.

#include "synth/installation.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen::bench_support {

class GeneratedInstallation {
public:
    GeneratedInstallation() { synth::write_installation(root_, 1); }
    ~GeneratedInstallation() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GeneratedInstallation(const GeneratedInstallation&) = delete;
    GeneratedInstallation& operator=(const GeneratedInstallation&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data() const { return root_ / "DATA"; }

private:
    std::filesystem::path root_ =
        std::filesystem::temp_directory_path() / ("korvalen-bench-" + std::to_string(::getpid()));
};

// Written on first use, removed when the program ends.
inline const GeneratedInstallation& generated_installation() {
    static const GeneratedInstallation kit;
    return kit;
}

} // namespace korvalen::bench_support
