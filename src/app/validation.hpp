#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvalen {

// Every file start-up guarantees for later screens, cinematics and level changes.
extern const std::array<std::string_view, 96> required_files;

// Usable: not a symbolic link, a regular file, readable, at least one byte. Otherwise sets
// `error` to "Missing or unreadable original resource: <path>".
bool check_resource(const std::filesystem::path& folder, std::string_view name, std::string& error);

// Checks the whole installation around GAME.LAB; never throws. On failure `error` holds one
// line naming the first problem found.
bool validate_installation(const std::filesystem::path& lab_path, std::string& error);

// What the user is told when validation fails: the path as given, then the error line.
std::string invalid_installation_text(std::string_view lab_path, std::string_view error);

} // namespace korvalen
