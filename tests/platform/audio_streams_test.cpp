/*
 * Plays two audio streams of different formats at the same time and checks that pausing or closing
 * one leaves the other running. Each stream pulls its data through a Feeder callback, and the test
 * polls the Feeder counters with wait_until, so progress is judged by counted requests and not by
 * sound. The fixture starts the audio subsystem before the test and quits the platform after it.
 */
#include "platform/audio.hpp"
#include "platform/core.hpp"
#include "platform/time.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace korvalen::platform {
namespace {

class AudioStreamsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init_subsystem(Subsystem::Audio)) << get_error(); }
    void TearDown() override { quit(); }
};

bool wait_until(const std::function<bool()>& done) {
    const std::uint64_t deadline = ticks_ms() + 3000;
    while (!done()) {
        if (ticks_ms() > deadline) {
            return false;
        }
        delay(5);
    }
    return true;
}

// Answers every request with silence of its own spec and counts the requests.
struct Feeder {
    // Atomic because the test reads the counters while a callback may still be adding to them.
    std::atomic<int> calls{0};
    std::atomic<long> bytes{0};

    // The callback keeps a pointer to this Feeder, so the Feeder must outlive the stream. The test
    // declares its feeders before its streams, which destroys them after.
    AudioGetCallback callback() {
        return [this](AudioStreamRef stream, int additional, int) {
            const std::vector<std::uint8_t> silence(static_cast<std::size_t>(additional), 0);
            if (stream.put(silence.data(), additional)) {
                bytes += additional;
            }
            ++calls;
        };
    }
};

TEST_F(AudioStreamsTest, TwoStreamsPlayAtOnceAndPauseApart) {
    Feeder effects;
    Feeder music;
    AudioStream first =
        AudioStream::open_default_playback({AudioFormat::F32, 1, 5000}, effects.callback());
    AudioStream second =
        AudioStream::open_default_playback({AudioFormat::S16, 2, 22050}, music.callback());
    ASSERT_TRUE(first) << get_error();
    ASSERT_TRUE(second) << get_error();
    ASSERT_TRUE(first.resume_device());
    ASSERT_TRUE(second.resume_device());
    ASSERT_TRUE(wait_until([&] { return effects.calls >= 3 && music.calls >= 3; }));
    // A frame is 4 bytes in both streams: one 4-byte float here, two 2-byte samples for the music.
    EXPECT_EQ(effects.bytes.load() % 4, 0);
    EXPECT_EQ(music.bytes.load() % 4, 0);

    ASSERT_TRUE(first.pause_device());
    EXPECT_TRUE(first.device_paused());
    EXPECT_FALSE(second.device_paused());
    // Lets a request already under way finish before the count is taken as the baseline.
    delay(50);
    const int paused_calls = effects.calls;
    const int music_calls = music.calls;
    EXPECT_TRUE(wait_until([&] { return music.calls > music_calls + 2; }));
    EXPECT_EQ(effects.calls.load(), paused_calls);

    // Closing one leaves the other playing.
    first = AudioStream();
    const int after_close = music.calls;
    EXPECT_TRUE(wait_until([&] { return music.calls > after_close + 2; }));
}

} // namespace
} // namespace korvalen::platform
