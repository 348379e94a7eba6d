/*
 * Opens data files in binary mode and loads fixed-size ones whole; read_exact_file goes through
 * open_binary_file, so both share its path resolution and its refusal of folders.
 */
#include "formats/file_bytes.hpp"

#include "formats/original_path.hpp"

#include <stdexcept>
#include <string>

namespace korvalen {

std::ifstream open_binary_file(const std::filesystem::path& path, std::ios::openmode extra) {
    std::ifstream file;
    std::error_code ignored;
    const std::filesystem::path on_disk = resolve_original_path(path);
    if (std::filesystem::is_directory(on_disk, ignored)) {
        file.setstate(std::ios::failbit);
    } else {
        file.open(on_disk, extra | std::ios::binary);
    }
    return file;
}

Bytes read_exact_file(const std::filesystem::path& path, std::size_t expected_size) {
    // Opening at the end lets tellg give the size; the seek back to 0 must then come before the
    // read.
    std::ifstream file = open_binary_file(path, std::ios::ate);
    if (!file) {
        throw std::runtime_error("Cannot open " + path.string());
    }
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast would turn it into a huge
    // value.
    if (size < 0 || static_cast<std::uintmax_t>(size) != expected_size) {
        throw std::runtime_error("Unsupported size for " + path.string() + "; expected " +
                                 std::to_string(expected_size) + " bytes");
    }
    Bytes bytes(expected_size);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    return bytes;
}

} // namespace korvalen
