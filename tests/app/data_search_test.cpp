/*
 * Builds folder trees and checks which GAME.LAB find_original_data chooses. The search goes by
 * depth, in sorted order within a depth, hands its candidates to the given check and returns the
 * first that passes, or an empty path. Its limits are tested on both sides of the edge: four
 * levels of depth, 256 entries in a folder and 1024 folders for a root. search_roots derives the
 * starting folders from the program's own folder, with extra ones for a macOS application bundle.
 */
#include "app/data_search.hpp"
#include "support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The single byte is no real level file. These files count as valid only because a test enters
// their paths in FakeCheck.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A stand-in for validation: only the listed installations pass, and every call is recorded.
struct FakeCheck {
    // Paths are compared by their text and not by the file they lead to, so a link and its target
    // are two different entries.
    std::set<fs::path> valid;
    std::vector<fs::path> asked;
    CandidateCheck check() {
        // The returned function writes to this object, which must therefore outlive the search.
        return [this](const fs::path& path) {
            asked.push_back(path);
            return valid.count(path) != 0;
        };
    }
};

TEST(DataSearch, FindsShallowestThenSortedInstallation) {
    struct Case {
        const char* name;
        std::vector<std::string> installs; // relative folders holding a valid GAME.LAB
        std::string expected;              // relative folder found, empty for none
    };
    const std::vector<Case> cases = {
        {"root before subfolders", {"", "a"}, ""}, {"sorted siblings", {"b", "a"}, "a"},
        {"shallower first", {"a/b/c", "z"}, "z"},  {"depth four found", {"1/2/3/4"}, "1/2/3/4"},
        {"depth five missed", {"1/2/3/4/5"}, "-"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakeCheck fake;
        for (const std::string& install : c.installs) {
            const fs::path lab = dir.path() / install / "GAME.LAB";
            touch(lab);
            fake.valid.insert(lab);
        }
        const fs::path found = find_original_data(dir.path(), fake.check());
        // The dash means that nothing is found, since an empty string already stands for the root
        // folder itself.
        const fs::path expected =
            c.expected == "-" ? fs::path() : dir.path() / c.expected / "GAME.LAB";
        // Both sides are normalised, so a doubled separator or a dot in the path makes no
        // difference.
        EXPECT_EQ(found.lexically_normal(), expected.lexically_normal()) << c.name;
    }
}

TEST(DataSearch, SkipsBrokenCandidatesLinksAndDotFolders) {
    TempDir dir;
    FakeCheck fake;
    touch(dir.path() / "GAME.LAB"); // broken: fails the check
    touch(dir.path() / ".hidden" / "GAME.LAB");
    touch(dir.path() / "real" / "deep" / "GAME.LAB");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "alink");
    fs::create_directories(dir.path() / "b");
    fs::create_symlink(dir.path() / "real" / "deep" / "GAME.LAB", dir.path() / "b" / "GAME.LAB");
    // The hidden and the linked paths would pass the check, so it is up to the search to leave
    // them out. Both alink and b sort before real, and b/GAME.LAB is less deep, so a search that
    // followed links would give a different answer.
    fake.valid = {dir.path() / ".hidden" / "GAME.LAB", dir.path() / "alink" / "deep" / "GAME.LAB",
                  dir.path() / "b" / "GAME.LAB", dir.path() / "real" / "deep" / "GAME.LAB"};
    EXPECT_EQ(find_original_data(dir.path(), fake.check()),
              dir.path() / "real" / "deep" / "GAME.LAB");
    // The broken file in the root is asked about first, and its failure does not end the search.
    EXPECT_EQ(fake.asked.front(), dir.path() / "GAME.LAB");
}

TEST(DataSearch, MeetsAnyCaseOfTheLevelFileButNotTwoOfThem) {
    // The answer names GAME.LAB as expected, so validation and start-up see the same file.
    struct Case {
        std::vector<std::string> files; // below the root, each a candidate of a valid install
        std::string expected;           // relative folder found
    };
    // In the second case folder a has two spellings and neither is exactly GAME.LAB, so it is
    // passed over although its path is valid. In the third the exact name is present and settles
    // the choice.
    const std::vector<Case> cases = {
        {{"a/game.lab"}, "a"},
        {{"a/Game.Lab", "a/game.lab", "b/GAME.LAB"}, "b"},
        {{"a/game.lab", "a/GAME.LAB"}, "a"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakeCheck fake;
        for (const std::string& file : c.files) {
            touch(dir.path() / file);
            fake.valid.insert(dir.path() / fs::path(file).parent_path() / "GAME.LAB");
        }
        EXPECT_EQ(find_original_data(dir.path(), fake.check()),
                  dir.path() / c.expected / "GAME.LAB")
            << c.files.front();
    }
}

TEST(DataSearch, AFolderOfMoreThan256EntriesHidesEverythingBelowIt) {
    for (const int entries : {256, 257}) {
        TempDir dir;
        FakeCheck fake;
        const fs::path big = dir.path() / "big";
        const fs::path lab = big / "a" / "GAME.LAB";
        touch(lab);
        fake.valid.insert(lab);
        // Starts at 1 because folder a is already one entry: 255 files make 256 entries, 256 files
        // make 257.
        for (int i = 1; i < entries; ++i) {
            touch(big / ("file" + std::to_string(i)));
        }
        const fs::path found = find_original_data(dir.path(), fake.check());
        // With one entry too many, the subfolder is not searched either, although it holds few
        // entries itself.
        EXPECT_EQ(found, entries == 256 ? lab : fs::path()) << entries;
    }
}

TEST(DataSearch, ExaminesAtMost1024FoldersPerRoot) {
    // The root, d0..d3, then d0/e000..d3/e255 in sorted order (a folder may hold only 256
    // entries): d3/e250 is the 1024th folder examined and d3/e251 the 1025th.
    TempDir dir;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 256; ++j) {
            // Pads to three digits, so that sorting by text equals sorting by number: 7 gives 1007
            // and then 007.
            const std::string e = std::to_string(1000 + j).substr(1);
            fs::create_directories(dir.path() / ("d" + std::to_string(i)) / ("e" + e));
        }
    }
    // The root and d0 to d3 are 5 folders, d0 to d2 hold 3 * 256 = 768 more, and e250 is the 251st
    // in d3: 5 + 768 + 251 = 1024.
    for (const auto& [folder, found] : {std::pair{"d3/e250", true}, std::pair{"d3/e251", false}}) {
        FakeCheck fake;
        const fs::path lab = dir.path() / folder / "GAME.LAB";
        touch(lab);
        fake.valid.insert(lab);
        EXPECT_EQ(find_original_data(dir.path(), fake.check()), found ? lab : fs::path()) << folder;
        // Removed so that the second round finds its own file alone.
        fs::remove(lab);
    }
}

TEST(DataSearch, BundleRoots) {
    struct Case {
        const char* base;
        std::vector<fs::path> roots;
    };
    // The folder beside the application is added only for a path of the form Name.app/Contents/
    // followed by MacOS or Resources. Without the .app ending or the Contents folder, the base
    // alone remains. A closing slash is dropped, and starting from Resources also brings in MacOS.
    const std::vector<Case> cases = {
        {"/x/Game.app/Contents/Resources/",
         {"/x/Game.app/Contents/Resources", "/x/Game.app/Contents/MacOS", "/x"}},
        {"/x/Game.app/Contents/MacOS", {"/x/Game.app/Contents/MacOS", "/x"}},
        {"/x/Game/Contents/MacOS/", {"/x/Game/Contents/MacOS"}},
        {"/x/Game.app/Other/MacOS/", {"/x/Game.app/Other/MacOS"}},
        {"/opt/korvalen/", {"/opt/korvalen"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search_roots(c.base), c.roots) << c.base;
    }
}

TEST(DataSearch, BundleResourcesSearchesMacOSThenBesideTheApp) {
    TempDir dir;
    FakeCheck fake;
    // The bundle's MacOS folder is not created here, so the search must pass over a root that does
    // not exist and go on to the next.
    const fs::path resources = dir.path() / "Game.app" / "Contents" / "Resources";
    fs::create_directories(resources);
    const fs::path beside = dir.path() / "GAME.LAB";
    touch(beside);
    fake.valid.insert(beside);
    EXPECT_EQ(find_original_data(resources.string() + "/", fake.check()), beside);
}

} // namespace
} // namespace korvalen
