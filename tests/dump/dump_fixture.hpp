#pragma once

// Runs korvalen-dump in the test process, capturing its two streams, and small file helpers.

#include "dump/dump_command.hpp"
#include "support/installation.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen::dump_test {

struct DumpResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline DumpResult run_tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = dump::run_dump(args, out, err);
    return {code, out.str(), err.str()};
}

// A file of the shared generated installation's DATA folder.
inline std::filesystem::path data_file(const std::string& name) {
    return testing_support::shared_installation() / "DATA" / name;
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The first `length` bytes of `from` as a new file `to`.
inline void write_truncated(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::size_t length) {
    std::vector<std::uint8_t> bytes = read_bytes(from);
    bytes.resize(std::min(bytes.size(), length));
    std::filesystem::remove(to);
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

} // namespace korvalen::dump_test
