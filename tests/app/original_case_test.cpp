/*
 * Runs the built game as a child process on installations whose file names differ only in case.
 * The first test copies the installation in lower case, plays one frame from both copies and
 * compares what they print once each copy's own path is taken out. The second adds another
 * spelling of one name to a lower-case copy and expects start-up to stop with an error that uses
 * the upper-case path. Each test works in its own temporary folder, which also serves as the
 * game's HOME.
 */
#include "support/input_script.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::string lower(std::string text) {
    // The characters go through unsigned char because std::tolower has undefined behaviour for
    // negative values other than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The installation as copied from DOS media by a tool that lower-cases every name.
void copy_lower_case(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        // Only the entry's own name is lowered at each step. The destination root keeps its
        // spelling, so a temporary folder with capitals in its path still works.
        const fs::path target = to / lower(entry.path().filename().string());
        if (entry.is_directory()) {
            copy_lower_case(entry.path(), target);
        } else {
            // The link shares its data with the source, so writing in place through one name would
            // change both. Two source names that differ only in case would give the same target,
            // and the second link would throw.
            fs::create_hard_link(entry.path(), target);
        }
    }
}

ProcessResult run_game(const std::vector<std::string>& args, const fs::path& home,
                       const std::string& program = korvalen_executable()) {
    return run_process(program, args,
                       {{"HOME", home.string()},
                        {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                        {"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        input_script(home, play_frames_script(1))});
}

// Everything start-up prints about the installation, with the folder's name taken out.
std::string summary(const ProcessResult& result, const fs::path& root) {
    std::string out = result.out;
    // Each pass removes one occurrence and the search starts again from the front. The root must
    // not be empty: an empty string is found at 0 every time and the loop would not end.
    for (std::size_t at; (at = out.find(root.string())) != std::string::npos;) {
        out.replace(at, root.string().size(), "<root>");
    }
    return out;
}

TEST(OriginalCase, ALowerCaseCopyPlaysLikeTheOriginalOne) {
    TempDir dir;
    const fs::path upper = dir.path() / "upper";
    const fs::path lowered = dir.path() / "lower";
    copy_installation(shared_installation(), upper);
    copy_lower_case(upper, lowered);
    ASSERT_TRUE(fs::exists(lowered / "data" / "casque.spr"));
    // On a file system that ignores case, DATA would be found here as well and the comparison
    // would prove nothing, so the test stops.
    ASSERT_FALSE(fs::exists(lowered / "DATA"));

    const ProcessResult original = run_game({(upper / "GAME.LAB").string()}, dir.path());
    // The argument still says GAME.LAB while the file on disk is game.lab, so the game itself has
    // to match the names.
    const ProcessResult copy = run_game({(lowered / "GAME.LAB").string()}, dir.path());
    ASSERT_EQ(original.exit_code, 0) << original.err;
    EXPECT_EQ(copy.exit_code, 0) << copy.err;
    EXPECT_NE(copy.out.find("GAME.LAB: 30 levels\n"), std::string::npos);
    EXPECT_EQ(summary(copy, lowered), summary(original, upper));

    // The data search meets the lower-case name too, and names the file as expected.
    fs::copy_file(korvalen_executable(), dir.path() / "korvalen");
    // With the upper-case copy gone, the search can only find the lowered one. Its files survive
    // because hard-linked data lasts until its last name is removed.
    fs::remove_all(upper);
    const ProcessResult found = run_game({}, dir.path(), (dir.path() / "korvalen").string());
    EXPECT_EQ(found.exit_code, 0) << found.err;
    EXPECT_EQ(summary(found, lowered), summary(original, upper));
}

TEST(OriginalCase, TwoSpellingsOfOneNameCountAsMissingAndTheMessageNamesTheExpectedPath) {
    struct Case {
        const char* name;
        std::string duplicate; // a second spelling added to the lower-case copy
        std::string error;     // relative to the installation folder
    };
    const std::vector<Case> cases = {
        {"file", "data/Map.spr", "Missing or unreadable original resource: <root>/DATA/MAP.SPR"},
        {"folder", "Data", "Missing DATA directory beside <root>"},
        {"executable", "Korvalen.exe",
         "Missing or unreadable original resource: <root>/KORVALEN.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir.path() / "install";
        copy_lower_case(shared_installation(), root);
        // Lowering the new spelling gives the entry that already exists: data/Map.spr leads to
        // data/map.spr.
        const fs::path original = root / lower(c.duplicate);
        if (fs::is_directory(original)) {
            // Directories cannot generally be hard-linked, so the second spelling of a folder is a
            // symbolic link.
            fs::create_directory_symlink(original, root / c.duplicate);
        } else {
            fs::create_hard_link(original, root / c.duplicate);
        }
        const ProcessResult result = run_game({(root / "GAME.LAB").string()}, dir.path());
        EXPECT_EQ(result.exit_code, 1);
        std::string expected = c.error;
        // 6 is the length of "<root>". Every error in the table must contain that marker, or
        // replace would be given npos and throw.
        expected.replace(expected.find("<root>"), 6, root.string());
        EXPECT_NE(result.err.find(expected), std::string::npos)
            << "expected: " << expected << "\nlog: " << result.err;
    }
}

} // namespace
} // namespace korvalen
