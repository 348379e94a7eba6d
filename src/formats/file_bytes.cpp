#include "formats/file_bytes.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

namespace korvalen {

Bytes read_exact_file(const std::filesystem::path& path, std::size_t expected_size) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        throw std::runtime_error("Cannot open " + path.string());
    }
    const std::streamoff size = file.tellg();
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
