/*
 * Counts time on the steady clock, so that changes to the wall clock never shift it, and cuts the
 * milliseconds from the same nanosecond count.
 */
#include "platform/time.hpp"

#include <chrono>
#include <thread>

namespace korvalen::platform {
namespace {

std::chrono::steady_clock::time_point start_time() {
    // Set by whichever call comes first and then kept; C++ runs this initialisation once even when
    // threads race for it.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

} // namespace

std::uint64_t ticks_ns() {
    const auto elapsed = std::chrono::steady_clock::now() - start_time();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

std::uint64_t ticks_ms() {
    return ticks_ns() / 1'000'000;
}

void delay(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void delay_ns(std::uint64_t nanoseconds) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

} // namespace korvalen::platform
