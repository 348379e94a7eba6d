#pragma once

#include <cstdint>

namespace korvalen::platform::internal {

// Counts a presented frame of `window_id` and pushes the scripted events now due.
void after_present(std::uint32_t window_id);

} // namespace korvalen::platform::internal
