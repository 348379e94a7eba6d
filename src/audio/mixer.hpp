#pragma once

#include "formats/dss.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvalen {

inline constexpr int mixer_rate = 5000;
inline constexpr std::size_t mixer_voices = 4;
inline constexpr int mixer_fade_length = 32;
inline constexpr float mixer_default_master = 0.6f;

// The loop of a sound as stored: after the first full pass, play resumes at `start` and wraps
// at `end`. `count` is the sound's sample count as the file gave it.
struct ClipLoop {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t count = 0;
};

struct Clip {
    std::vector<float> samples;
    float gain = 1.0f; // a bank effect's volume / 64
    std::optional<ClipLoop> loop;
};

Clip clip_from_sound(const DssSound& sound, float gain = 1.0f);
// In bank order: the effect number is the clip index.
std::vector<Clip> clips_from_bank(std::span<const BankSound> bank);

struct PlayOptions {
    bool force_loop = false;
    bool use_clip_loop = true;
    bool restart_same = false;
    std::optional<float> gain_override;
};

struct ClipStats {
    std::uint64_t requests = 0;
    std::uint64_t started = 0;
    std::uint64_t frames_mixed = 0;
    std::uint64_t loop_wraps = 0;
    std::uint64_t completed = 0; // played to the end
    std::uint64_t stopped = 0;   // faded out on request
};

// Four voices mixed in floating point at 5000 Hz. Pure: no device, no lock, no allocation while
// mixing; the owner serialises calls.
class Mixer {
public:
    Mixer();

    // Frees every voice: they point into the clips they replace.
    void set_clips(std::vector<Clip> clips);
    void clear();
    std::size_t clip_count() const { return clips_.size(); }

    // Whether a voice took the clip. A busy mixer drops the sound rather than cut another one;
    // `restart_same` reuses a voice already playing this clip.
    bool play(std::size_t clip, const PlayOptions& options);
    bool is_playing(std::size_t clip) const;
    // Fades every voice of the clip out over at most the fade length.
    void stop(std::size_t clip);
    void stop_all();

    // Clamped to 0..1.
    void set_master(float master);
    float master() const { return master_; }

    // Overwrites `out` with the next samples, in -1..1.
    void mix(std::span<float> out);

    std::optional<ClipStats> clip_stats(std::size_t clip) const;

private:
    struct Voice {
        std::size_t clip = 0;
        std::span<const float> samples; // empty: the voice is free
        std::optional<ClipLoop> loop_region;
        std::size_t position = 0;
        std::size_t end = 0;
        int envelope = 0;
        float gain = 1.0f;
        bool looping = false;
        bool stopping = false;
    };

    Voice* voice_for(std::size_t clip, bool restart_same);
    void mix_voice(Voice& voice, std::span<float> out);

    std::vector<Clip> clips_;
    std::vector<ClipStats> stats_;
    std::array<Voice, mixer_voices> voices_{};
    float master_ = mixer_default_master;
};

// Answers one request of the stream for `bytes` more bytes of 32-bit samples: mixes chunks of at
// most 512 samples on the stack and hands each to `put` (span<const float> -> bool) until the
// request is met or `put` refuses. A partial sample still costs a whole one.
template <typename Put>
void mix_request(Mixer& mixer, int bytes, Put&& put) {
    constexpr int chunk_samples = 512;
    std::array<float, chunk_samples> buffer;
    while (bytes > 0) {
        const int n = std::min((bytes + 3) / 4, chunk_samples);
        const std::span<float> chunk(buffer.data(), static_cast<std::size_t>(n));
        mixer.mix(chunk);
        if (!put(std::span<const float>(chunk))) {
            return;
        }
        bytes -= 4 * n;
    }
}

} // namespace korvalen
