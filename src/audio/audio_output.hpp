#pragma once

#include "audio/mixer.hpp"
#include "platform/audio.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>

namespace korvalen {

// The game's one sound output: the mixer behind the platform's playback stream. The mixer runs
// on the audio thread, so every call here takes the stream lock first. Without a stream (never
// opened, or opening failed) every operation does nothing and reports false or none.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    // The stream's callback holds `this`.
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Loads BANK.DSS from the data folder and starts playback. Reports the effect count on `out`,
    // or "Audio unavailable: ..." on `err`; returns ready().
    bool open_audio(const std::filesystem::path& data_folder, std::ostream& out, std::ostream& err);
    // The same with one single sound as clip 0 (cinematics).
    bool open_single(const std::filesystem::path& sound_file, std::ostream& out, std::ostream& err);
    // Stops the stream, empties the mixer and quits the audio subsystem if we started it.
    void close_audio();
    bool ready() const { return ready_; }

    bool play(std::size_t clip, const PlayOptions& options = {});
    bool is_playing(std::size_t clip);
    void stop(std::size_t clip);
    void stop_all();
    // Holds the device (nothing plays, voices keep their place) or lets it go on.
    void pause(bool paused);

    // Clamped to 0..1; kept while closed and applied on opening.
    void set_volume(float volume);
    float volume() const { return volume_; }
    void toggle_mute();
    bool muted() const { return muted_; }
    // The mixer's master level: the volume scaled down for headroom, 0 while muted.
    float master();

    std::optional<ClipStats> clip_stats(std::size_t clip);

private:
    bool open_clips(std::vector<Clip> clips, std::ostream& out, std::ostream& err);
    bool start_stream();
    void apply_volume();

    Mixer mixer_;
    platform::AudioStream stream_;
    bool started_subsystem_ = false;
    bool ready_ = false;
    float volume_ = 1.0f;
    bool muted_ = false;
};

} // namespace korvalen
