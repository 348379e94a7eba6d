#pragma once

#include "audio/mixer.hpp"
#include "formats/dss.hpp"
#include "platform/audio.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvalen {

// What a scene asks of the sound player; scenes append these and the host sends them.
struct SoundCommand {
    std::uint32_t channel = 0; // mixer 0 or 1
    std::uint32_t sound = 0;   // index into the cinematic's sound list; 0 only stops
    std::uint32_t volume = 0;  // DOS units: the low byte / 64 is the voice gain
    friend bool operator==(const SoundCommand&, const SoundCommand&) = default;
};

inline constexpr std::size_t cinematic_mixer_count = 2;
inline constexpr int cinematic_chunk_samples = 512;

// The two mixers a cinematic's sounds play on, summed into one signal. Pure: the owner
// serialises calls. Not movable: the voices point into the mixers' own sounds.
class CinematicMixers {
public:
    CinematicMixers() = default;
    CinematicMixers(const CinematicMixers&) = delete;
    CinematicMixers& operator=(const CinematicMixers&) = delete;

    // The same list on both mixers; entry 0 is the empty placeholder.
    void set_sounds(std::span<const DssSound> sounds);
    // Stops every voice of the command's mixer, then starts its sound once. A channel other than
    // 0 or 1 is ignored.
    void apply(const SoundCommand& command);
    // Whether mixer 0 still has a voice sounding (fading out counts).
    bool any_voice_playing() const;
    // The next `count` samples (at most 512) of both mixers added and clamped to -1..1; valid
    // until the next call. Allocates nothing.
    std::span<const float> render(int count);

    // The mixer itself, for what commands do not reach (its statistics, the busiest mix).
    Mixer& mixer(std::size_t channel) { return mixers_.at(channel); }

private:
    std::array<Mixer, cinematic_mixer_count> mixers_;
    std::array<float, cinematic_chunk_samples> first_{};
    std::array<float, cinematic_chunk_samples> second_{};
};

// Answers one request of the stream for `bytes` more bytes: chunks of at most 512 samples, each
// handed to `put` (span<const float> -> bool) until the request is met or `put` refuses.
template <typename Put>
void answer_request(CinematicMixers& mixers, int bytes, Put&& put) {
    while (bytes > 0) {
        const int count = std::min((bytes + 3) / 4, cinematic_chunk_samples);
        if (!put(mixers.render(count))) {
            return;
        }
        bytes -= 4 * count;
    }
}

// The sound player of the introduction and the ending: two mixers behind one 5000 Hz mono
// stream. Audio trouble never stops a cinematic: it is logged and the player stays silent, and
// every call below then does nothing.
class CinematicAudio {
public:
    CinematicAudio() = default;
    ~CinematicAudio();
    // The stream's callback holds `this`.
    CinematicAudio(const CinematicAudio&) = delete;
    CinematicAudio& operator=(const CinematicAudio&) = delete;

    // Loads the sounds into both mixers and starts the device at `gain`. Logs "<name> audio: ..."
    // when the audio subsystem cannot start, "<name> audio device: ..." when the device cannot.
    void open(std::span<const DssSound> sounds, std::string_view name, float gain);
    // Whether a device is playing (or paused); false when silent.
    bool audible() const { return static_cast<bool>(stream_); }
    bool paused() const { return stream_ && stream_.device_paused(); }

    // In order, under the stream lock; dropped when silent or the lock cannot be taken.
    void send(std::span<const SoundCommand> commands);
    void pause(bool paused);
    bool any_voice_playing();

private:
    void close();

    CinematicMixers mixers_;
    platform::AudioStream stream_;
    bool started_subsystem_ = false;
};

} // namespace korvalen
