#pragma once

// Generated level 1, loaded once per benchmark run from an installation written for it and
// removed again as soon as it is read.

#include "actors/level1_view.hpp"
#include "synth/installation.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korvalen::bench {

inline actors_test::Level1View& level1() {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const fs::path path =
            fs::temp_directory_path() / ("korvalen-bench-install-" + std::to_string(::getpid()));
        synth::write_installation(path, 1);
        return path;
    }();
    static actors_test::Level1View view(folder);
    static const bool cleaned = [] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return true;
    }();
    (void)cleaned;
    return view;
}

} // namespace korvalen::bench
