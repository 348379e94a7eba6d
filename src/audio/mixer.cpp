/*
 * Sums a fixed set of voices into one buffer. Clips are set first, play ties a voice to a clip,
 * and mix moves the sounding voices forward, fading, looping and freeing them. Empty samples are
 * what mark a voice as free, so freeing one means emptying them.
 */
#include "audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen {
namespace {

constexpr float inverse_fade = 1.0f / static_cast<float>(mixer_fade_length);
// With samples within -1..1 and gains up to 1, all voices together stay in range. The price is
// that a lone voice gets only its own share.
constexpr float voice_normalisation = 1.0f / static_cast<float>(mixer_voices);
// A bank volume of 64 gives gain 1, and 32 gives 0.5.
constexpr float bank_full_volume = 64.0f;

// The stored loop must lie inside the samples we actually hold, whatever its count claims.
bool playable_loop(const Clip& clip) {
    if (!clip.loop) {
        return true;
    }
    const ClipLoop& loop = *clip.loop;
    // `end` is exclusive, and mix_voice relies on it as its bound. With 100 samples, a loop of 0
    // to 100 passes, while one ending at 120 fails even if its count says 120.
    return loop.start < loop.end && loop.count >= loop.end && loop.count != 0 &&
           loop.end <= clip.samples.size();
}

} // namespace

Clip clip_from_sound(const DssSound& sound, float gain) {
    Clip clip;
    clip.samples = sound.samples;
    clip.gain = gain;
    if (sound.loop) {
        clip.loop = ClipLoop{sound.loop_start, sound.loop_end, sound.samples.size()};
    }
    return clip;
}

// Bank order is kept, so an effect's place in the bank is its clip number.
std::vector<Clip> clips_from_bank(std::span<const BankSound> bank) {
    std::vector<Clip> clips;
    clips.reserve(bank.size());
    for (const BankSound& effect : bank) {
        clips.push_back(
            clip_from_sound(effect.sound, static_cast<float>(effect.volume) / bank_full_volume));
    }
    return clips;
}

Mixer::Mixer() = default;

void Mixer::set_clips(std::vector<Clip> clips) {
    // Voices refer to clips by number, and mix_voice uses that number to index the statistics, so
    // none may outlast the old list.
    voices_.fill(Voice{});
    clips_ = std::move(clips);
    stats_.assign(clips_.size(), ClipStats{});
}

void Mixer::clear() {
    set_clips({});
}

// If asked, prefers a voice already on this clip, then takes the first free one. Null means all
// are busy; a sounding voice is never taken for another clip.
Mixer::Voice* Mixer::voice_for(std::size_t clip, bool restart_same) {
    if (restart_same) {
        for (Voice& voice : voices_) {
            if (!voice.samples.empty() && voice.clip == clip) {
                return &voice;
            }
        }
    }
    for (Voice& voice : voices_) {
        if (voice.samples.empty()) {
            return &voice;
        }
    }
    return nullptr;
}

bool Mixer::play(std::size_t clip, const PlayOptions& options) {
    if (clip >= clips_.size()) {
        return false;
    }
    // Counted before the refusals below, so requests minus started is the number of refused plays.
    ++stats_[clip].requests;
    const Clip& source = clips_[clip];
    if (source.samples.empty() || !playable_loop(source)) {
        return false;
    }
    Voice* voice = voice_for(clip, options.restart_same);
    if (voice == nullptr) {
        return false;
    }
    *voice = Voice{};
    voice->clip = clip;
    voice->samples = source.samples;
    if (options.use_clip_loop) {
        voice->loop_region = source.loop;
    }
    // The first pass runs to the end of the samples even with a stored loop. A clip of 1000
    // samples looping 200 to 600 plays 0 to 999 once, then repeats 200 to 599.
    voice->end = source.samples.size();
    voice->gain = options.gain_override.value_or(source.gain);
    // A forced loop without a region repeats the whole clip from 0.
    voice->looping = voice->loop_region.has_value() || options.force_loop;
    ++stats_[clip].started;
    return true;
}

bool Mixer::is_playing(std::size_t clip) const {
    return std::any_of(voices_.begin(), voices_.end(), [clip](const Voice& voice) {
        return !voice.samples.empty() && voice.clip == clip;
    });
}

void Mixer::stop(std::size_t clip) {
    for (Voice& voice : voices_) {
        if (!voice.samples.empty() && voice.clip == clip) {
            voice.stopping = true;
        }
    }
}

void Mixer::stop_all() {
    for (Voice& voice : voices_) {
        // Marking free voices has no effect: mix skips them and play resets a voice before use.
        voice.stopping = true;
    }
}

void Mixer::set_master(float master) {
    master_ = std::isnan(master) ? 0.0f : std::clamp(master, 0.0f, 1.0f);
}

std::optional<ClipStats> Mixer::clip_stats(std::size_t clip) const {
    if (clip >= stats_.size()) {
        return std::nullopt;
    }
    return stats_[clip];
}

// Adds the voice into `out` sample by sample until the chunk ends or the voice is freed.
void Mixer::mix_voice(Voice& voice, std::span<float> out) {
    ClipStats& stats = stats_[voice.clip];
    std::size_t mixed = 0;
    for (float& sum : out) {
        // The envelope moves one step per sample, so a stop during the fade-in goes down from the
        // level reached, without a jump.
        if (voice.stopping) {
            if (voice.envelope > 0) {
                --voice.envelope;
            }
        } else if (voice.envelope < mixer_fade_length) {
            ++voice.envelope;
        }
        int e = voice.envelope;
        if (!voice.looping) {
            // The tail fades out too, so a short effect never reaches full level.
            e = static_cast<int>(std::min(static_cast<std::size_t>(e), voice.end - voice.position));
        }
        const float level = e == mixer_fade_length ? 1.0f : static_cast<float>(e) * inverse_fade;
        sum += level * voice.samples[voice.position] * voice.gain;
        ++voice.position;
        ++mixed;
        // Tested before the end of the samples, so a fade that finishes on the last one counts as
        // stopped, not completed.
        if (voice.stopping && voice.envelope == 0) {
            ++stats.stopped;
            voice.samples = {};
            break;
        }
        if (voice.position == voice.end) {
            if (!voice.looping) {
                ++stats.completed;
                voice.samples = {};
                break;
            }
            ++stats.loop_wraps;
            voice.position = voice.loop_region ? voice.loop_region->start : 0;
            voice.end = voice.loop_region ? voice.loop_region->end : voice.samples.size();
        }
    }
    stats.frames_mixed += mixed;
}

void Mixer::mix(std::span<float> out) {
    // mix_voice adds to the buffer, so it has to start at zero.
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.samples.empty()) {
            mix_voice(voice, out);
        }
    }
    for (float& sample : out) {
        // The clamp catches sums that gains above 1 push out of range.
        sample = std::clamp(sample * master_ * voice_normalisation, -1.0f, 1.0f);
    }
}

} // namespace korvalen
