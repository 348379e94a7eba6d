#include "frontend/controls_config.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvalen::ControlsReading reading = korvalen::read_controls(text);
    // Whatever was accepted is written back as a file that reads as the same controls.
    const korvalen::ControlsReading again =
        korvalen::read_controls(korvalen::format_controls(reading.config));
    if (!(again.config == reading.config) || !again.skipped_lines.empty()) {
        __builtin_trap();
    }
    for (const auto& keys : reading.config.keys) {
        if (keys.empty() || keys.size() > korvalen::max_keys_per_action) {
            __builtin_trap();
        }
    }
    return 0;
}
