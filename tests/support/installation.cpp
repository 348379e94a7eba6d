#include "support/installation.hpp"

#include "synth/installation.hpp"

#include <string>
#include <unistd.h>

namespace korvalen::testing_support {

namespace fs = std::filesystem;

namespace {

// The kit is linked into the test program, so a fixture written by an older build of it is
// stale: the program's own time stamp names the fixture.
std::string build_stamp() {
    std::error_code error;
    const auto written = fs::last_write_time("/proc/self/exe", error);
    return error ? std::string("0") : std::to_string(written.time_since_epoch().count());
}

void remove_stale_fixtures(const fs::path& folder, const fs::path& keep) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path() != keep && name.rfind("install-1-", 0) == 0 &&
            name.find(".tmp") == std::string::npos) {
            fs::remove_all(entry.path(), error);
        }
    }
}

} // namespace

const fs::path& shared_installation() {
    static const fs::path path = [] {
        const fs::path folder = fs::path(KORVALEN_BINARY_DIR) / "test-fixtures";
        const fs::path final_path = folder / ("install-1-" + build_stamp());
        if (!fs::exists(final_path / "GAME.LAB")) {
            // Parallel test processes may race here: each writes its own copy and the first
            // rename wins.
            const fs::path scratch =
                folder / (final_path.filename().string() + ".tmp" + std::to_string(::getpid()));
            fs::remove_all(scratch);
            fs::create_directories(scratch);
            synth::write_installation(scratch, 1);
            std::error_code error;
            fs::rename(scratch, final_path, error);
            fs::remove_all(scratch, error);
            remove_stale_fixtures(folder, final_path);
        }
        return final_path;
    }();
    return path;
}

void copy_installation(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

} // namespace korvalen::testing_support
