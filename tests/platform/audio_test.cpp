/*
 * Checks one playback stream at a time, in both ways of feeding it: through a callback that is
 * asked for data, and by pushing data ahead of playback. It also covers refused input, failed
 * opening and a stream whose subsystem stops underneath it. A stream opens paused, so the tests
 * can inspect it before calling resume_device. Callbacks run while the test waits, so results pass
 * through atomics and are awaited with wait_until or a fixed delay.
 */
#include "platform/audio.hpp"
#include "platform/core.hpp"
#include "platform/time.hpp"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace korvalen::platform {
namespace {

constexpr AudioSpec effects_spec{AudioFormat::F32, 1, 5000};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init_subsystem(Subsystem::Audio)) << get_error(); }
    void TearDown() override { quit(); }
};

bool wait_until(const std::function<bool()>& done) {
    // Three seconds is the limit for a condition that never comes true. A condition that does is
    // noticed within about 5 ms, so passing tests stay quick.
    const std::uint64_t deadline = ticks_ms() + 3000;
    while (!done()) {
        if (ticks_ms() > deadline) {
            return false;
        }
        delay(5);
    }
    return true;
}

TEST_F(AudioTest, GetCallbackIsAskedForWholeSamplesAndItsDataIsPulled) {
    std::atomic<int> calls{0};
    std::atomic<int> bad_requests{0};
    std::atomic<long> bytes_put{0};
    AudioStream stream = AudioStream::open_default_playback(
        effects_spec, [&](AudioStreamRef out, int additional, int total) {
            // One mono float frame is 4 bytes, so a request must be a positive multiple of 4, and
            // the total can't be smaller than the additional part.
            if (additional <= 0 || additional % 4 != 0 || total < additional) {
                ++bad_requests;
            }
            // The mixer's way: chunks of at most 512 samples until the request is met.
            std::vector<float> chunk;
            while (additional > 0) {
                // Turns bytes into samples, rounding up. A request for 6000 bytes is 1500 samples:
                // it is met by chunks of 512, 512 and 476, leaving 3952, 1904 and then 0 bytes.
                chunk.assign(std::min((additional + 3) / 4, 512), 0.25f);
                if (!out.put(chunk)) {
                    break;
                }
                bytes_put += static_cast<long>(chunk.size() * 4);
                additional -= static_cast<int>(chunk.size() * 4);
            }
            ++calls;
        });
    ASSERT_TRUE(stream) << get_error();
    EXPECT_TRUE(stream.device_paused());
    EXPECT_EQ(calls.load(), 0);
    ASSERT_TRUE(stream.resume_device());
    EXPECT_FALSE(stream.device_paused());
    ASSERT_TRUE(wait_until([&] { return calls.load() >= 3; }));
    EXPECT_EQ(bad_requests.load(), 0);
    // Everything handed over was taken by the device, not left waiting.
    {
        AudioStreamLock lock(stream);
        ASSERT_TRUE(lock.locked());
        // In bytes: less than one full chunk of 512 floats, which is 2048, may still be waiting.
        EXPECT_LT(stream.queued(), 4 * 512);
    }
    EXPECT_GT(bytes_put.load(), 0);

    ASSERT_TRUE(stream.pause_device());
    // The first delay lets a running callback finish. The second gives a device that had not
    // really paused time to ask again.
    delay(50);
    const int paused_calls = calls.load();
    delay(100);
    EXPECT_EQ(calls.load(), paused_calls);

    // An empty function takes the callback away, so the count must stay put even though the device
    // runs again.
    ASSERT_TRUE(stream.set_get_callback({}));
    ASSERT_TRUE(stream.resume_device());
    delay(100);
    EXPECT_EQ(calls.load(), paused_calls);
}

TEST_F(AudioTest, PushedDataIsQueuedUntilPlayedAndCanBeCleared) {
    AudioStream stream = AudioStream::open_default_playback(effects_spec);
    ASSERT_TRUE(stream) << get_error();
    // One second of sound at 5000 mono samples a second. At 4 bytes each that is 20000 bytes, all
    // still queued because the device has not been resumed.
    const std::vector<float> second(5000, 0.1f);
    ASSERT_TRUE(stream.put(second));
    EXPECT_EQ(stream.queued(), 20000);
    ASSERT_TRUE(stream.clear());
    EXPECT_EQ(stream.queued(), 0);

    // 500 samples last a tenth of a second, well inside the limit of wait_until.
    const std::vector<float> short_clip(500, 0.1f);
    ASSERT_TRUE(stream.put(short_clip));
    ASSERT_TRUE(stream.resume_device());
    EXPECT_TRUE(wait_until([&] { return stream.queued() == 0; }));
}

TEST_F(AudioTest, RefusesPartialFramesAndBadGain) {
    AudioStream stream = AudioStream::open_default_playback(AudioSpec{AudioFormat::S16, 2, 22050});
    ASSERT_TRUE(stream) << get_error();
    const std::int16_t samples[3] = {1, 2, 3};
    EXPECT_FALSE(stream.put(samples, 6)); // one and a half stereo frames
    EXPECT_EQ(get_error(), "Audio data must be whole sample frames");
    EXPECT_TRUE(stream.put(samples, 4));
    // Two floats are 8 bytes, which would be two whole stereo frames of 16-bit samples. The
    // refusal therefore comes from the sample type and not from the length.
    const float floats[2] = {0.0f, 0.0f};
    EXPECT_FALSE(stream.put(floats));
    EXPECT_EQ(stream.gain(), 1.0f);
    ASSERT_TRUE(stream.set_gain(0.35f));
    EXPECT_EQ(stream.gain(), 0.35f);
    // A refused gain must leave the earlier one in force.
    EXPECT_FALSE(stream.set_gain(-0.1f));
    EXPECT_EQ(stream.gain(), 0.35f);
}

TEST_F(AudioTest, OpeningFailsWithAReason) {
    // A sample rate of 0 makes the spec invalid even while the subsystem is running.
    EXPECT_FALSE(AudioStream::open_default_playback(AudioSpec{AudioFormat::F32, 1, 0}));
    EXPECT_EQ(get_error(), "Invalid audio source spec");
    quit_subsystem(Subsystem::Audio);
    EXPECT_FALSE(AudioStream::open_default_playback(effects_spec));
    EXPECT_FALSE(get_error().empty());
}

TEST_F(AudioTest, StreamOutlivingTheAudioSubsystemIsHarmless) {
    AudioStream stream =
        AudioStream::open_default_playback(effects_spec, [](AudioStreamRef, int, int) {});
    ASSERT_TRUE(stream) << get_error();
    ASSERT_TRUE(stream.resume_device());
    // Stops audio while the stream is still open and playing, so the stream object is left without
    // its device.
    quit_subsystem(Subsystem::Audio);
    EXPECT_FALSE(stream.lock());
    EXPECT_FALSE(stream.put(std::vector<float>(4, 0.0f)));
    // A new device may reuse the old id; the dead stream must leave it alone.
    ASSERT_TRUE(init_subsystem(Subsystem::Audio));
    AudioStream fresh = AudioStream::open_default_playback(effects_spec);
    ASSERT_TRUE(fresh) << get_error();
    // Replacing the dead stream destroys it while the fresh one is open. The calls after this show
    // that the fresh device was not closed or paused by it.
    stream = AudioStream();
    EXPECT_TRUE(fresh.put(std::vector<float>(4, 0.0f))) << get_error();
    EXPECT_TRUE(fresh.resume_device());
    EXPECT_FALSE(fresh.device_paused());
}

} // namespace
} // namespace korvalen::platform
