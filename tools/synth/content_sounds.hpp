#pragma once

#include "synth/dss_writer.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::synth {

// BANK.DSS: the thirty game effects (shots, footstep, doors, terminals, deaths...); effect 14
// loops over its middle.
std::vector<DssBankEntry> effect_bank();
// The single sounds of the cinematics, by file name.
std::vector<std::pair<std::string, DssRecord>> cinematic_sounds();

} // namespace korvalen::synth
