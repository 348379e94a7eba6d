/*
 * Parses text as a recording, writes it out again, parses that and traps when the start times or
 * the frames differ. A std::runtime_error is an ordinary refusal.
 */
#include "game/replay_format.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const korvalen::Recording recording = korvalen::parse_recording(text);
        // What was accepted writes back to text that reads as the same frames.
        std::string again = korvalen::replay_header_text(recording);
        for (const korvalen::FrameInput& frame : recording.frames) {
            again += korvalen::replay_frame_line(frame);
        }
        const korvalen::Recording back = korvalen::parse_recording(again);
        // The frame counts must match before the loop below may index both recordings.
        if (back.frames.size() != recording.frames.size() || back.start_ms != recording.start_ms ||
            back.start_ns != recording.start_ns) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < back.frames.size(); ++i) {
            // Frames are compared by their written lines, so they count as equal when they print
            // alike.
            if (korvalen::replay_frame_line(back.frames[i]) !=
                korvalen::replay_frame_line(recording.frames[i])) {
                __builtin_trap();
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
