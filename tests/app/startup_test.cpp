/*
 * Starts the real game executable headless and judges it by its exit code, its two output streams
 * and the files it leaves behind. The tests cover intact and damaged installations, the search for
 * game data, and the way from the credits through the menu into play, ending or playback. Most go
 * through run_game, which sets a private home and adds a script of input keyed by frame number, so
 * that no run waits for a person. Tests that damage or move an installation do so on a copy in a
 * temporary folder.
 */
#include "formats/texture_bank.hpp"
#include "frontend/continuation.hpp"
#include "support/input_script.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "synth/dss_writer.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Removing the old name first makes the write create a new file, so any other name linked to the
// old data keeps its bytes. A path that does not exist is accepted, but a folder with content
// makes remove throw and has to be cleared beforehand.
void replace_file(const fs::path& path, const std::string& bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string instead of failing, so a search for real
// text in it simply finds nothing.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the game headless, with a private HOME so nothing of the user's is touched.
ProcessResult run_game(const std::vector<std::string>& args, const fs::path& home,
                       std::map<std::string, std::string> env = {},
                       const std::string& program = korvalen_executable(),
                       const fs::path& working_directory = {}) {
    // Assignment replaces whatever the caller passed for these four names. The input script is
    // added with insert, which keeps an existing entry, so a test that supplies its own script
    // overrides the one-frame default.
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / ".local" / "share").string();
    env["SDL_VIDEODRIVER"] = "dummy";
    env["SDL_AUDIODRIVER"] = "dummy";
    // A valid installation goes on into the game loop; end it after the first frame.
    env.insert(input_script(home, play_frames_script(1)));
    return run_process(program, args, env, working_directory.string());
}

// Builds the whole message as one string, so a test that searches for it also checks that the path
// and the reason follow each other directly.
std::string invalid_text(const std::string& lab, const std::string& error) {
    return "The original In Korvalen installation at:\n" + lab + "\nis invalid:\n" + error;
}

TEST(Startup, GeneratedInstallationPassesAndPrintsTheSummary) {
    TempDir home;
    const fs::path lab = shared_installation() / "GAME.LAB";
    const ProcessResult result = run_game({lab.string()}, home.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The player line must be the very first output, because rfind at position 0 matches nowhere
    // else. The later lines are only required to appear somewhere.
    EXPECT_EQ(result.out.rfind("Player vitals: original initial health=1000, oxygen=288000; 160 "
                               "nominal ticks/second during active 3D simulation.\n",
                               0),
              0u)
        << result.out;
    EXPECT_NE(result.out.find("GAME.LAB: 30 levels\n"), std::string::npos);
    EXPECT_NE(result.out.find("Initial camera: x="), std::string::npos);
    EXPECT_NE(result.out.find("Entity sectors use zero-based indices.\n"), std::string::npos);
}

TEST(Startup, BrokenInstallationsStopWithTheExactReason) {
    struct Case {
        const char* name;
        // Both members are functions of the root because each case gets a new folder: the damage
        // is done there, and many of the messages quote its path.
        std::function<void(const fs::path& root)> damage;
        std::function<std::string(const fs::path& root)> error;
    };
    // The case lambdas hold this helper by reference, so it has to be declared before the table
    // and outlive it.
    const auto data = [](const fs::path& root) { return root / "DATA"; };
    const std::vector<Case> cases = {
        {"truncated level file", [](const fs::path& root) { replace_file(root / "GAME.LAB", "x"); },
         [](const fs::path&) { return std::string("Header: truncated data at byte 0"); }},
        {"DATA is a file",
         [&](const fs::path& root) {
             fs::remove_all(data(root));
             replace_file(data(root), "x");
         },
         [](const fs::path& root) { return "Missing DATA directory beside " + root.string(); }},
        {"DATA is a link to a folder",
         [&](const fs::path& root) {
             // Everything in the folder stays reachable through the link, yet the message is the
             // same as for an absent folder: DATA has to be a real directory.
             fs::rename(data(root), root / "REAL");
             fs::create_directory_symlink(root / "REAL", data(root));
         },
         [](const fs::path& root) { return "Missing DATA directory beside " + root.string(); }},
        {"29 effects",
         [&](const fs::path& root) {
             // Starts from a full sample bank and drops one effect, so the file written is a
             // well-formed bank and only the count is wrong.
             auto effects = synth::sample_effect_bank();
             effects.pop_back();
             fs::remove(data(root) / "BANK.DSS");
             synth::save_dss_bank(data(root) / "BANK.DSS", effects);
         },
         [](const fs::path&) { return std::string("BANK.DSS does not contain 30 effects"); }},
        {"empty MAP.SPR", [&](const fs::path& root) { replace_file(data(root) / "MAP.SPR", ""); },
         [&](const fs::path& root) {
             return "Missing or unreadable original resource: " + (data(root) / "MAP.SPR").string();
         }},
        {"weapon bank 3 missing",
         [&](const fs::path& root) { fs::remove(data(root) / "ARME3.SPR"); },
         [&](const fs::path& root) {
             return "Missing or unreadable original resource: " +
                    (data(root) / "ARME3.SPR").string();
         }},
        {"a presentation card missing",
         [&](const fs::path& root) { fs::remove(data(root) / "WHO3.VGA"); },
         [&](const fs::path& root) {
             return "Missing or unreadable original resource: " +
                    (data(root) / "WHO3.VGA").string();
         }},
        {"executable one byte short",
         [](const fs::path& root) {
             std::string exe = read_file(root / "KORVALEN.EXE");
             // The file keeps offsets 0 to 146350 with their bytes unchanged, so the size is the
             // only thing wrong with it.
             exe.resize(146351);
             replace_file(root / "KORVALEN.EXE", exe);
         },
         [](const fs::path&) {
             return std::string("KORVALEN.EXE is too small for the original introduction text");
         }},
        {"zero inside a text block",
         [](const fs::path& root) {
             std::string exe = read_file(root / "KORVALEN.EXE");
             // One byte is overwritten at offset 142902 and the length stays the same, so the size
             // check passes and the check of the text itself has to catch the change.
             exe[142892 + 10] = '\0';
             replace_file(root / "KORVALEN.EXE", exe);
         },
         [](const fs::path&) {
             return std::string(
                 "KORVALEN.EXE lacks compatible original introduction or shuttle text");
         }},
        {"wall bank of the wrong size",
         [&](const fs::path& root) { replace_file(data(root) / "DALLE1.DAL", "short"); },
         [&](const fs::path& root) {
             // The expected size is taken from wall_bank_bytes for level 1, the same function the
             // formats code offers, so the number is not repeated here.
             return "Unsupported size for " + (data(root) / "DALLE1.DAL").string() + "; expected " +
                    std::to_string(wall_bank_bytes(1)) + " bytes";
         }},
        {"mask file of the wrong size",
         [&](const fs::path& root) { replace_file(data(root) / "MONS1.SPT", "1234567"); },
         [](const fs::path&) {
             return std::string("Level 1 MONS load failed: Invalid monster bank: MONS1");
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path root = dir.path() / "install";
        // Each case damages a fresh copy. With a shared one, the damage of an earlier case could
        // be reported in place of the one being tested.
        copy_installation(shared_installation(), root);
        c.damage(root);
        const ProcessResult result = run_game({(root / "GAME.LAB").string()}, dir.path());
        // EXPECT is used rather than ASSERT, so a failing case does not keep the rest of the table
        // from running; the case name in the output tells them apart.
        EXPECT_EQ(result.exit_code, 1) << c.name;
        const std::string expected = invalid_text((root / "GAME.LAB").string(), c.error(root));
        EXPECT_NE(result.err.find(expected), std::string::npos)
            << c.name << "\nexpected: " << expected << "\nlog: " << result.err;
    }
}

// Counts occurrences, not lines. The two agree when the part ends in a newline, as it can then
// occur only once in a line. The search moves on by one character, so overlapping matches count
// too: "aa" is found twice in "aaa".
int count_lines(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The way in, through scripted input: the credits, the menu, then the game.
TEST(Startup, TheCreditsComeBeforeTheMenu) {
    const struct {
        const char* name;
        std::string script;
        // The number of frames that must be presented in the game itself. Closing at
        // frames_before_game + 2 gives 2, and a window closed during the credits gives 0.
        int game_frames;
    } cases[] = {
        // Were the close missed, Return on frame 3 would start a game and frames would follow.
        {"the window closed in the credits", "1 close\n3 key Return\n5 close\n", 0},
        {"Space skips the credits, NEW GAME in the menu, E skips the opening",
         std::string(focus_first) + "1 key Space\n2 key Return\n3 key E\n" +
             std::to_string(frames_before_game + 2) + " close\n",
         2},
        {"another key ends them the same way", play_frames_script(3), 3},
    };
    const fs::path lab = shared_installation() / "GAME.LAB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        // Beside run_game's own script, which it writes into the home folder.
        const fs::path scripts = home.path() / "scripts";
        fs::create_directory(scripts);
        const ProcessResult result =
            run_game({lab.string()}, home.path(),
                     {input_script(scripts, c.script), {"KORVALEN_SHOT_TRACE", ""}});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // Demanding an exact count catches a run that reaches the game too early or too late,
        // which the exit code would not show.
        EXPECT_EQ(count_lines(result.err, " present ok=1\n"), c.game_frames) << result.err;
    }
}

// Blocks of Escape, Up and Return from `first` on: in the game, Escape opens the menu, whose
// cursor wraps from its first row up to EXIT, so the program ends on its own once play runs;
// cinematics that ignore these keys let them pass until then.
std::string leave_through_menu_exit(int first, int last, int every) {
    std::string script;
    // With first 3 and every 30, Escape falls on frame 3, Up on 13 and Return on 23, and the next
    // block starts on 33. The step must be at least 3 to keep the keys on separate frames, and 0
    // would never end the loop. Only a block's start is held to last, so its later keys may fall
    // beyond it.
    for (int frame = first; frame <= last; frame += every) {
        script += std::to_string(frame) + " key Escape\n" + std::to_string(frame + every / 3) +
                  " key Up\n" + std::to_string(frame + 2 * every / 3) + " key Return\n";
    }
    return script;
}

// Nothing but keys: the credits, NEW GAME in the menu, the presentation with its holds cut short,
// the introduction (whose log line it writes as it starts), then level 1, left through the menu.
TEST(Startup, NewGamePlaysThePresentationAndTheIntroductionBeforeLevelOne) {
    TempDir home;
    const fs::path scripts = home.path() / "scripts";
    fs::create_directory(scripts);
    // The blocks run far beyond the expected end, since the length of the cinematics is not known
    // here. From 3 to 200,000 in steps of 30 makes 6,667 blocks; those after the program's exit
    // are never used.
    const std::string script =
        std::string(through_credits) + "2 key Return\n" + leave_through_menu_exit(3, 200'000, 30);
    const ProcessResult result = run_game({(shared_installation() / "GAME.LAB").string()},
                                          home.path(), {input_script(scripts, script)});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::size_t intro = result.err.find("Original intro: ");
    const std::size_t first_game_frame = result.err.find("RenderWorkers: ");
    // Both positions must be real before they are compared. A missing game line would give npos,
    // the largest value, and the order check below would pass wrongly.
    ASSERT_NE(intro, std::string::npos) << result.err;
    ASSERT_NE(first_game_frame, std::string::npos) << result.err;
    EXPECT_LT(intro, first_game_frame) << result.err;
}

// The last level's code lands in view of its only enemy; shot down, it plays the ending, which
// goes on to the menu. The recording shows the ending finished, not quit: the program is left
// through the menu's EXIT, never closed.
TEST(Startup, TheLastLevelsEnemyShotDownPlaysTheEndingThenTheMenu) {
    // Levels count from zero, so 29 is the last of 30. Searching by level keeps the test
    // independent of the table's order.
    const auto last = std::find_if(continuations().begin(), continuations().end(),
                                   [](const Continuation& c) { return c.level == 29; });
    ASSERT_NE(last, continuations().end());
    TempDir home;
    const fs::path scripts = home.path() / "scripts";
    fs::create_directory(scripts);
    // The code is entered in four steps on frames 2 to 5: move down to the second row, open it,
    // type the text, confirm.
    std::string script = std::string(through_credits) + "2 key Down\n3 key Return\n4 text " +
                         std::string(last->code) + "\n5 key Return\n";
    // A click at the same point on every second frame from 10 to 1498 makes 745 in all. Nothing
    // here knows when the level appears or when a shot lands, so the clicks cover the whole
    // stretch before the menu keys start at 1500.
    for (int frame = 10; frame < 1500; frame += 2) {
        script += std::to_string(frame) + " click 480 300\n";
    }
    // The wider step of 150 puts Escape on 1500, Up on 1550 and Return on 1600, which leaves 50
    // frames between keys.
    script += leave_through_menu_exit(1500, 200'000, 150);
    const fs::path recording = home.path() / "game.rec";
    const ProcessResult result =
        run_game({(shared_installation() / "GAME.LAB").string()}, home.path(),
                 {input_script(scripts, script), {"KORVALEN_RECORD", recording.string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("Original ending: "), std::string::npos) << result.err;
    // 0 is a finished cinematic's result.
    EXPECT_NE(read_file(recording).find(" cinematic 0\n"), std::string::npos)
        << read_file(recording);
}

TEST(Startup, TheMenuLeadsIntoTheGameAndKeepsItsOptions) {
    const Continuation& code = continuations()[4];
    // The table's level counts from zero and the log's from one, so an entry with level 4 is
    // looked for as "level 5". The sector is compared as stored.
    const std::string arrival = "Elevator: level " + std::to_string(code.level + 1) + ", sector " +
                                std::to_string(code.sector) + ", arrival ";
    const struct {
        const char* name;
        std::string script;
        std::string in_output;
        std::string in_settings;
    } cases[] = {
        // LOAD GAME, the code, Return: the menu ends two seconds later, straight into the level.
        {"a typed code starts on its level without cinematics",
         std::string(through_credits) + "2 key Down\n3 key Return\n4 text " +
             std::string(code.code) + "\n5 key Return\n400 close\n",
         arrival, ""},
        // OPTIONS, AUDIO, volume up; then the window is closed in the menu.
        {"options changed in the menu are kept",
         std::string(through_credits) +
             "2 key Down\n3 key Down\n4 key Return\n5 key Down\n6 key Return\n7 key Right\n"
             "8 close\n",
         "", "master_volume=90\n"},
    };
    const fs::path lab = shared_installation() / "GAME.LAB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case keeps settings saved by one from being read by the next.
        TempDir home;
        const fs::path scripts = home.path() / "scripts";
        fs::create_directory(scripts);
        const ProcessResult result =
            run_game({lab.string()}, home.path(), {input_script(scripts, c.script)});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // The game's log goes to standard error.
        EXPECT_NE(result.err.find(c.in_output), std::string::npos) << result.err;
        // run_game points XDG_DATA_HOME at .local/share in the temporary home, so the settings
        // file is looked for there and not in the user's own folder.
        const fs::path settings =
            home.path() / ".local" / "share" / "Korvalen RE" / "Korvalen RE" / "settings.ini";
        EXPECT_NE(read_file(settings).find(c.in_settings), std::string::npos)
            << read_file(settings);
    }
}

// KORVALEN_PLAYBACK shows a recording in the window in place of the player's input and ends
// after its last frame; a file that is no recording ends the game with 1 and its reason.
TEST(Startup, APlaybackShowsTheRecordingAndEndsAfterItsLastFrame) {
    TempDir home;
    const fs::path scripts = home.path() / "scripts";
    fs::create_directory(scripts);
    const fs::path not_a_recording = home.path() / "notes.txt";
    std::ofstream(not_a_recording) << "shopping list\n";
    const struct {
        fs::path file;
        int exit_code;
        std::string in_log;
    } cases[] = {
        {fs::path(KORVALEN_SOURCE_DIR) / "tests/game/replays/door_walk.rec", 0,
         "Playback finished after 220 frames"},
        {not_a_recording, 1, "Playback of " + not_a_recording.string() + " failed: "},
    };
    // Both cases share one home and write their script to the same folder in turn, which works
    // because the runs follow one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // No close: the playback ends the game by itself.
        const std::string script =
            std::string(through_credits) + std::string(new_game_skipping_opening);
        const ProcessResult result =
            run_game({(shared_installation() / "GAME.LAB").string()}, home.path(),
                     {input_script(scripts, script), {"KORVALEN_PLAYBACK", c.file.string()}});
        EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
        // For the file that is no recording, the text stops after "failed: ", so the reason itself
        // may be reworded without breaking the test.
        EXPECT_NE(result.err.find(c.in_log), std::string::npos) << result.err;
    }
}

TEST(Startup, AMissingLevelPathIsReportedAsTypedWithoutASearch) {
    // A search from the executable's folder would find the installation below it, and the
    // relative path names it from there, but not from the working folder.
    TempDir dir;
    const fs::path program = dir.path() / "bin" / "korvalen";
    // The installation is copied first because that creates the bin folder; copy_file makes no
    // folders and would throw without it.
    copy_installation(shared_installation(), dir.path() / "bin" / "games" / "korvalen");
    fs::copy_file(korvalen_executable(), program);
    // The dot and the doubled slash are deliberate: the message must quote the path character for
    // character, so any tidying of it before printing makes the test fail.
    for (const std::string& typed : {dir.path().string() + "/./nowhere//GAME.LAB",
                                     std::string("./games/korvalen//GAME.LAB")}) {
        const ProcessResult result = run_game({typed}, dir.path(), {}, program, dir.path());
        EXPECT_EQ(result.exit_code, 1) << typed;
        const std::string expected = invalid_text(typed, "Cannot open GAME.LAB: " + typed);
        EXPECT_NE(result.err.find(expected), std::string::npos)
            << "expected: " << expected << "\nlog: " << result.err;
        // The search logs its base folder when it starts, so the absence of that line shows that a
        // path given on the command line is not replaced by one found elsewhere.
        EXPECT_EQ(result.err.find("Original data search base"), std::string::npos) << result.err;
    }
}

TEST(Startup, ARelativeLevelPathIsValidatedAndPlayedFromTheWorkingDirectory) {
    TempDir home;
    const fs::path install = shared_installation();
    struct Case {
        fs::path working_directory;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {install.parent_path(), (install.filename() / "GAME.LAB").string()},
        {install, "GAME.LAB"}, // the folder of GAME.LAB is empty: DATA is the working one's
    };
    for (const Case& c : cases) {
        // Only the working directory and the typed path change between the cases. The home is
        // shared, since neither run depends on what the other saved.
        const ProcessResult result =
            run_game({c.typed}, home.path(), {}, korvalen_executable(), c.working_directory);
        EXPECT_EQ(result.exit_code, 0) << c.typed << "\n" << result.err;
        EXPECT_NE(result.out.find("GAME.LAB: 30 levels\n"), std::string::npos) << c.typed;
        EXPECT_NE(result.out.find("Initial camera: x="), std::string::npos) << c.typed;
    }
}

TEST(Startup, NothingBesideTheExecutableAsksForTheOriginalFiles) {
    TempDir dir;
    const fs::path copy = dir.path() / "korvalen";
    // The search starts at the executable's folder, so the program is copied to a place with no
    // game data around it. Run from its build folder, it could meet an installation there.
    fs::copy_file(korvalen_executable(), copy);
    const ProcessResult result = run_process(copy.string(), {},
                                             {{"HOME", dir.path().string()},
                                              {"SDL_VIDEODRIVER", "dummy"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              input_script(dir.path(), play_frames_script(1))});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(
        result.err.find("Korvalen RE requires the original In Korvalen files.\nPlace GAME.LAB "
                        "and KORVALEN.EXE beside the executable or in a subfolder, with "
                        "their original DATA folder beside GAME.LAB.\nFor a macOS .app, the "
                        "same layout is accepted beside the .app."),
        std::string::npos)
        << result.err;
}

TEST(Startup, FindsTheInstallationInASubfolderOfTheExecutable) {
    TempDir dir;
    fs::copy_file(korvalen_executable(), dir.path() / "korvalen");
    // The data lies two folders below the executable, so looking only at its direct subfolders
    // would not be enough.
    copy_installation(shared_installation(), dir.path() / "games" / "korvalen");
    const ProcessResult result = run_process((dir.path() / "korvalen").string(), {},
                                             {{"HOME", dir.path().string()},
                                              {"SDL_VIDEODRIVER", "dummy"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              input_script(dir.path(), play_frames_script(1))});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The log goes to standard error, and the base folder is expected there with a trailing slash.
    EXPECT_NE(result.err.find("Original data search base: " + dir.path().string() + "/"),
              std::string::npos)
        << result.err;
}

TEST(Startup, DiagnosticsFileOnlyWithATraceVariableAndTruncatedEachRun) {
    TempDir home;
    const fs::path lab = shared_installation() / "GAME.LAB";
    const fs::path log = home.path() / ".local" / "share" / "Korvalen RE" / "Korvalen RE" /
                         "korvalen-diagnostics.log";
    // This run must come first, in a fresh home: once a traced run has made the file, its absence
    // could no longer be checked.
    run_game({lab.string()}, home.path());
    EXPECT_FALSE(fs::exists(log));

    for (int run = 0; run < 2; ++run) {
        run_game({lab.string()}, home.path(), {{"KORVALEN_SURGE_TRACE", ""}});
        const std::string text = read_file(log);
        const std::string line = " Diagnostics file: " + log.string() + "\n";
        ASSERT_NE(text.find(line), std::string::npos) << text;
        // The first and last positions agree only if the line occurs once. A log that was appended
        // to would hold it twice after the second run.
        EXPECT_EQ(text.find(line), text.rfind(line)) << "the file is truncated on each run";
        // The log's first word has to be a number above zero. stoull throws if the text does not
        // start with one, which also fails the test.
        EXPECT_GT(std::stoull(text.substr(0, text.find(' '))), 0u);
    }
}

} // namespace
} // namespace korvalen
