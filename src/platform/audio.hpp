#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korvalen::platform {

enum class AudioFormat { F32, S16 }; // native byte order

struct AudioSpec {
    AudioFormat format = AudioFormat::F32;
    int channels = 1;
    int freq = 0;
};

struct AudioStreamState;

// What a get-callback may do with the stream that called it.
class AudioStreamRef {
public:
    explicit AudioStreamRef(AudioStreamState* state) : state_(state) {}
    // Appends source data: whole sample frames in the stream's source spec.
    bool put(const void* data, int bytes);
    bool put(std::span<const float> samples);
    int queued() const;

private:
    AudioStreamState* state_;
};

// Called on the audio thread, with the stream locked, when the device wants more: it should put
// `additional_amount` more bytes of source data (`total_amount` is the whole request, including
// what was already queued).
using AudioGetCallback =
    std::function<void(AudioStreamRef stream, int additional_amount, int total_amount)>;

// Source data converted for the default playback device, fed by pushed data or a get-callback.
// The device starts paused: resume_device() starts the sound. The audio subsystem must be up.
// Differs from SDL2: streams have a gain, and any number of them play at once, mixed on one
//   shared device (some drivers open only one); pausing a stream pauses only that stream.
// Differs from SDL2: lock() is the shared device's lock; every get-callback runs while it is held,
//   so holding one stream's lock holds up all of them.
class AudioStream {
public:
    // An empty handle on failure (see get_error()).
    static AudioStream open_default_playback(const AudioSpec& source,
                                             AudioGetCallback callback = {});

    AudioStream();
    ~AudioStream();
    AudioStream(AudioStream&& other) noexcept;
    AudioStream& operator=(AudioStream&& other) noexcept;
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    explicit operator bool() const { return state_ != nullptr; }

    bool put(const void* data, int bytes);
    bool put(std::span<const float> samples);
    // Source bytes waiting to be converted and played.
    int queued() const;
    // Drops everything waiting, converted or not.
    bool clear();
    // Makes the source data queued so far playable without waiting for more.
    bool flush();

    bool set_gain(float gain);
    float gain() const;

    // An empty callback detaches it.
    bool set_get_callback(AudioGetCallback callback);

    bool lock();
    void unlock();

    bool pause_device();
    bool resume_device();
    bool device_paused() const;

    AudioStreamRef ref() const { return AudioStreamRef(state_.get()); }

private:
    explicit AudioStream(std::unique_ptr<AudioStreamState> state);
    bool set_paused(bool paused);
    std::unique_ptr<AudioStreamState> state_;
};

// Holds a stream's lock for a scope; locked() tells whether it was taken.
class AudioStreamLock {
public:
    explicit AudioStreamLock(AudioStream& stream) : stream_(stream), locked_(stream.lock()) {}
    ~AudioStreamLock() {
        if (locked_) {
            stream_.unlock();
        }
    }
    AudioStreamLock(const AudioStreamLock&) = delete;
    AudioStreamLock& operator=(const AudioStreamLock&) = delete;
    bool locked() const { return locked_; }

private:
    AudioStream& stream_;
    bool locked_;
};

} // namespace korvalen::platform
