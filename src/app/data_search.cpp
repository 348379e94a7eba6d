/*
 * Finds GAME.LAB near the executable. The base folder is first turned into a short list of roots,
 * and each root is searched breadth first until a candidate passes the caller's check, so a copy
 * nearer the root wins over a deeper one. An empty path means that no root gave a match.
 */
#include "app/data_search.hpp"

#include "app/validation.hpp"
#include "formats/original_path.hpp"

#include <algorithm>
#include <string>
#include <system_error>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Keeps large home or download folders from making start-up slow.
constexpr int max_depth = 4;
constexpr int max_visited_per_root = 1024;
constexpr int max_entries_per_folder = 256;

bool is_candidate_file(const fs::path& exact_candidate) {
    const fs::path candidate = resolve_original_path(exact_candidate);
    std::error_code error;
    // symlink_status looks at the link itself, while the status call below follows it, so links
    // have to be turned away first.
    if (fs::is_symlink(fs::symlink_status(candidate, error)) || error) {
        return false;
    }
    return fs::is_regular_file(fs::status(candidate, error)) && !error;
}

// The subfolders worth searching, or nothing when the folder is unreadable or too large.
std::vector<fs::path> list_subfolders(const fs::path& dir) {
    std::vector<fs::path> folders;
    std::error_code error;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return {};
    }
    int entries = 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        // Files and hidden entries count too. The 257th entry drops the whole list, but GAME.LAB
        // in this folder was already tested before the listing.
        if (error || ++entries > max_entries_per_folder) {
            return {};
        }
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code status_error;
        if (it->is_symlink(status_error) || status_error) {
            continue;
        }
        if (it->is_directory(status_error) && !status_error) {
            folders.push_back(path);
        }
    }
    // A failed increment makes the iterator equal to the end, so the loop stops without seeing the
    // error; it is caught here and the partial list dropped.
    if (error) {
        return {};
    }
    return folders;
}

fs::path search_root(const fs::path& root, const CandidateCheck& check) {
    std::vector<fs::path> level{root};
    int visited = 0;
    for (int depth = 0; !level.empty() && depth <= max_depth; ++depth) {
        // Directory iteration has no fixed order; sorting makes the same folders give the same
        // result on each run.
        std::sort(level.begin(), level.end());
        std::vector<fs::path> next;
        for (const fs::path& dir : level) {
            // The count runs across all depths of one root: the 1025th folder ends the search
            // there, and the next root starts again from zero.
            if (++visited > max_visited_per_root) {
                return {};
            }
            const fs::path candidate = dir / "GAME.LAB";
            if (is_candidate_file(candidate) && check(candidate)) {
                return candidate;
            }
            if (depth < max_depth) {
                std::vector<fs::path> below = list_subfolders(dir);
                next.insert(next.end(), below.begin(), below.end());
            }
        }
        level = std::move(next);
    }
    return {};
}

} // namespace

std::vector<fs::path> search_roots(const fs::path& base_dir) {
    fs::path base = base_dir;
    // A trailing separator leaves the filename empty: "/Games/X/" becomes "/Games/X", so that the
    // folder names compared below are real ones.
    if (!base.empty() && base.filename().empty()) {
        base = base.parent_path();
    }
    std::vector<fs::path> roots{base};
    const std::string last = base.filename().string();
    const fs::path contents = base.parent_path();
    const fs::path bundle = contents.parent_path();
    const bool in_bundle = (last == "MacOS" || last == "Resources") &&
                           contents.filename() == "Contents" && bundle.extension() == ".app";
    if (in_bundle) {
        if (last == "Resources") {
            roots.push_back(contents / "MacOS");
        }
        // From "/Games/X.app/Contents/Resources" the roots are that folder, its sibling MacOS and
        // then "/Games", the folder holding the bundle.
        roots.push_back(bundle.parent_path());
    }
    return roots;
}

fs::path find_original_data(const fs::path& base_dir, const CandidateCheck& check) {
    for (const fs::path& root : search_roots(base_dir)) {
        fs::path found = search_root(root, check);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

fs::path find_original_data(const fs::path& base_dir) {
    return find_original_data(base_dir, [](const fs::path& lab_path) {
        std::string error;
        return validate_installation(lab_path, error);
    });
}

} // namespace korvalen
