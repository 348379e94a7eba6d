/*
 * Owns the playback stream and the mixer that feeds it. The opening calls load their clips first
 * and pass them to open_clips, which closes what was open, fills the mixer and starts the stream;
 * a reported failure ends in close_audio. While the stream exists its callback draws samples from
 * the mixer, so the calls that reach the mixer take the stream lock. Volume and mute are kept
 * outside the mixer and survive closing.
 */
#include "audio/audio_output.hpp"

#include "platform/core.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace korvalen {
namespace {

// Volume 1 gives a master level of 0.6, and volume 0.5 gives 0.3.
constexpr float volume_headroom = 0.6f;

} // namespace

AudioOutput::~AudioOutput() {
    close_audio();
}

bool AudioOutput::open_audio(const std::filesystem::path& data_folder, std::ostream& out,
                             std::ostream& err) {
    std::vector<Clip> clips;
    try {
        clips = clips_from_bank(load_dss_bank(data_folder / "BANK.DSS"));
    } catch (const std::exception& error) {
        // A failed load also ends the sound that was open before, so ready() is false afterwards.
        close_audio();
        err << "Audio unavailable: " << error.what() << ". Continuing without sound.\n";
        return false;
    }
    return open_clips(std::move(clips), out, err);
}

bool AudioOutput::open_single(const std::filesystem::path& sound_file, std::ostream& out,
                              std::ostream& err) {
    std::vector<Clip> clips;
    try {
        clips.push_back(clip_from_sound(load_dss_sound(sound_file)));
    } catch (const std::exception& error) {
        close_audio();
        err << "Audio unavailable: " << error.what() << ". Continuing without sound.\n";
        return false;
    }
    return open_clips(std::move(clips), out, err);
}

bool AudioOutput::open_clips(std::vector<Clip> clips, std::ostream& out, std::ostream& err) {
    close_audio();
    // Counted before the move below, after which `clips` can no longer be relied on for its size.
    const std::size_t count = clips.size();
    mixer_.set_clips(std::move(clips));
    if (!start_stream()) {
        // Read before close_audio, whose platform calls could replace the error text.
        const std::string reason = platform::get_error();
        close_audio();
        err << "Audio unavailable: " << reason << ". Continuing without sound.\n";
        return false;
    }
    ready_ = true;
    out << "Audio: " << count << " original effects; " << mixer_rate << " Hz mono, " << mixer_voices
        << " voices. Door movement: BANK[27]; footsteps: BANK[7].\n";
    return true;
}

// The mixer is set up before the device runs, so the callback never sees it half made.
bool AudioOutput::start_stream() {
    apply_volume();
    if (platform::was_init(platform::Subsystem::Audio) == platform::Subsystem::None) {
        if (!platform::init_subsystem(platform::Subsystem::Audio)) {
            return false;
        }
        // Set before the stream is opened, so close_audio also quits the subsystem when opening
        // fails. It stays false when audio was already running, which leaves that user's subsystem
        // alone.
        started_subsystem_ = true;
    }
    const platform::AudioSpec source{platform::AudioFormat::F32, 1, mixer_rate};
    stream_ = platform::AudioStream::open_default_playback(
        source, [this](platform::AudioStreamRef stream, int additional, int) {
            mix_request(mixer_, additional,
                        [&stream](std::span<const float> chunk) { return stream.put(chunk); });
        });
    // A stream whose device does not resume counts as a failure too, and open_clips then closes
    // it.
    return stream_ && stream_.resume_device();
}

// Repeating the call does no harm: the stream test and the flag skip what has already been undone.
void AudioOutput::close_audio() {
    if (stream_) {
        // The callback uses the mixer, so it is removed and the stream dropped before the mixer is
        // emptied.
        stream_.set_get_callback({});
        stream_ = platform::AudioStream();
    }
    mixer_.clear();
    if (started_subsystem_) {
        platform::quit_subsystem(platform::Subsystem::Audio);
        started_subsystem_ = false;
    }
    ready_ = false;
}

bool AudioOutput::play(std::size_t clip, const PlayOptions& options) {
    if (!stream_) {
        return false;
    }
    platform::AudioStreamLock lock(stream_);
    return lock.locked() && mixer_.play(clip, options);
}

bool AudioOutput::is_playing(std::size_t clip) {
    if (!stream_) {
        return false;
    }
    platform::AudioStreamLock lock(stream_);
    return lock.locked() && mixer_.is_playing(clip);
}

// This only starts a fade-out in the mixer, so is_playing can still be true right afterwards.
void AudioOutput::stop(std::size_t clip) {
    if (!stream_) {
        return;
    }
    platform::AudioStreamLock lock(stream_);
    if (lock.locked()) {
        mixer_.stop(clip);
    }
}

void AudioOutput::stop_all() {
    if (!stream_) {
        return;
    }
    platform::AudioStreamLock lock(stream_);
    if (lock.locked()) {
        mixer_.stop_all();
    }
}

// A pause without a stream is not remembered: opening later resumes the device.
void AudioOutput::pause(bool paused) {
    if (stream_) {
        paused ? stream_.pause_device() : stream_.resume_device();
    }
}

void AudioOutput::set_volume(float volume) {
    // std::clamp lets NaN through, so NaN becomes silence first. A volume of 1.5 becomes 1.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    apply_volume();
}

void AudioOutput::toggle_mute() {
    // `volume_` is left as it is, so unmuting brings the earlier level back.
    muted_ = !muted_;
    apply_volume();
}

// Without a stream nothing else touches the mixer, so no lock is needed.
void AudioOutput::apply_volume() {
    const float master = (muted_ ? 0.0f : volume_) * volume_headroom;
    if (!stream_) {
        mixer_.set_master(master);
        return;
    }
    platform::AudioStreamLock lock(stream_);
    if (lock.locked()) {
        mixer_.set_master(master);
    }
}

float AudioOutput::master() {
    if (!stream_) {
        return mixer_.master();
    }
    platform::AudioStreamLock lock(stream_);
    return mixer_.master();
}

// Empty for a clip number past the loaded clips as well.
std::optional<ClipStats> AudioOutput::clip_stats(std::size_t clip) {
    if (!stream_) {
        return std::nullopt;
    }
    platform::AudioStreamLock lock(stream_);
    if (!lock.locked()) {
        return std::nullopt;
    }
    return mixer_.clip_stats(clip);
}

} // namespace korvalen
