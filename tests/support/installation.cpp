#include "support/installation.hpp"

#include "synth/installation.hpp"

#include <string>
#include <unistd.h>

namespace korvalen::testing_support {

namespace fs = std::filesystem;

const fs::path& shared_installation() {
    static const fs::path path = [] {
        const fs::path final_path = fs::path(KORVALEN_BINARY_DIR) / "test-fixtures" / "install-1";
        if (!fs::exists(final_path / "GAME.LAB")) {
            // Parallel test processes may race here: each writes its own copy and the first
            // rename wins.
            const fs::path scratch =
                final_path.parent_path() / ("install-1.tmp" + std::to_string(::getpid()));
            fs::remove_all(scratch);
            fs::create_directories(scratch);
            synth::write_installation(scratch, 1);
            std::error_code error;
            fs::rename(scratch, final_path, error);
            fs::remove_all(scratch, error);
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
