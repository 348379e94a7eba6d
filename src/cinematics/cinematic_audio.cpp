/*
 * Plays a cinematic's sounds on two mixers summed into one device stream. Opening fills the mixers
 * and starts the stream, whose callback then pulls samples in chunks through the render step.
 * Commands and voice queries come from the caller's side and touch the same mixers, so they hold
 * the stream lock. An empty stream doubles as the silent state: those calls then return early.
 */
#include "cinematics/cinematic_audio.hpp"

#include "platform/core.hpp"
#include "platform/log.hpp"

#include <vector>

namespace korvalen {
namespace {

constexpr float dos_full_volume = 64.0f;
constexpr std::uint32_t dos_volume_mask = 0xFFu;

} // namespace

void CinematicMixers::set_sounds(std::span<const DssSound> sounds) {
    for (Mixer& mixer : mixers_) {
        std::vector<Clip> clips;
        clips.reserve(sounds.size());
        for (const DssSound& sound : sounds) {
            // Converted once per mixer, since each mixer owns the samples its voices point into.
            clips.push_back(clip_from_sound(sound));
        }
        mixer.set_clips(std::move(clips));
    }
}

void CinematicMixers::apply(const SoundCommand& command) {
    if (command.channel >= mixers_.size()) {
        return;
    }
    Mixer& mixer = mixers_[command.channel];
    mixer.stop_all();
    if (command.sound != 0) {
        PlayOptions once;
        // A looping clip would keep its voice busy, so the stored loop is switched off here.
        once.use_clip_loop = false;
        // Volume 32 gives 0.5 and 0x140 keeps only 0x40, giving 1.0; 255 gives about 3.98, so the
        // gain can exceed 1.
        once.gain_override = static_cast<float>(command.volume & dos_volume_mask) / dos_full_volume;
        mixer.play(command.sound, once);
    }
}

bool CinematicMixers::any_voice_playing() const {
    const Mixer& mixer = mixers_[0];
    for (std::size_t clip = 0; clip < mixer.clip_count(); ++clip) {
        if (mixer.is_playing(clip)) {
            return true;
        }
    }
    return false;
}

std::span<const float> CinematicMixers::render(int count) {
    // The clamp keeps n within the two member buffers; a negative count yields an empty span.
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, cinematic_chunk_samples));
    const std::span<float> first(first_.data(), n);
    const std::span<float> second(second_.data(), n);
    mixers_[0].mix(first);
    mixers_[1].mix(second);
    for (std::size_t i = 0; i < n; ++i) {
        // The sum is written over the first buffer, which is what the caller gets: 0.7 + 0.6
        // becomes 1.0.
        first[i] = std::clamp(first[i] + second[i], -1.0f, 1.0f);
    }
    return first;
}

CinematicAudio::~CinematicAudio() {
    close();
}

// The mixers are filled before the device runs, so the callback never sees them half made.
void CinematicAudio::open(std::span<const DssSound> sounds, std::string_view name, float gain) {
    close();
    mixers_.set_sounds(sounds);
    // A string_view need not end in a null, which the %s below requires.
    const std::string label(name);
    if (platform::was_init(platform::Subsystem::Audio) == platform::Subsystem::None) {
        if (!platform::init_subsystem(platform::Subsystem::Audio)) {
            platform::log("%s audio: %s", label.c_str(), platform::get_error().c_str());
            return;
        }
        // Remembered so that closing quits the subsystem only if it was started here.
        started_subsystem_ = true;
    }
    const platform::AudioSpec source{platform::AudioFormat::F32, 1, mixer_rate};
    stream_ = platform::AudioStream::open_default_playback(
        source, [this](platform::AudioStreamRef stream, int additional, int) {
            answer_request(mixers_, additional,
                           [&stream](std::span<const float> chunk) { return stream.put(chunk); });
        });
    if (!stream_ || !stream_.set_gain(gain) || !stream_.resume_device()) {
        // The error text is fetched before the stream is dropped, as tearing it down could replace
        // it. Dropping it also covers a stream that opened but failed on gain or resume.
        const std::string reason = platform::get_error();
        stream_ = platform::AudioStream();
        platform::log("%s audio device: %s", label.c_str(), reason.c_str());
    }
}

void CinematicAudio::close() {
    if (stream_) {
        // The callback captures this object, so it is detached before the stream goes, and the
        // stream goes before its subsystem.
        stream_.set_get_callback({});
        stream_ = platform::AudioStream();
    }
    if (started_subsystem_) {
        platform::quit_subsystem(platform::Subsystem::Audio);
        started_subsystem_ = false;
    }
}

void CinematicAudio::send(std::span<const SoundCommand> commands) {
    if (!stream_) {
        return;
    }
    // Held for the whole batch, so a stop and the sounds after it are applied together.
    platform::AudioStreamLock lock(stream_);
    if (!lock.locked()) {
        return;
    }
    for (const SoundCommand& command : commands) {
        mixers_.apply(command);
    }
}

void CinematicAudio::pause(bool paused) {
    if (!stream_) {
        return;
    }
    if (paused) {
        stream_.pause_device();
    } else {
        stream_.resume_device();
    }
}

bool CinematicAudio::any_voice_playing() {
    if (!stream_) {
        return false;
    }
    platform::AudioStreamLock lock(stream_);
    // A lock that cannot be taken counts as nothing playing.
    return lock.locked() && mixers_.any_voice_playing();
}

} // namespace korvalen
