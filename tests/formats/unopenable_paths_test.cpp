/*
 * Runs a table of file loaders twice, once with the file absent and once with a folder under its
 * name, and requires the same error text both times. A row names the file, calls the loader and
 * builds the expected message, in some rows from the full path. The missing case must run first,
 * because the folder then stays in place until the row is done.
 */
#include "formats/anm.hpp"
#include "formats/dss.hpp"
#include "formats/exe_text.hpp"
#include "formats/interface_font.hpp"
#include "formats/palette.hpp"
#include "formats/spr.hpp"
#include "formats/texture_bank.hpp"
#include "support/temp_dir.hpp"
#include "synth/palette_writer.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Every reader that opens a file by path, given a name in the data folder `d`.
struct Reader {
    const char* name;
    // Must be the name that load opens, because the test creates its folder there and passes this
    // path to message. With another name the loader would meet a missing file in both rounds and
    // the folder case would go untested.
    const char* file;
    std::function<void(const fs::path& d)> load;
    std::function<std::string(const fs::path& file)> message;
};

std::string cannot_open(const fs::path& file) {
    return "Cannot open " + file.string();
}

// The wall and floor rows use palette 2, which the test supplies, so they get past the palette and
// reach the bank. The palette row opens PAL1.PAL and so does not clash with that file.
const Reader readers[] = {
    {"palette", "PAL1.PAL", [](const fs::path& d) { load_pal(d / "PAL1.PAL"); }, cannot_open},
    {"sprite bank", "OBJET1.SPR", [](const fs::path& d) { load_spr(d / "OBJET1.SPR"); },
     [](const fs::path& f) { return "Cannot read SPR or invalid size: " + f.string(); }},
    {"wall bank", "DALLE1.DAL", [](const fs::path& d) { load_wall_bank(d, 1, 2); }, cannot_open},
    {"floor bank", "SOL1.DAS", [](const fs::path& d) { load_floor_bank(d, 1, 2); }, cannot_open},
    {"wall overlays", "ADALLE.SPR", [](const fs::path& d) { load_wall_overlays(d, 2); },
     cannot_open},
    {"sound", "ALARME1.DSS", [](const fs::path& d) { load_dss_sound(d / "ALARME1.DSS"); },
     [](const fs::path& f) { return "Cannot read DSS or unsupported size: " + f.string(); }},
    {"sound bank", "BANK.DSS", [](const fs::path& d) { load_dss_bank(d / "BANK.DSS"); },
     [](const fs::path& f) { return "Cannot read DSS or unsupported size: " + f.string(); }},
    {"animation", "INTRO.ANM", [](const fs::path& d) { load_anm(d / "INTRO.ANM"); },
     [](const fs::path& f) { return "Cannot open ANM: " + f.string(); }},
    {"picture", "TITLE.VGA", [](const fs::path& d) { load_vga(d / "TITLE.VGA"); },
     [](const fs::path& f) { return "Cannot open VGA: " + f.string(); }},
    {"interface font", "FONT8.FNT",
     [](const fs::path& d) { load_interface_font(d / "FONT8.FNT", 8); }, cannot_open},
    {"executable check", "KORVALEN.EXE",
     [](const fs::path& d) { check_exe_text_blocks(d / "KORVALEN.EXE"); },
     [](const fs::path&) {
         return std::string("KORVALEN.EXE is too small for the original introduction text");
     }},
    {"executable texts", "KORVALEN.EXE",
     [](const fs::path& d) { load_shuttle_texts(d / "KORVALEN.EXE"); },
     [](const fs::path&) {
         return std::string("Missing or unsupported shuttle text in KORVALEN.EXE");
     }},
};

std::string load_error(const Reader& reader, const fs::path& dir) {
    try {
        // std::filesystem::filesystem_error is also a runtime_error, so one that escapes a loader
        // shows up as a wrong text in the comparison.
        reader.load(dir);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(accepted)";
}

// Some systems open a folder as a stream that only fails when read; it must not pass for a file
// of the wrong size or content.
TEST(UnopenablePaths, AFolderFailsLikeAMissingFile) {
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        // A new folder per row is needed because two rows use KORVALEN.EXE: the directory made for
        // the first would spoil the missing case of the second.
        testing_support::TempDir dir;
        synth::save_pal(dir.path() / "PAL2.PAL", synth::ramp_palette());
        const fs::path file = dir.path() / reader.file;
        const std::string expected = reader.message(file);

        EXPECT_EQ(load_error(reader, dir.path()), expected) << "missing";
        fs::create_directory(file);
        EXPECT_EQ(load_error(reader, dir.path()), expected) << "folder";
    }
}

} // namespace
} // namespace korvalen
