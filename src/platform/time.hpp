#pragma once

#include <cstdint>

namespace korvalen::platform {

// Steady clock since program start (run_app); event timestamps use the same base.
std::uint64_t ticks_ms();
std::uint64_t ticks_ns();

void delay(std::uint32_t milliseconds);
void delay_ns(std::uint64_t nanoseconds);

} // namespace korvalen::platform
