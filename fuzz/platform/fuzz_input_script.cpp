#include "platform/input_script.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto events = korvalen::platform::parse_input_script(text);
        // One line gives at most two events, so nothing grows out of proportion to the file.
        if (events.size() > 2 * size) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
