// Mixing runs on the audio thread, where an allocation can block on a lock the game thread holds.
// This program replaces the global allocation functions to count every call.

#include "audio/audio_output.hpp"
#include "audio/effects.hpp"
#include "audio/mixer.hpp"
#include "platform/core.hpp"
#include "platform/time.hpp"
#include "support/temp_dir.hpp"
#include "synth/content_sounds.hpp"
#include "synth/dss_writer.hpp"

#include <array>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <sstream>

namespace {

// Atomic because the audio device's thread and the test's thread both allocate. Relaxed order is
// enough, as the counter only counts and no other data is published through it.
std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of 0, which would look like a failure, while operator new
    // must return a usable pointer. Such a request therefore asks for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
// The nothrow forms cannot share the helper, because it throws when memory runs out. These count
// the call and hand malloc's null back to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// Memory from the replaced operator new comes from malloc, so every matching delete has to use
// free. Releases are not counted.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace korvalen {
namespace {

const PlayOptions restarting{false, true, true, std::nullopt};
const PlayOptions forced_loop{true, true, false, std::nullopt};

// Makes one clip for each mixer voice, each longer than the one before, so that the loops do not
// all wrap at the same moment. Clip 0 has 700 samples with the loop values 100, 600 and 700; clip
// 2 has 900 with 100, 800 and 900.
std::vector<Clip> looping_clips() {
    std::vector<Clip> clips;
    for (std::size_t i = 0; i < mixer_voices; ++i) {
        clips.push_back(Clip{std::vector<float>(700 + 100 * i, 0.25f), 1.0f,
                             ClipLoop{100, 600 + 100 * i, 700 + 100 * i}});
    }
    return clips;
}

// Guards the other tests: if the replacement operators were not in use, the counter would stay
// still and their checks for zero would pass without measuring anything.
TEST(MixingAllocations, ReplacedOperatorNewCounts) {
    const long before = allocations.load();
    auto probe = std::make_unique<int>(1);
    EXPECT_GT(allocations.load(), before);
}

TEST(MixingAllocations, MixerAndItsRequestsAllocateNothing) {
    Mixer mixer;
    mixer.set_clips(looping_clips());
    // Every voice is started before counting begins, so the mixer is measured with all of them in
    // use.
    for (std::size_t clip = 0; clip < mixer_voices; ++clip) {
        ASSERT_TRUE(mixer.play(clip, {}));
    }
    // A fixed array keeps the test's own copying from allocating. The copy is not bounds-checked,
    // so the chunks of one request must add up to no more than 4096 floats; filled starts again at
    // 0 for each request.
    std::array<float, 4096> sink{};
    const long before = allocations.load();
    std::array<float, 512> out{};
    for (int i = 0; i < 50; ++i) {
        mixer.mix(out);
        mixer.stop(1);
        mixer.play(1, restarting);
        std::size_t filled = 0;
        mix_request(mixer, 4 * 1500 + 2, [&](std::span<const float> chunk) {
            std::copy(chunk.begin(), chunk.end(), sink.begin() + static_cast<long>(filled));
            filled += chunk.size();
            return true;
        });
    }
    EXPECT_EQ(allocations.load(), before);
    // Shows that the loop did real work: a mixer that produced nothing would also allocate
    // nothing.
    EXPECT_GT(mixer.clip_stats(0)->loop_wraps, 10u);
}

// The whole path on the device's thread: the callback, the mixer and the stream's queue once
// it has grown to the device's request. The game thread only sleeps and reads counters then.
TEST(MixingAllocations, DeviceCallbackAllocatesNothingOnceRunning) {
    testing_support::TempDir dir;
    synth::save_dss_bank(dir.path() / "BANK.DSS", synth::effect_bank());
    std::ostringstream out;
    std::ostringstream err;
    AudioOutput audio;
    ASSERT_TRUE(audio.open_audio(dir.path(), out, err)) << err.str();
    const std::size_t clips[] = {effect::alarm, effect::door, effect::player_killed,
                                 effect::player_suffocated};
    for (const std::size_t clip : clips) {
        ASSERT_TRUE(audio.play(clip, forced_loop));
    }
    // The alarm's mixed frames serve as the clock for the whole test, which is why that clip has
    // to be among those started above.
    auto frames = [&audio] { return audio.clip_stats(effect::alarm)->frames_mixed; };
    auto wait_for_frames = [&frames](std::uint64_t target) {
        // The limit of five seconds makes a stalled device fail the test instead of hanging it.
        // The counter covers all threads, so nothing in this wait may allocate either.
        const std::uint64_t deadline = platform::ticks_ms() + 5000;
        while (frames() < target && platform::ticks_ms() < deadline) {
            platform::delay(5);
        }
        return frames() >= target;
    };
    // The first requests grow the stream's queue to the device's size; after that, nothing.
    ASSERT_TRUE(wait_for_frames(2000));
    const std::uint64_t warm = frames();
    const long before = allocations.load();
    const bool mixed_on = wait_for_frames(warm + 2000);
    // The difference is taken before any EXPECT runs, because the test framework may allocate on
    // this thread and would be counted as well.
    const long during = allocations.load() - before;
    EXPECT_TRUE(mixed_on);
    EXPECT_EQ(during, 0);
    audio.close_audio();
}

} // namespace
} // namespace korvalen
