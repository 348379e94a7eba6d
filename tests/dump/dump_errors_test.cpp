/*
 * Runs the korvalen-dump command with bad arguments, missing files, blocked outputs and files cut
 * short, and compares exit codes and whole error texts. Most tests call run_tool and look at its
 * captured output, while the last one starts the built program as a separate process. Tests that
 * damage input first make their own copy of the shared installation, which other tests rely on.
 * For cut files the expected text comes from calling the reader directly, so the tool must pass
 * that message on unchanged.
 */
#include "dump/dump_fixture.hpp"
#include "formats/anm.hpp"
#include "formats/level_file.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "formats/texture_bank.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace dump_test;
using testing_support::shared_installation;
using testing_support::TempDir;

// The intact level file, for cases where the fault lies elsewhere.
std::string lab() {
    return (shared_installation() / "GAME.LAB").string();
}

std::string usage_of(const std::string& command) {
    return "korvalen-dump: Usage: korvalen-dump " + command + "\n";
}

// Bad arguments stop before anything is read or written, each with its own line.
TEST(DumpErrors, BadArgumentsAreNamedWithExitCodeOne) {
    TempDir folder;
    // Neither path is created here. The checks after the loop use them to show that no refused
    // command left a folder or picture behind.
    const std::string out = (folder.path() / "out").string();
    const std::string png = (folder.path() / "v.png").string();
    const std::string view_usage =
        usage_of("view GAME.LAB N X Y DEGREES WxH OUT.png [--walls-only] [--fisheye]");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The values sit just outside what is accepted: levels 0 and 31 around 1 to 30, and a height
    // of 8193 against a limit of 8192. "1st" shows that a leading digit is not enough, "nan" is a
    // number but not finite, and "1e999" is too large for a double. The option --walls-only
    // belongs to view, so level rejects it. A 1x200 picture passes the size check and is refused
    // only because of the fisheye option.
    const std::vector<Case> cases = {
        {{}, dump::usage_text()},
        {{"levels", lab(), "1"},
         "korvalen-dump: Unknown command \"levels\"\n" + dump::usage_text()},
        {{"sprites", data_file("CASQUE.SPR").string()},
         usage_of("sprites FILE.SPR PALETTE.PAL OUTDIR")},
        {{"anim", data_file("TITRE.ANM").string(), out, "extra"},
         usage_of("anim FILE.ANM|FILE.VGA OUTDIR")},
        {{"level", lab()}, usage_of("level GAME.LAB N")},
        {{"map", lab(), "1"}, usage_of("map GAME.LAB N OUT.svg")},
        {{"view", lab(), "1", "0", "0", "0", "320x200"}, view_usage},
        {{"level", lab(), "0"},
         "korvalen-dump: The level must be a number from 1 to 30, not \"0\"\n"},
        {{"level", lab(), "31"},
         "korvalen-dump: The level must be a number from 1 to 30, not \"31\"\n"},
        {{"map", lab(), "1st", out},
         "korvalen-dump: The level must be a number from 1 to 30, not \"1st\"\n"},
        {{"level", lab(), ""},
         "korvalen-dump: The level must be a number from 1 to 30, not \"\"\n"},
        {{"level", lab(), "1", "--walls-only"}, "korvalen-dump: Unknown option --walls-only\n"},
        {{"view", lab(), "1", "nan", "0", "0", "320x200", png},
         "korvalen-dump: X must be a finite number, not \"nan\"\n"},
        {{"view", lab(), "1", "0", "1e999", "0", "320x200", png},
         "korvalen-dump: Y must be a finite number, not \"1e999\"\n"},
        {{"view", lab(), "1", "0", "0", "north", "320x200", png},
         "korvalen-dump: DEGREES must be a finite number, not \"north\"\n"},
        {{"view", lab(), "1", "0", "0", "0", "320", png},
         "korvalen-dump: The picture size must be WIDTHxHEIGHT, each from 1 to 8192, not "
         "\"320\"\n"},
        {{"view", lab(), "1", "0", "0", "0", "0x200", png},
         "korvalen-dump: The picture size must be WIDTHxHEIGHT, each from 1 to 8192, not "
         "\"0x200\"\n"},
        {{"view", lab(), "1", "0", "0", "0", "320x8193", png},
         "korvalen-dump: The picture size must be WIDTHxHEIGHT, each from 1 to 8192, not "
         "\"320x8193\"\n"},
        {{"view", lab(), "1", "0", "0", "0", "-4x200", png},
         "korvalen-dump: The picture size must be WIDTHxHEIGHT, each from 1 to 8192, not "
         "\"-4x200\"\n"},
        {{"view", lab(), "1", "0", "0", "0", "320x200", png, "--floor"},
         "korvalen-dump: Unknown option --floor\n"},
        {{"view", lab(), "1", "0", "0", "0", "1x200", png, "--fisheye"},
         "korvalen-dump: The world pass cannot draw a 1x200 picture with the fisheye effect\n"},
        {{"anim", data_file("CASQUE.SPR").string(), out},
         "korvalen-dump: Cannot tell an animation from a picture by its name, expected .ANM or "
         ".VGA: " +
             data_file("CASQUE.SPR").string() + "\n"},
    };
    for (const Case& c : cases) {
        // front and back must not be called on an empty vector, and the first case has no
        // arguments.
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments")
                                    : c.args.front() + " " + c.args.back());
        const DumpResult result = run_tool(c.args);
        EXPECT_EQ(result.exit_code, 1);
        // The whole text is compared, so an extra line, a missing line feed or a second message
        // fails the case as well.
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(png));
}

// Files that cannot be read or written where asked.
TEST(DumpErrors, MissingFilesAndUnwritableOutputsAreNamed) {
    TempDir folder;
    const fs::path blocker = folder.path() / "a file";
    // A regular file stands where a folder would be needed, so nothing can be created beneath it
    // whatever the user's permissions are. The temporary stream closes at the end of this
    // statement, so the file exists before the tool runs.
    std::ofstream(blocker) << "x";
    const std::string missing = (folder.path() / "none").string();
    const std::string below_file = (blocker / "out.svg").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Some cases have more than one fault and fix which is reported first. With both the palette
    // and the output folder missing, the palette is named, so the inputs are read before the
    // folder matters. The missing animation still ends in .ANM, because a name without a known
    // ending would be refused before the file is opened.
    const std::vector<Case> cases = {
        {{"sprites", missing, data_file("PAL1.PAL").string(), missing},
         "Cannot read SPR or invalid size: " + missing},
        {{"sprites", data_file("CASQUE.SPR").string(), missing, missing}, "Cannot open " + missing},
        {{"sprites", data_file("CASQUE.SPR").string(), data_file("PAL1.PAL").string(),
          blocker.string()},
         "Cannot create the output folder " + blocker.string()},
        {{"anim", missing + ".ANM", missing}, "Cannot open ANM: " + missing + ".ANM"},
        {{"level", missing, "3"}, "Cannot open GAME.LAB: " + missing},
        {{"map", lab(), "2", below_file}, "Cannot write " + below_file},
        {{"view", lab(), "1", "300", "300", "0", "8x8", (blocker / "v.png").string()},
         "Cannot write PNG file: " + (blocker / "v.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.err);
        const DumpResult result = run_tool(c.args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "korvalen-dump: " + c.err + "\n");
    }
}

// A file cut short gives exactly the message its reader gives, whichever subcommand reads it.
TEST(DumpErrors, TruncatedFilesGiveTheirReadersMessage) {
    // `args` builds the command line and `reader` makes the library call that must fail in the
    // same way. Both take the root folder as a parameter because each case gets its own temporary
    // installation, which does not exist yet when the table is built.
    struct Case {
        std::string name;
        std::string file;    // relative to the installation
        std::ptrdiff_t keep; // bytes kept; a negative count is cut from the end
        std::function<std::vector<std::string>(const fs::path& root)> args;
        std::function<void(const fs::path& root)> reader;
    };
    const auto lab_in = [](const fs::path& root) { return (root / "GAME.LAB").string(); };
    const auto level_args = [&](const char* n) {
        // The inner lambda captures by copy because it outlives the call that makes it: it is
        // stored in the table and run later. The pointer n stays valid since the callers pass
        // string literals.
        return [=](const fs::path& root) {
            return std::vector<std::string>{"level", lab_in(root), n};
        };
    };
    const auto view_args = [&](const fs::path& root) {
        return std::vector<std::string>{"view", lab_in(root), "1",     "300",
                                        "300",  "0",          "32x20", (root / "v.png").string()};
    };
    const auto sprites_args = [](const fs::path& root) {
        return std::vector<std::string>{"sprites", (root / "DATA" / "CASQUE.SPR").string(),
                                        (root / "DATA" / "PAL1.PAL").string(),
                                        (root / "out").string()};
    };
    // The reader counts levels from 0 while the command counts from 1, so "30" on the command line
    // is paired with index 29 here. A wrong pairing could compare the messages of two different
    // levels.
    const auto level_reader = [&](std::size_t index) {
        return [=](const fs::path& root) { load_level(lab_in(root), index); };
    };
    // The cuts fall at different depths, from the first bytes of a header to the very last byte,
    // so the readers stop at different stages. One level file is cut for level, map and view
    // alike, and the view cases also reach the wall, floor and panel files, which that command
    // loads for itself.
    const std::vector<Case> cases = {
        {"GAME.LAB header", "GAME.LAB", 10, level_args("1"), level_reader(0)},
        {"GAME.LAB in level 30", "GAME.LAB", -1, level_args("30"), level_reader(29)},
        {"GAME.LAB for a map", "GAME.LAB", 200,
         [&](const fs::path& root) {
             return std::vector<std::string>{"map", lab_in(root), "2", (root / "m.svg").string()};
         },
         level_reader(1)},
        {"GAME.LAB for a view", "GAME.LAB", 2000, view_args, level_reader(0)},
        {"SPR count", "DATA/CASQUE.SPR", 3, sprites_args,
         [](const fs::path& root) { load_spr(root / "DATA" / "CASQUE.SPR"); }},
        {"SPR table", "DATA/CASQUE.SPR", 40, sprites_args,
         [](const fs::path& root) { load_spr(root / "DATA" / "CASQUE.SPR"); }},
        {"SPR last image", "DATA/CASQUE.SPR", -1, sprites_args,
         [](const fs::path& root) { load_spr(root / "DATA" / "CASQUE.SPR"); }},
        {"palette", "DATA/PAL1.PAL", 767, sprites_args,
         [](const fs::path& root) { load_pal(root / "DATA" / "PAL1.PAL"); }},
        {"ANM header", "DATA/TITRE.ANM", 100,
         [](const fs::path& root) {
             return std::vector<std::string>{"anim", (root / "DATA" / "TITRE.ANM").string(),
                                             (root / "out").string()};
         },
         [](const fs::path& root) { load_anm(root / "DATA" / "TITRE.ANM"); }},
        {"ANM last frame", "DATA/MORT1.ANM", -3,
         [](const fs::path& root) {
             return std::vector<std::string>{"anim", (root / "DATA" / "MORT1.ANM").string(),
                                             (root / "out").string()};
         },
         [](const fs::path& root) { load_anm(root / "DATA" / "MORT1.ANM"); }},
        {"VGA picture", "DATA/A_LEVEL.VGA", 1000,
         [](const fs::path& root) {
             return std::vector<std::string>{"anim", (root / "DATA" / "A_LEVEL.VGA").string(),
                                             (root / "out").string()};
         },
         [](const fs::path& root) { load_vga(root / "DATA" / "A_LEVEL.VGA"); }},
        {"wall bank", "DATA/DALLE1.DAL", 4440, view_args,
         [](const fs::path& root) { load_wall_bank(root / "DATA", 1, 1); }},
        {"floor bank", "DATA/SOL1.DAS", 32767, view_args,
         [](const fs::path& root) { load_floor_bank(root / "DATA", 1, 1); }},
        {"wall panels", "DATA/ADALLE.SPR", -10, view_args,
         [](const fs::path& root) { load_wall_overlays(root / "DATA", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        testing_support::copy_installation(shared_installation(), root.path());
        const fs::path file = root.path() / c.file;
        // The size has to be taken before the file is replaced, since a negative count is relative
        // to the full length. For a file of 5000 bytes, -3 keeps 4997, while 40 keeps 40 whatever
        // the size.
        const auto size = static_cast<std::ptrdiff_t>(fs::file_size(file));
        // The bytes come from the shared installation and go to the private copy, so the source is
        // never shortened.
        write_truncated(shared_installation() / c.file, file,
                        static_cast<std::size_t>(c.keep < 0 ? size + c.keep : c.keep));
        std::string expected;
        try {
            c.reader(root.path());
        } catch (const std::exception& error) {
            expected = error.what();
        }
        // An empty text means that the reader did not throw, and then there is nothing to compare
        // the tool with. Being an ASSERT, it ends the whole test, so the cases after it do not
        // run.
        ASSERT_NE(expected, "") << "the reader accepts the cut file";
        const DumpResult result = run_tool(c.args(root.path()));
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "korvalen-dump: " + expected + "\n");
        // Only the view cases name this file. For them it shows that the inputs are read before
        // any picture is written.
        EXPECT_FALSE(fs::exists(root.path() / "v.png"));
    }
}

// Without the floor and ceiling the view never reads their bank.
TEST(DumpErrors, WallsOnlyViewDoesNotNeedTheFloorBank) {
    TempDir root;
    testing_support::copy_installation(shared_installation(), root.path());
    fs::remove(root.path() / "DATA" / "SOL1.DAS");
    const std::vector<std::string> args = {
        "view",  (root.path() / "GAME.LAB").string(), "1", "300", "300", "0",
        "32x20", (root.path() / "v.png").string()};
    // The same command must fail first without the option. Otherwise the success below would not
    // show that --walls-only is what makes the floor bank unnecessary.
    EXPECT_EQ(run_tool(args).exit_code, 1);
    std::vector<std::string> walls_only = args;
    walls_only.push_back("--walls-only");
    const DumpResult result = run_tool(walls_only);
    EXPECT_EQ(result.exit_code, 0) << result.err;
}

// The real program: streams and exit codes as a shell sees them.
TEST(DumpErrors, RealToolSeparatesOutputFromErrors) {
    TempDir root;
    testing_support::copy_installation(shared_installation(), root.path());
    write_truncated(shared_installation() / "GAME.LAB", root.path() / "GAME.LAB", 50);
    // The build has to define KORVALEN_BINARY_DIR and produce the program there before this test
    // can run.
    const std::string program = std::string(KORVALEN_BINARY_DIR) + "/korvalen-dump";
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        bool has_out;
        bool has_err;
    };
    // Usage text asked for with --help is a success on the output stream, while running without
    // arguments is an error on the other stream. The two level cases differ only in the file,
    // whole or cut to 50 bytes, so the exit code and the stream follow from its contents.
    const std::vector<Case> cases = {
        {{"--help"}, 0, true, false},
        {{}, 1, false, true},
        {{"level", lab(), "4"}, 0, true, false},
        {{"level", (root.path() / "GAME.LAB").string(), "4"}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.back());
        const testing_support::ProcessResult result = testing_support::run_process(program, c.args);
        EXPECT_EQ(result.exit_code, c.exit_code);
        // Only the presence of text on each stream is compared here. Requiring the other stream to
        // be empty means that a failed command may not leave partial output for a shell pipe to
        // pick up.
        EXPECT_EQ(!result.out.empty(), c.has_out) << result.out;
        EXPECT_EQ(!result.err.empty(), c.has_err) << result.err;
    }
}

} // namespace
} // namespace korvalen
