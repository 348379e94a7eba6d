/*
 * Finds entries on disk when the requested name differs from the real one only in ASCII letter
 * case. An exact spelling wins before a directory is scanned; a scan must yield a single match.
 * resolve_original_path applies this to the parent folder's name first, then to the file name
 * inside the folder it settled on.
 */
#include "formats/original_path.hpp"

#include <string>
#include <system_error>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Looks at the entry itself without following links, so a symlink counts as present even when its
// target is gone.
bool exists_exactly(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

} // namespace

std::optional<fs::path> find_entry_ignoring_case(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / fs::path(name);
    if (exists_exactly(exact)) {
        return exact;
    }
    std::error_code error;
    // An empty path cannot be iterated, so "." stands in for it; results are still joined to
    // `folder` and gain no "./" prefix.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error) {
        return std::nullopt;
    }
    std::optional<fs::path> found;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        const fs::path entry_name = it->path().filename();
        if (!equal_ignoring_ascii_case(entry_name.string(), name)) {
            continue;
        }
        if (found) {
            return std::nullopt; // two spellings: neither is the one we were asked for
        }
        found = folder / entry_name;
    }
    return found;
}

fs::path resolve_original_path(const fs::path& path) {
    if (exists_exactly(path)) {
        return path;
    }
    const fs::path name = path.filename();
    fs::path folder = path.parent_path();
    if (name.empty()) {
        return path;
    }
    // With DATA/CASQUE.SPR on disk, "data/casque.spr" first turns the folder into DATA, and the
    // final lookup then finds the file in it.
    if (!folder.empty() && !exists_exactly(folder)) {
        const fs::path folder_name = folder.filename();
        if (folder_name.empty() || folder_name == "." || folder_name == "..") {
            return path;
        }
        const std::optional<fs::path> found_folder =
            find_entry_ignoring_case(folder.parent_path(), folder_name.string());
        if (!found_folder) {
            return path;
        }
        folder = *found_folder;
    }
    return find_entry_ignoring_case(folder, name.string()).value_or(path);
}

} // namespace korvalen
