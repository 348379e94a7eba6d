/*
 * Replaces a file's contents with the given bytes; a failed open also makes the write fail, so the
 * one check after it covers both.
 */
#include "synth/file_out.hpp"

#include <fstream>
#include <stdexcept>

namespace korvalen::synth {

void save_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("Cannot write " + path.string());
    }
}

} // namespace korvalen::synth
