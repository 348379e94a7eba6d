/*
 * Tests cinematic sound at two levels. The mixers alone are rendered directly and compared with
 * exact sample levels, while the audio object that owns a device is judged by its state, the log
 * and whether the audio subsystem is running. A command names a mixer, a position in the sound
 * list and a volume, and the same commands feed both levels. When opening fails, the object has to
 * stay usable but silent and leave one log line giving the reason.
 */
#include "cinematic_fixture.hpp"
#include "cinematics/cinematic_audio.hpp"
#include "platform/core.hpp"
#include "platform/time.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// One voice at gain 1 after its 32-sample ramp: sample x 0.6 master / 4 voices.
constexpr float voice_level = 0.6f / 4.0f;
constexpr int ramp = 32;

DssSound constant_sound(std::size_t count, float value) {
    DssSound sound;
    sound.sample_rate = dss_sample_rate;
    sound.samples.assign(count, value);
    return sound;
}

// Entry 0 is the placeholder every cinematic list starts with.
std::vector<DssSound> sound_list() {
    // The three values differ so that a level tells which sound is heard, and 5000 samples outlast
    // a rendered chunk.
    return {DssSound{}, constant_sound(5000, 0.5f), constant_sound(5000, -0.25f),
            constant_sound(5000, 1.0f)};
}

// The last sample of a chunk lies beyond the 32-sample ramp, so it shows the steady level. Each
// call also moves the voices on by a chunk.
float settled(CinematicMixers& mixers) {
    return mixers.render(cinematic_chunk_samples).back();
}

TEST(CinematicMixers, CommandsPlayOnTheirMixerAndTheMixersAdd) {
    struct Case {
        const char* name;
        std::vector<SoundCommand> commands;
        float level;
        bool mixer0_playing;
    };
    // Volume 64 is gain 1 and only the low byte is used, so 0x140 becomes 0x40 = 64. In the last
    // row 255 / 64 x 0.15 is about 0.598 for each mixer, and their sum of about 1.195 is cut to 1.
    const Case cases[] = {
        {"nothing", {}, 0.0f, false},
        {"mixer 0", {{0, 1, 64}}, 0.5f * voice_level, true},
        {"mixer 1", {{1, 2, 64}}, -0.25f * voice_level, false},
        {"both add", {{0, 1, 64}, {1, 2, 64}}, 0.25f * voice_level, true},
        {"half volume", {{0, 1, 32}}, 0.25f * voice_level, true},
        {"only the low byte counts", {{0, 1, 0x140}}, 0.5f * voice_level, true},
        {"a later command replaces the sound",
         {{0, 1, 64}, {0, 2, 64}},
         -0.25f * voice_level,
         true},
        {"sound 0 only stops", {{0, 1, 64}, {0, 0, 64}}, 0.0f, false},
        {"the placeholder plays nothing", {{0, 0, 64}}, 0.0f, false},
        {"an unknown sound plays nothing", {{0, 9, 64}}, 0.0f, false},
        {"a third channel is ignored", {{2, 1, 64}}, 0.0f, false},
        // Each mixer gives about 0.6, under its own limit; only the sum goes past 1.
        {"the sum is clamped", {{0, 3, 255}, {1, 3, 255}}, 1.0f, true},
    };
    const std::vector<DssSound> sounds = sound_list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New mixers for each row, so no voice from an earlier row adds to the level.
        CinematicMixers mixers;
        mixers.set_sounds(sounds);
        for (const SoundCommand& command : c.commands) {
            mixers.apply(command);
        }
        EXPECT_FLOAT_EQ(settled(mixers), c.level);
        // Only mixer 0 counts here: the row that plays on mixer 1 alone is audible yet expects
        // false.
        EXPECT_EQ(mixers.any_voice_playing(), c.mixer0_playing);
    }
}

TEST(CinematicMixers, SoundsStartOnTheirRampAndPlayOnce) {
    CinematicMixers mixers;
    mixers.set_sounds(std::vector<DssSound>{DssSound{}, constant_sound(200, 1.0f)});
    mixers.apply({0, 1, 64});
    // One sample more than the ramp: the first is at 1/32 of the level, and index 32 is already
    // steady.
    const std::span<const float> start = mixers.render(ramp + 1);
    EXPECT_FLOAT_EQ(start[0], voice_level / ramp);
    EXPECT_FLOAT_EQ(start[ramp], voice_level);
    mixers.render(cinematic_chunk_samples); // past the end of the 200 samples
    EXPECT_FALSE(mixers.any_voice_playing());
    EXPECT_FLOAT_EQ(mixers.render(8).front(), 0.0f);
}

TEST(CinematicMixers, RequestsAreAnsweredInChunksOfAtMost512Samples) {
    struct Case {
        int bytes;
        int refuse_after; // puts accepted before one is refused
        std::vector<std::size_t> chunks;
    };
    // 6000 bytes are 1500 samples, sent as 512, 512 and 476. With one put accepted, the second
    // chunk is still offered and its refusal drops the last 476.
    const Case cases[] = {
        {4, 9, {1}},
        {2, 9, {1}}, // a partial sample still costs a whole one
        {2048, 9, {512}},
        {2050, 9, {512, 1}},
        {6000, 9, {512, 512, 476}},
        {6000, 1, {512, 512}}, // the refused chunk ends the request
        {0, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CinematicMixers mixers;
        std::vector<std::size_t> chunks;
        answer_request(mixers, c.bytes, [&](std::span<const float> chunk) {
            chunks.push_back(chunk.size());
            return static_cast<int>(chunks.size()) <= c.refuse_after;
        });
        EXPECT_EQ(chunks, c.chunks);
    }
}

class CinematicAudioTest : public ::testing::Test {
protected:
    // Stops what a test left running, so the next one can tell whether its own audio object
    // started the subsystem.
    void TearDown() override { platform::quit(); }
};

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

TEST_F(CinematicAudioTest, PlaysOnTheDeviceUntilTheSoundEnds) {
    // Declared outside the inner block, so it also catches lines logged while the audio object is
    // destroyed.
    testing::LogCapture log;
    {
        CinematicAudio audio;
        audio.open(sound_list(), "Test", 0.5f);
        ASSERT_TRUE(audio.audible());
        EXPECT_FALSE(audio.paused());
        EXPECT_EQ(platform::was_init(platform::Subsystem::Audio), platform::Subsystem::Audio);
        EXPECT_FALSE(audio.any_voice_playing());

        const std::vector<SoundCommand> play = {{0, 1, 64}};
        audio.send(play);
        // The voice must be active as soon as send() returns, before the wait for its end begins.
        // Otherwise that wait would succeed at once without a sound having played.
        EXPECT_TRUE(audio.any_voice_playing());
        // 5000 samples: the device has played them within a few seconds.
        EXPECT_TRUE(wait_until([&] { return !audio.any_voice_playing(); }));

        audio.pause(true);
        EXPECT_TRUE(audio.paused());
        audio.pause(false);
        EXPECT_FALSE(audio.paused());
    }
    // It started the audio subsystem, so it stopped it again.
    EXPECT_EQ(platform::was_init(platform::Subsystem::Audio), platform::Subsystem::None);
    EXPECT_TRUE(log.lines().empty());
}

// Restores the audio driver setting when the test ends.
class AudioDriverOverride {
public:
    explicit AudioDriverOverride(const char* driver) {
        if (const char* configured = std::getenv("SDL_AUDIODRIVER")) {
            // Copied before the setenv below, which may invalidate the pointer from getenv.
            saved_ = configured;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverOverride() {
        if (saved_) {
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // A copy would restore the variable a second time, possibly while the first override is still
    // wanted.
    AudioDriverOverride(const AudioDriverOverride&) = delete;
    AudioDriverOverride& operator=(const AudioDriverOverride&) = delete;

private:
    // Empty when the variable was not set, in which case the destructor unsets it again.
    std::optional<std::string> saved_;
};

// A silent object accepts commands and pauses without effect: no voice starts, and paused() stays
// false even after pause(true).
void expect_silent(CinematicAudio& audio) {
    EXPECT_FALSE(audio.audible());
    const std::vector<SoundCommand> play = {{0, 1, 64}};
    audio.send(play);
    EXPECT_FALSE(audio.any_voice_playing());
    audio.pause(true);
    EXPECT_FALSE(audio.paused());
}

TEST_F(CinematicAudioTest, WithoutAudioItPlaysSilentlyAndSaysWhy) {
    testing::LogCapture log;
    {
        // Declared before the audio object and so destroyed after it, which keeps the override in
        // place for that object's whole life.
        const AudioDriverOverride driver("no-such-driver");
        CinematicAudio audio;
        audio.open(sound_list(), "Original intro", 1.0f);
        expect_silent(audio);
    }
    const std::vector<std::string> lines = log.lines();
    // Fatal because the checks below read the first line. Exactly one line also means that sending
    // and pausing on a silent object log nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Original intro audio: ", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), std::string("Original intro audio: ").size());
}

TEST_F(CinematicAudioTest, ADeviceThatRefusesIsLoggedAndLeftSilent) {
    testing::LogCapture log;
    {
        CinematicAudio audio;
        audio.open(sound_list(), "Original ending", -1.0f); // a gain the stream refuses
        expect_silent(audio);
    }
    // This text says "audio device:" where the missing driver gives only "audio:", so the log
    // tells the two failures apart.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Original ending audio device: Audio gain must be finite and not "
                               "negative"}));
    // A failed opening must not leave the subsystem running, even though the device was refused
    // only at a late step.
    EXPECT_EQ(platform::was_init(platform::Subsystem::Audio), platform::Subsystem::None);
}

} // namespace
} // namespace korvalen
