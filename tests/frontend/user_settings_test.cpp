/*
 * Checks how user settings are parsed, formatted, loaded and saved, from single key=value lines up
 * to real files. The parsing tests apply text to a UserSettings object and compare the result with
 * the defaults plus the expected changes. Tests that touch the disk use a fixture with a temporary
 * folder of its own, so the files one writes cannot reach another. The failure tests look at the
 * returned bool, the collected log lines and what is left on disk, because a failed save must
 * leave the existing target as it was.
 */
#include "frontend/user_settings.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvalen {

// Readable failures: the stored fields by their file keys.
void PrintTo(const UserSettings& s, std::ostream* out) {
    *out << format_settings(s) << "native=" << s.native << " resolution(field)=" << s.resolution
         << " native_size=" << s.native_width << "x" << s.native_height
         << " selected_size=" << s.selected_width << "x" << s.selected_height;
}

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SettingsFolder : public testing::Test {
protected:
    // The process id and test name keep parallel runs apart. The folder is emptied before use as
    // well as afterwards, since a killed run never reaches TearDown and process ids get reused; an
    // old settings.ini would upset the test that expects no file.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("korvalen-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path path(const std::string& name) const { return folder_ / name; }

    // Binary mode keeps \r\n and zero bytes exactly as given. The stream's destructor flushes and
    // closes the file, so it is complete when the caller goes on to load it.
    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened gives an empty string, so a match with non-empty text also
    // shows that the file exists.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The directory iterator promises no order; sort the result before comparing it with more than
    // one name.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
};

// Builds an expected value from the defaults plus the fields a case changes. The parameter's
// concrete signature is what lets callers pass lambdas taking auto&.
UserSettings changed(const std::function<void(UserSettings&)>& change) {
    UserSettings settings;
    change(settings);
    return settings;
}

TEST(UserSettings, LineRulesTakeOnlyWellFormedValuesInRange) {
    struct Case {
        std::string line;
        UserSettings expected;
    };
    const UserSettings unchanged;
    // Each accepted line sets something other than the default, so a line wrongly ignored cannot
    // pass. Spaces, signs, hex and a second \r spoil a line, while a single trailing \r is
    // tolerated. Leading zeros are allowed: the eleven digits of 00000000002 give 2. 4294967296 is
    // 2^32, which would wrap to the valid aspect 0 in 32 bits, so it has to be rejected rather
    // than truncated.
    const std::vector<Case> cases = {
        {"master_volume=0", changed([](auto& s) { s.master_volume = 0; })},
        {"master_volume=100", changed([](auto& s) { s.master_volume = 100; })},
        {"master_volume=101", unchanged},
        {"fisheye=1", changed([](auto& s) { s.fisheye = true; })},
        {"fisheye= 1", unchanged},
        {"fisheye=1 ", unchanged},
        {"fisheye =1", unchanged},
        {" fisheye=1", unchanged},
        {"FISHEYE=1", unchanged},
        {"fisheye=2", unchanged},
        {"fisheye=", unchanged},
        {"fisheye", unchanged},
        {"fisheye=+1", unchanged},
        {"fisheye=-1", unchanged},
        {"fisheye=1=1", unchanged},
        {"fisheye=0x1", unchanged},
        {"fisheye=1\r", changed([](auto& s) { s.fisheye = true; })},
        {"fisheye=1\r\r", unchanged},
        {"floor_and_ceiling=0", changed([](auto& s) { s.floor_and_ceiling = false; })},
        {"colored_lights=0", changed([](auto& s) { s.colored_lights = false; })},
        {"vsync=1", changed([](auto& s) { s.vsync = true; })},
        {"classic_controls=1", changed([](auto& s) { s.classic_controls = true; })},
        {"ignore_locker_codes=1", changed([](auto& s) { s.ignore_locker_codes = true; })},
        {"aspect=0", changed([](auto& s) { s.aspect = 0; })},
        {"aspect=4", unchanged},
        {"aspect=00000000002", changed([](auto& s) { s.aspect = 2; })},
        {"aspect=4294967296", unchanged},
        {"aspect=12345678901", unchanged},
        {"resolution=0", changed([](auto& s) { s.native = true; })},
        {"resolution=24", changed([](auto& s) { s.resolution = 24; })},
        {"resolution=25", unchanged},
        {"language=0", changed([](auto& s) { s.language = 0; })},
        {"language=2", changed([](auto& s) { s.language = 2; })},
        {"language=3", unchanged},
        {"volume=50", unchanged},
        {"=1", unchanged},
        {"", unchanged},
    };
    for (const Case& c : cases) {
        UserSettings settings;
        apply_settings_line(settings, c.line);
        EXPECT_EQ(settings, c.expected) << "line: " << c.line;
    }
}

TEST(UserSettings, LaterLinesWinAndNativeFollowsTheLastResolution) {
    UserSettings settings;
    // resolution=0 turns native on and resolution=3 turns it off again. The out-of-range 101 is
    // dropped without disturbing its neighbours, so the volume goes from 30 to 40.
    apply_settings_text(settings, "resolution=0\nmaster_volume=30\nresolution=3\n"
                                  "master_volume=101\nmaster_volume=40");
    EXPECT_FALSE(settings.native);
    EXPECT_EQ(settings.resolution, 3);
    EXPECT_EQ(settings.master_volume, 40);

    // The object still holds resolution 3 from the first text. Choosing native puts the field back
    // to 1 instead of keeping the old scale.
    apply_settings_text(settings, "resolution=0\n");
    EXPECT_TRUE(settings.native);
    EXPECT_EQ(settings.resolution, 1);
}

TEST(UserSettings, WritesTheTenLinesInOrder) {
    UserSettings settings;
    settings.native = true;
    // Native hides the scale: the field holds 5, yet the text says resolution=0, so the 5 does not
    // survive a save.
    settings.resolution = 5;
    settings.fisheye = true;
    settings.vsync = true;
    settings.master_volume = 0;
    settings.language = 2;
    EXPECT_EQ(format_settings(settings), "aspect=3\nresolution=0\nfisheye=1\nfloor_and_ceiling=1\n"
                                         "colored_lights=1\nvsync=1\nmaster_volume=0\n"
                                         "classic_controls=0\nignore_locker_codes=0\nlanguage=2\n");
}

TEST(UserSettings, SettingsFileLivesInThePreferenceFolder) {
    EXPECT_EQ(settings_path("/home/u/prefs"), fs::path("/home/u/prefs/settings.ini"));
    // An empty folder must not turn into a relative settings.ini in the working directory. The
    // empty path is then accepted by load_settings, which gives defaults, and by save_settings,
    // which returns false without logging.
    EXPECT_TRUE(settings_path("").empty());
}

TEST_F(SettingsFolder, DefaultsWhenNothingCanBeRead) {
    const UserSettings defaults;
    EXPECT_EQ(load_settings(path("settings.ini"), path("KORVALEN.CFG")), defaults);
    EXPECT_EQ(load_settings("", ""), defaults);
    // A folder where a file is expected reads as nothing.
    EXPECT_EQ(load_settings(folder_, folder_), defaults);
    // The comparisons above would hold for whatever the defaults were, so the values themselves
    // are pinned here.
    EXPECT_EQ(defaults.aspect, 3);
    EXPECT_EQ(defaults.resolution, 1);
    EXPECT_EQ(defaults.master_volume, 80);
    EXPECT_EQ(defaults.language, 1);
    EXPECT_TRUE(defaults.floor_and_ceiling);
    EXPECT_TRUE(defaults.colored_lights);
    EXPECT_FALSE(defaults.native || defaults.fisheye || defaults.vsync ||
                 defaults.classic_controls || defaults.ignore_locker_codes);
}

TEST_F(SettingsFolder, SavedSettingsLoadBackTheSame) {
    // The second case moves all ten stored fields off their defaults, so a key missing on either
    // side shows up. The native case leaves resolution at 1 on purpose: it is stored as
    // resolution=0 and loads back as 1, so another scale there could not compare equal.
    std::vector<UserSettings> cases = {
        UserSettings{},
        changed([](auto& s) {
            s.aspect = 0;
            s.fisheye = true;
            s.floor_and_ceiling = false;
            s.colored_lights = false;
            s.resolution = 24;
            s.vsync = true;
            s.master_volume = 0;
            s.classic_controls = true;
            s.language = 0;
            s.ignore_locker_codes = true;
        }),
        changed([](auto& s) {
            s.aspect = 2;
            s.native = true;
            s.master_volume = 100;
            s.language = 2;
        }),
    };
    for (const UserSettings& settings : cases) {
        ASSERT_TRUE(save_settings(settings, path("settings.ini")));
        EXPECT_EQ(load_settings(path("settings.ini"), ""), settings);
    }
    // Three saves went to the same path, so this shows that an existing file is replaced and no
    // temporary remains.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.ini"});
}

// Fields are checked one by one because the loaded object is meant to differ from the saved one:
// native comes back, the pixel sizes return to 0.
TEST_F(SettingsFolder, RunTimeSizesAreNeitherStoredNorLoaded) {
    UserSettings settings;
    settings.native = true;
    settings.native_width = 3840;
    settings.native_height = 2160;
    settings.selected_width = 3840;
    settings.selected_height = 2160;
    ASSERT_TRUE(save_settings(settings, path("settings.ini")));
    const UserSettings loaded = load_settings(path("settings.ini"), "");
    EXPECT_TRUE(loaded.native);
    EXPECT_EQ(loaded.resolution, 1);
    EXPECT_EQ(loaded.native_width + loaded.native_height, 0);
    EXPECT_EQ(loaded.selected_width + loaded.selected_height, 0);
}

TEST_F(SettingsFolder, CarriageReturnLineEndingsReadLikeLineFeeds) {
    const std::string lines[] = {"aspect=1", "fisheye=1", "master_volume=35", "language=0"};
    std::string lf;
    std::string crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    write(path("lf.ini"), lf);
    write(path("crlf.ini"), crlf);
    // The last line may lack its line ending.
    write(path("unterminated.ini"), crlf.substr(0, crlf.size() - 2));

    // All three files must give this result. The unterminated one has its final \r\n cut off, so
    // language=0 ends at the end of the file.
    const UserSettings expected = changed([](auto& s) {
        s.aspect = 1;
        s.fisheye = true;
        s.master_volume = 35;
        s.language = 0;
    });
    EXPECT_EQ(load_settings(path("lf.ini"), ""), expected);
    EXPECT_EQ(load_settings(path("crlf.ini"), ""), expected);
    EXPECT_EQ(load_settings(path("unterminated.ini"), ""), expected);
}

// The long value would be 1 if parsed and 0 if cut short. The default 3 shows that the whole line
// was dropped, and the volume shows that reading resumed at the next line.
TEST_F(SettingsFolder, HugeLinesAreSkippedWithoutLosingTheRest) {
    write(path("settings.ini"),
          "language=2\naspect=" + std::string(1 << 20, '0') + "1\nmaster_volume=10\n");
    const UserSettings loaded = load_settings(path("settings.ini"), "");
    EXPECT_EQ(loaded.language, 2);
    EXPECT_EQ(loaded.aspect, 3);
    EXPECT_EQ(loaded.master_volume, 10);
}

// Only a file of exactly 13 bytes counts: its last byte gives the setting, with 0 as off and 1 or
// 7 as on. At 0, 12 or 14 bytes the default of true stays. A floor_and_ceiling line in
// settings.ini overrides the byte in both directions.
TEST_F(SettingsFolder, OriginalConfigurationGivesFloorAndCeilingOnlyWhenThirteenBytes) {
    struct Case {
        std::string config;
        std::string settings;
        bool expected;
    };
    // Built by count because a string literal converted to std::string would end at its first zero
    // byte.
    const std::string zeros(12, '\0');
    const std::vector<Case> cases = {
        {zeros + '\0', "", false},
        {zeros + '\x07', "", true},
        {zeros + '\0', "floor_and_ceiling=1\n", true},
        {zeros + '\x01', "floor_and_ceiling=0\n", false},
        {zeros, "", true},
        {zeros + std::string(2, '\0'), "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        // Both files are rewritten for each case, so nothing carries over. An empty settings.ini
        // has no lines and leaves the decision to the configuration.
        write(path("KORVALEN.CFG"), c.config);
        write(path("settings.ini"), c.settings);
        EXPECT_EQ(load_settings(path("settings.ini"), path("KORVALEN.CFG")).floor_and_ceiling,
                  c.expected)
            << c.config.size() << " bytes, settings \"" << c.settings << "\"";
    }
}

// Adds a save of default settings whose log lines are collected, so tests can check the exact
// message as well as the result.
class SaveFailure : public SettingsFolder {
protected:
    bool save(const fs::path& file) {
        // emplace_back is needed here, as std::string converts from std::string_view only
        // explicitly. The callback captures this, so it must not outlive the fixture.
        return save_settings(UserSettings{}, file,
                             [this](std::string_view line) { log_.emplace_back(line); });
    }
    std::vector<std::string> log_;
};

// The parent is a regular file, so nothing can be created beneath it. The file keeps its "x",
// which shows that the save did not replace it with a folder.
TEST_F(SaveFailure, FolderThatIsAFileFailsWithWriteFailed) {
    write(path("not-a-folder"), "x");
    EXPECT_FALSE(save(path("not-a-folder") / "settings.ini"));
    EXPECT_EQ(log_, std::vector<std::string>{"Could not save user settings: write failed"});
    EXPECT_EQ(read(path("not-a-folder")), "x");
}

TEST_F(SaveFailure, UncreatableTemporaryLeavesTheOldFileWhole) {
    write(path("settings.ini"), "master_volume=7\n");
    // This must match the temporary name used by save_settings, target plus ".tmp." plus process
    // id. With any other name the save would succeed and the test would fail.
    const fs::path blocker = path("settings.ini.tmp." + std::to_string(::getpid()));
    fs::create_directory(blocker);

    EXPECT_FALSE(save(path("settings.ini")));
    EXPECT_EQ(log_, std::vector<std::string>{"Could not save user settings: write failed"});
    EXPECT_EQ(read(path("settings.ini")), "master_volume=7\n");
    // std::filesystem::remove also deletes empty directories, so a cleanup after the failed open
    // could have taken this one away.
    EXPECT_TRUE(fs::is_directory(blocker));
}

TEST_F(SaveFailure, FailedRenameReportsTheSystemErrorAndRemovesTheTemporary) {
    // A file cannot be renamed over a directory, so the save gets as far as its last step. The
    // inner folder keeps the target non-empty, and its survival is checked below.
    fs::create_directories(path("settings.ini") / "inside");
    EXPECT_FALSE(save(path("settings.ini")));
    // Stops the test here if nothing was logged, since log_[0] would then be out of bounds.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_TRUE(log_[0].starts_with("Could not save user settings: ")) << log_[0];
    EXPECT_NE(log_[0], "Could not save user settings: write failed");
    EXPECT_TRUE(fs::is_directory(path("settings.ini") / "inside"));
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SaveFailure, EmptyPathWritesAndLogsNothing) {
    EXPECT_FALSE(save(""));
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsFolder, LeftoverTemporaryOfADeadSaveIsReplaced) {
    // The leftover is far longer than the ten lines that replace it, so writing without truncation
    // would leave a tail of j's in the saved file.
    write(path("settings.ini.tmp." + std::to_string(::getpid())), std::string(5000, 'j'));
    UserSettings settings;
    settings.language = 0;
    EXPECT_TRUE(save_settings(settings, path("settings.ini")));
    EXPECT_EQ(read(path("settings.ini")), format_settings(settings));
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.ini"});
}

} // namespace
} // namespace korvalen
