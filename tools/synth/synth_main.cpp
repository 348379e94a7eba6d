// korvalen-synth OUTDIR [--seed N]: writes a synthetic installation for tests and the demo.
#include "synth/installation.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

// Returns 0 on success, 1 when writing throws and 2 for a bad command line. The seed may come
// before or after the folder, and a later one replaces an earlier one.
int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::string out_dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (out_dir.empty() && arg.rfind("--", 0) != 0) {
            out_dir = arg;
        } else {
            // Clearing the folder sends a second folder, an unknown option or a --seed with no
            // value to the usage message, even when a usable folder came first.
            out_dir.clear();
            break;
        }
    }
    if (out_dir.empty()) {
        std::cerr << "Usage: " << argv[0] << " OUTDIR [--seed N]\n";
        return 2;
    }
    try {
        korvalen::synth::write_installation(out_dir, seed);
    } catch (const std::exception& e) {
        std::cerr << "korvalen-synth: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Wrote a synthetic installation (seed " << seed << ") to " << out_dir << "\n";
    return 0;
}
