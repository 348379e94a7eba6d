/*
 * Runs an audio output against the platform's audio device, from sound files written to a
 * temporary directory through playback to closing, and compares the text it reports. The fixture
 * shuts the platform down around each test, so the state of the audio subsystem afterwards shows
 * what the output itself started or stopped. Failed openings go through two shared helpers, one
 * for the shape of the error text and one for an output that refuses to play yet accepts stops.
 * Playback advances on the device's own time, so the tests poll counters under a time limit.
 */
#include "audio/audio_output.hpp"
#include "audio/effects.hpp"
#include "platform/core.hpp"
#include "platform/time.hpp"
#include "support/temp_dir.hpp"
#include "synth/content_sounds.hpp"
#include "synth/dss_writer.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using platform::Subsystem;

// Compared with the whole of the output stream, so a successful opening must print exactly this
// line and nothing else.
const std::string opened_line = "Audio: 30 original effects; 5000 Hz mono, 4 voices. Door "
                                "movement: BANK[27]; footsteps: BANK[7].\n";
const std::string unavailable_start = "Audio unavailable: ";
const std::string unavailable_end = ". Continuing without sound.\n";

// The condition is tested before the clock, so one that already holds returns without a delay.
// Otherwise it is polled every 5 ms for about 3 seconds, so a stalled device fails the test
// instead of hanging it.
bool wait_until(const std::function<bool()>& done) {
    const std::uint64_t deadline = platform::ticks_ms() + 3000;
    while (!done()) {
        if (platform::ticks_ms() > deadline) {
            return false;
        }
        platform::delay(5);
    }
    return true;
}

bool audio_running() {
    return platform::was_init(Subsystem::Audio) != Subsystem::None;
}

// Searching backwards from position 0 can match only at the start, which makes rfind a prefix
// test. The size check proves that a reason stands between the two fixed parts. It is fatal
// because on a text shorter than the ending the subtraction below would wrap around.
void expect_unavailable(const std::string& err) {
    EXPECT_EQ(err.rfind(unavailable_start, 0), 0u) << err;
    ASSERT_GT(err.size(), unavailable_start.size() + unavailable_end.size()) << err;
    EXPECT_EQ(err.substr(err.size() - unavailable_end.size()), unavailable_end) << err;
}

// Every game-side operation of a silent output reports nothing.
void expect_silent(AudioOutput& audio) {
    EXPECT_FALSE(audio.ready());
    for (const std::size_t clip : {effect::failed_fire, effect::footstep, effect::door}) {
        EXPECT_FALSE(audio.play(clip, play_plain)) << clip;
        EXPECT_FALSE(audio.play(clip, play_restart)) << clip;
        EXPECT_FALSE(audio.is_playing(clip)) << clip;
        EXPECT_FALSE(audio.clip_stats(clip).has_value()) << clip;
        audio.stop(clip);
    }
    audio.stop_all();
}

class AudioOutputTest : public ::testing::Test {
protected:
    // Quitting first drops a subsystem left running earlier, so audio_running() starts out false.
    void SetUp() override {
        platform::quit();
        synth::save_dss_bank(dir.path() / "BANK.DSS", synth::effect_bank());
    }
    void TearDown() override { platform::quit(); }

    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(AudioOutputTest, MissingBankLeavesTheGameSilent) {
    testing_support::TempDir empty;
    AudioOutput audio;
    EXPECT_FALSE(audio.open_audio(empty.path(), out, err));
    EXPECT_EQ(out.str(), "");
    expect_unavailable(err.str());
    EXPECT_NE(err.str().find("BANK.DSS"), std::string::npos) << err.str();
    expect_silent(audio);
    EXPECT_FALSE(audio_running());
}

TEST_F(AudioOutputTest, UnknownDriverLeavesTheGameSilent) {
    const char* configured = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> driver =
        configured ? std::optional<std::string>(configured) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutput audio;
    const bool opened = audio.open_audio(dir.path(), out, err);
    // The variable is put back before the checks, and a variable that was unset is unset again
    // rather than left empty.
    if (driver) {
        setenv("SDL_AUDIODRIVER", driver->c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(out.str(), "");
    expect_unavailable(err.str());
    expect_silent(audio);
    EXPECT_FALSE(audio_running());
}

TEST_F(AudioOutputTest, PlaysTheBankOnTheDeviceUntilClosed) {
    AudioOutput audio;
    ASSERT_TRUE(audio.open_audio(dir.path(), out, err)) << err.str();
    EXPECT_EQ(out.str(), opened_line);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(audio.ready());
    EXPECT_TRUE(audio_running());

    ASSERT_TRUE(audio.play(effect::alarm, play_plain));
    EXPECT_TRUE(audio.is_playing(effect::alarm));
    // The device pulls the mix through the loop region.
    EXPECT_TRUE(wait_until([&] { return audio.clip_stats(effect::alarm)->loop_wraps >= 2; }));
    EXPECT_TRUE(audio.is_playing(effect::alarm));
    // The alarm is still looping, so this needs a second voice beside it.
    EXPECT_TRUE(audio.play(effect::key, play_plain));
    EXPECT_TRUE(wait_until([&] { return audio.clip_stats(effect::key)->completed == 1; }));

    audio.stop(effect::alarm);
    // A stopped clip fades out as the device pulls samples, so it may still count as playing just
    // after stop().
    EXPECT_TRUE(wait_until([&] { return !audio.is_playing(effect::alarm); }));
    EXPECT_EQ(audio.clip_stats(effect::alarm)->stopped, 1u);
    EXPECT_FALSE(audio.clip_stats(effect::bank_count).has_value());

    audio.close_audio();
    expect_silent(audio);
    EXPECT_FALSE(audio_running());
}

TEST_F(AudioOutputTest, OpensOneSingleSoundAsClipZero) {
    synth::DssRecord record;
    record.name = "BEEP";
    record.samples = synth::tone_samples(500, 10);
    synth::save_dss_sound(dir.path() / "BEEP.DSS", record);
    AudioOutput audio;
    ASSERT_TRUE(audio.open_single(dir.path() / "BEEP.DSS", out, err)) << err.str();
    EXPECT_EQ(out.str(), "Audio: 1 original effects; 5000 Hz mono, 4 voices. Door movement: "
                         "BANK[27]; footsteps: BANK[7].\n");
    EXPECT_TRUE(audio.play(0));
    EXPECT_FALSE(audio.play(1));

    // A broken file closes what was open.
    EXPECT_FALSE(audio.open_single(dir.path() / "BANK.DSS", out, err));
    // Both openings write to the same stream, so the prefix check also fails if the successful
    // first one left other text there.
    expect_unavailable(err.str());
    expect_silent(audio);
}

TEST_F(AudioOutputTest, VolumeAndMuteSetTheMixerLevel) {
    // The level is the volume held to 0..1 times 0.6: 0.5 gives 0.3, while 1.5 counts as 1 and
    // gives 0.6. An odd number of toggles mutes to 0, and an even number brings the level back.
    const struct {
        float volume;
        int mute_toggles;
        float master;
    } cases[] = {
        {1.0f, 0, 0.6f}, {0.5f, 0, 0.3f},  {0.5f, 1, 0.0f}, {0.5f, 2, 0.3f},
        {1.5f, 0, 0.6f}, {-0.2f, 0, 0.0f}, {0.0f, 1, 0.0f},
    };
    AudioOutput audio;
    ASSERT_TRUE(audio.open_audio(dir.path(), out, err)) << err.str();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " muted " + std::to_string(c.mute_toggles));
        audio.set_volume(c.volume);
        for (int i = 0; i < c.mute_toggles; ++i) {
            audio.toggle_mute();
        }
        EXPECT_FLOAT_EQ(audio.master(), c.master);
        EXPECT_EQ(audio.muted(), c.mute_toggles % 2 == 1);
        // The output is shared by the rows, and each row counts its toggles from the unmuted
        // state.
        if (audio.muted()) {
            audio.toggle_mute();
        }
    }
}

TEST_F(AudioOutputTest, VolumeSetWhileClosedIsAppliedOnOpening) {
    AudioOutput audio;
    audio.set_volume(0.5f);
    audio.toggle_mute();
    EXPECT_FLOAT_EQ(audio.volume(), 0.5f);
    ASSERT_TRUE(audio.open_audio(dir.path(), out, err)) << err.str();
    // Mute and volume both survive the opening: the level is 0 while muted, then 0.5 x 0.6 = 0.3
    // once unmuted.
    EXPECT_FLOAT_EQ(audio.master(), 0.0f);
    audio.toggle_mute();
    EXPECT_FLOAT_EQ(audio.master(), 0.3f);
}

TEST_F(AudioOutputTest, LeavesAnAudioSubsystemItDidNotStart) {
    const platform::SubsystemGuard guard(Subsystem::Audio);
    ASSERT_TRUE(guard.ok()) << platform::get_error();
    {
        // The inner block destroys the output while the guard still holds the subsystem, so the
        // check after it sees only what the output's destruction did.
        AudioOutput audio;
        ASSERT_TRUE(audio.open_audio(dir.path(), out, err)) << err.str();
    }
    EXPECT_TRUE(audio_running());
}

} // namespace
} // namespace korvalen
