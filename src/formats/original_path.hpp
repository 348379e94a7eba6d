#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvalen {

// Copies from DOS media often arrive as "game.lab" or "data/casque.spr". Every reader of the
// original files goes through these, so the data search, the installation check and the loaders
// all see the same file.

// The entry of `folder` called `name`: the exact name when it exists, else the single entry whose
// name matches ignoring ASCII case. None when nothing matches or several entries do. An empty
// folder is the working one; the result keeps the folder as given. Never throws.
std::optional<std::filesystem::path> find_entry_ignoring_case(const std::filesystem::path& folder,
                                                              std::string_view name);

// Where the original file or folder `path` lies: `path` itself when it exists, else the entry
// found with its name, and its folder's name, matched ignoring ASCII case. Folders further up are
// the user's and are used as given. When nothing (or more than one entry) matches, `path` is
// returned unchanged, so opening it fails and messages name the expected spelling.
std::filesystem::path resolve_original_path(const std::filesystem::path& path);

} // namespace korvalen
