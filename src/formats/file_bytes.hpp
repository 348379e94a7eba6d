#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace korvalen {

using Bytes = std::vector<std::uint8_t>;

// `path` opened for binary reading (plus `extra` modes), or a failed, unopened stream. The name
// and its folder's may differ in ASCII case on disk (resolve_original_path). A folder is
// never opened: some systems open one as a stream that fails only at the first read, which would
// report a folder in place of a bank as a file of the wrong size or content.
std::ifstream open_binary_file(const std::filesystem::path& path, std::ios::openmode extra = {});

// The whole file, which must be exactly expected_size bytes long.
// Throws "Cannot open <path>", "Unsupported size for <path>; expected <n> bytes", "Cannot read
// <path>".
Bytes read_exact_file(const std::filesystem::path& path, std::size_t expected_size);

// Little-endian reads; the caller has checked the bounds.
inline std::uint16_t read_u16le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t read_u32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace korvalen
