#pragma once

#include <filesystem>
#include <functional>

namespace korvalen {

// Answers whether a GAME.LAB candidate is a complete installation.
using CandidateCheck = std::function<bool(const std::filesystem::path& lab_path)>;

// The search roots for an executable folder: the folder itself, then for a macOS bundle the
// bundle's MacOS folder (when run from Resources) and the folder holding the .app.
std::vector<std::filesystem::path> search_roots(const std::filesystem::path& base_dir);

// Bounded breadth-first search below the executable's folder for the first GAME.LAB that
// passes `check`; empty when none does. Never throws for file-system errors.
std::filesystem::path find_original_data(const std::filesystem::path& base_dir,
                                         const CandidateCheck& check);

// The same with the full installation validation as the check.
std::filesystem::path find_original_data(const std::filesystem::path& base_dir);

} // namespace korvalen
