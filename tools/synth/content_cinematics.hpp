#pragma once

#include "formats/file_bytes.hpp"
#include "formats/spr.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::synth {

using NamedFile = std::pair<std::string, Bytes>;
using NamedBank = std::pair<std::string, std::vector<SprImage>>;

// Every full-screen picture and animation (".VGA" and ".ANM"), packed.
std::vector<NamedFile> cinematic_pictures(std::uint64_t seed);
// The sprite banks of the cinematics: overlays, fonts, figures, the lift cabin.
std::vector<NamedBank> cinematic_banks();

} // namespace korvalen::synth
