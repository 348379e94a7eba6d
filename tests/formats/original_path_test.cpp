/*
 * Checks how a requested path is matched to a file on disk whose spelling differs only in ASCII
 * case. A table case builds its own folder from relative names, asks for a path, then compares
 * both the resolved path and whether opening it succeeds. The second test covers the limits of the
 * folding and paths relative to the current folder, which it changes and restores.
 */
#include "formats/file_bytes.hpp"
#include "formats/original_path.hpp"
#include "support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "x";
}

TEST(OriginalPath, MatchesNameAndFolderIgnoringAsciiCaseOnlyWhenUnambiguous) {
    struct Case {
        const char* name;
        std::vector<std::string> files; // relative to the installation folder
        std::string asked;              // relative path the engine builds
        std::string expected;           // relative path opened, empty when missing
    };
    // An exact name is taken first; otherwise a folded match counts only if it is the single one.
    // The folder is settled before the file, so an existing DATA is not given up for data even
    // when the file is there. Names that differ only in case stay separate entries only on a file
    // system that tells case apart.
    const std::vector<Case> cases = {
        {"exact name", {"DATA/CASQUE.SPR"}, "DATA/CASQUE.SPR", "DATA/CASQUE.SPR"},
        {"lower-case file", {"DATA/casque.spr"}, "DATA/CASQUE.SPR", "DATA/casque.spr"},
        {"lower-case folder and file", {"data/casque.spr"}, "DATA/CASQUE.SPR", "data/casque.spr"},
        {"mixed-case folder", {"Data/Casque.Spr"}, "DATA/CASQUE.SPR", "Data/Casque.Spr"},
        {"level file beside", {"game.lab"}, "GAME.LAB", "game.lab"},
        {"exact wins over another spelling",
         {"DATA/CASQUE.SPR", "DATA/casque.spr"},
         "DATA/CASQUE.SPR",
         "DATA/CASQUE.SPR"},
        {"two spellings are missing",
         {"DATA/casque.spr", "DATA/Casque.spr"},
         "DATA/CASQUE.SPR",
         ""},
        {"two folder spellings are missing",
         {"data/CASQUE.SPR", "Data/CASQUE.SPR"},
         "DATA/CASQUE.SPR",
         ""},
        {"exact folder does not fall back to another spelling",
         {"DATA/OTHER.SPR", "data/CASQUE.SPR"},
         "DATA/CASQUE.SPR",
         ""},
        {"only ASCII letters fold", {"DATA/casque_spr"}, "DATA/CASQUE.SPR", ""},
        {"missing", {"DATA/OTHER.SPR"}, "DATA/CASQUE.SPR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir.path() / "Install";
        fs::create_directories(root);
        for (const std::string& file : c.files) {
            touch(root / file);
        }
        const fs::path asked = root / c.asked;
        // A path without a match comes back as asked, so the open that follows fails on the
        // requested name.
        const fs::path expected = c.expected.empty() ? asked : root / c.expected;
        EXPECT_EQ(resolve_original_path(asked), expected);
        EXPECT_EQ(static_cast<bool>(open_binary_file(asked)), !c.expected.empty());
    }
}

TEST(OriginalPath, KeepsTheUsersFoldersAndRelativePathsAsGiven) {
    TempDir dir;
    touch(dir.path() / "games" / "data" / "casque.spr");
    // Only the file's name and its folder's fold: the user's own folders are taken as typed.
    EXPECT_EQ(resolve_original_path(dir.path() / "GAMES" / "DATA" / "CASQUE.SPR"),
              dir.path() / "GAMES" / "DATA" / "CASQUE.SPR");
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes away. EXPECT checks carry on after a mismatch, so the restore is still reached.
    fs::current_path(dir.path() / "games");
    EXPECT_EQ(resolve_original_path("DATA/CASQUE.SPR"), fs::path("data/casque.spr"));
    EXPECT_EQ(find_entry_ignoring_case("", "DATA"), fs::path("data"));
    fs::current_path(previous);
    // A folder that does not exist gives no entry and does not throw.
    EXPECT_EQ(find_entry_ignoring_case(dir.path() / "nowhere", "DATA"), std::nullopt);
}

} // namespace
} // namespace korvalen
