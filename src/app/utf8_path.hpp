#pragma once

#include <filesystem>
#include <string>

namespace korvalen {

// Paths from SDL and argv are UTF-8; the file system wants native paths.
inline std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace korvalen
