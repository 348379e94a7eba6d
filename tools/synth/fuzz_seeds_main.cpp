// Writes the seed corpus of every fuzz target: korvalen-fuzz-seeds OUTDIR
// Each target gets OUTDIR/<target>/seed-<n> from the writers of its format.

#include "synth/anm_writer.hpp"
#include "synth/dss_writer.hpp"
#include "synth/exe_writer.hpp"
#include "synth/font_writer.hpp"
#include "synth/level_shared_lists.hpp"
#include "synth/level_writer.hpp"
#include "synth/palette_writer.hpp"
#include "synth/spr_writer.hpp"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Seeds = std::vector<std::vector<std::uint8_t>>;

void write_seeds(const fs::path& dir, const Seeds& seeds) {
    fs::create_directories(dir);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream file(dir / ("seed-" + std::to_string(i)), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seeds[i].data()),
                   static_cast<std::streamsize>(seeds[i].size()));
        if (!file) {
            throw std::runtime_error("Cannot write " + (dir / std::to_string(i)).string());
        }
    }
}

Seeds text_seeds(const std::vector<std::string>& texts) {
    Seeds seeds;
    for (const std::string& text : texts) {
        seeds.emplace_back(text.begin(), text.end());
    }
    return seeds;
}

// Recorded games: a walk with a look to the side and a press of F, frames without a walk, and
// (version 2) focus changes and shot hits.
Seeds replay_seeds() {
    const std::string head = "korvalen-replay 1\nstart 1000 1000123457 colored_lights 1\n";
    const std::string head2 = "korvalen-replay 2\nstart 1000 1000123457 colored_lights 1\n";
    return text_seeds({
        head + "frame 1016 1016123457 0 0 move 1 0 0 0 0 0 0\n"
               "frame 1033 1033123457 1 1 move 1 -1 0.5 -125.5 1 0 0 floor_and_ceiling\n"
               "frame 1049 1049123457 1 0 move 0 0 -1 3.0000000000000004 0 1 1\n",
        head + "frame 1016 1016123457 0 0\n\nframe 2016 2016123457 0 0\n",
        head2 + "frame 1016 1016123457 0 0 move 1 0 0 0 0 0 0 focus\n"
                "frame 1033 1033123457 1 1 shot 0 4 3.1415926535897931 shot 2 0 -0.5\n",
    });
}

// Scripted input: every event kind, comments, CR LF and frames out of order.
Seeds input_script_seeds() {
    return text_seeds({
        "# new game, walk, look, leave\n1 key Return\n3 key W down\n9 key W up\n"
        "4 mouse 320 200\n5 click 140.5 220 right\r\n6 text abc\n7 focus lost\n8 focus gained\n"
        "12 close\n12 quit\n",
        "2 key #58\n1 key Kp_Enter up\n",
    });
}

// Controls files: every key, comments, CR LF, several keys to an action and lines to skip.
Seeds controls_seeds() {
    return text_seeds({
        "# keys\nforward=Up,Kp8\r\nback=Down\nstrafe_left=#100\nrun = LeftAlt , RightShift\n"
        "mouse_sensitivity_x=0.35\nmouse_sensitivity_y=2\ninvert_y=1\n"
        "controller_sensitivity=10\n",
        "forward=W,S,A,D,E\nbogus\njump=Space\nmouse_sensitivity_x=1e0\ninvert_y=2\n",
    });
}

// Cinematic texts: ten bytes of glyph size, box, flags and reveal, then a text with accents,
// a ligature, turned marks, slash breaks and a cut-short sequence.
Seeds text_layout_seeds() {
    // A communication page box with slash breaks, 40 % typed; a line clamped at the left edge.
    const std::string page_box("\x05\x08\x44\x27\x50\x84\x06\x01\x28\x64", 10);
    const std::string line_box("\x03\x07\x14\x28\x8C\x0B\x0B\x02\x03\x03", 10);
    return text_seeds({
        page_box + "\xC2\xBFQui\xC3\xA9n responde? / Les \xC5\x93uvres d\xC3\xA9truites, "
                   "l\xE2\x80\x99\xC3\xA9quipage est parti. / \xC2\xA1"
                   "Ahora! \xC3\x92 \xC3\xB2",
        line_box + "S\xC3\x8D \xC3\xA7"
                   "a\r  \xE2\x80",
    });
}

Seeds level_seeds() {
    using namespace korvalen::synth;
    Seeds seeds = level_fuzz_seeds();
    // Lists named by many offsets but stored once, which the reader must not read over and over.
    seeds.push_back(lab_with_shared_polygon(16, 64));
    seeds.push_back(lab_with_shared_route_list(16, 64));
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " OUTDIR\n";
        return 1;
    }
    using namespace korvalen::synth;
    const std::vector<std::pair<const char*, Seeds>> targets = {
        {"anm", anm_fuzz_seeds()},
        {"controls", controls_seeds()},
        {"dss_bank", dss_bank_fuzz_seeds()},
        {"dss_record", dss_record_fuzz_seeds()},
        {"exe_text", exe_text_fuzz_seeds()},
        {"input_script", input_script_seeds()},
        {"interface_font", font_fuzz_seeds()},
        {"level", level_seeds()},
        {"palette", palette_fuzz_seeds()},
        {"replay", replay_seeds()},
        {"spr", spr_fuzz_seeds()},
        {"text_layout", text_layout_seeds()},
    };
    try {
        for (const auto& [name, seeds] : targets) {
            write_seeds(fs::path(argv[1]) / name, seeds);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
