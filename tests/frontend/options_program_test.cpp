/*
 * Runs the real executable as a child process with scripted input and checks the settings file it
 * leaves behind. One run edits options in the menu and then closes the window; the other starts
 * from a stored resolution that does not fit.
 */
#include "support/input_script.hpp"
#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// This must match the XDG_DATA_HOME passed to the program, or the tests would look at a file it
// never writes.
fs::path settings_file(const fs::path& home) {
    return home / ".local" / "share" / "Korvalen RE" / "Korvalen RE" / "settings.ini";
}

// A missing file reads as an empty string, so the comparison fails with a clear message.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The real executable on the generated installation, headless, with a private HOME.
ProcessResult run_with_script(const fs::path& home, const std::string& script) {
    std::map<std::string, std::string> env{{"HOME", home.string()},
                                           {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                                           {"SDL_VIDEODRIVER", "dummy"},
                                           {"SDL_AUDIODRIVER", "dummy"}};
    // Inserting into a map keeps existing keys, so the script's variables cannot replace the four
    // above.
    env.insert(input_script(home, script));
    return run_process(korvalen_executable(), {(shared_installation() / "GAME.LAB").string()}, env);
}

std::string at_menu(const std::string& keys) {
    std::string script;
    const std::string frame = std::to_string(first_menu_frame) + " key ";
    for (std::size_t at = 0; at < keys.size();) {
        const std::size_t end = keys.find(' ', at);
        script += frame + keys.substr(at, end - at) + "\n";
        // Adding one to npos would wrap to 0 and repeat the words forever, so the last word ends
        // the loop explicitly.
        at = end == std::string::npos ? keys.size() : end + 1;
    }
    return script;
}

TEST(OptionsProgram, OptionsChangedInTheMenuAreInTheSettingsFileAfterExit) {
    TempDir home;
    // OPTIONS; VIDEO: aspect 4:3, the first scale, fisheye on; AUDIO: volume 70; LANGUAGE:
    // ESPAÑOL; then the window is closed from the menu.
    const std::string script =
        std::string(through_credits) +
        at_menu("Down Down Return Return Right Down Right Down Return Escape Down Return Left "
                "Escape Down Down Down Return Down Return") +
        std::to_string(first_menu_frame + 1) + " close\n";
    // Escape returns the cursor to the first options row, which is why three Downs after AUDIO
    // reach LANGUAGE. The close comes a frame later, after the keys.
    const ProcessResult result = run_with_script(home.path(), script);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Resolution holds the scale factor, so the first step above the original is 2, not its list
    // position 1.
    EXPECT_EQ(read_text(settings_file(home.path())),
              "aspect=0\nresolution=2\nfisheye=1\nfloor_and_ceiling=1\ncolored_lights=1\n"
              "vsync=0\nmaster_volume=70\nclassic_controls=0\nignore_locker_codes=0\n"
              "language=2\n");
}

// A scale the display cannot give is corrected at start-up and kept before anything is shown.
TEST(OptionsProgram, AStoredResolutionTheDisplayLacksIsCorrectedAtStartUp) {
    TempDir home;
    const fs::path path = settings_file(home.path());
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(path, std::ios::binary) << "resolution=24\nmaster_volume=30\n";
    const ProcessResult result = run_with_script(home.path(), "1 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string saved = read_text(path);
    EXPECT_NE(saved.find("resolution=1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("master_volume=30\n"), std::string::npos) << saved;
}

} // namespace
} // namespace korvalen
