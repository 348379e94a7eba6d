#pragma once

#include <cstdint>
#include <filesystem>

namespace korvalen::synth {

// The lift ride (A_LEVEL.VGA, A_LEVEL.SPR) and the ending (FSEQ*) as pictures that read as what
// they show: the cabin in its shaft; the last creature falling, the walk to the shuttle, the
// launch, the escape from the station and the closing title. Written over the plainer
// placeholders of the same names.
void write_ending_content(const std::filesystem::path& data, std::uint64_t seed);

} // namespace korvalen::synth
