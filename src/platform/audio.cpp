#include "platform/audio.hpp"

#include "platform/sdl_internal.hpp"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace korvalen::platform {

// Source data waits in our own queue until the device asks for it; only then is it handed to
// SDL2's converter, so that queued() counts source bytes and a get-callback is asked for exactly
// what is missing. Every member below `generation` is guarded by the device lock.
struct AudioStreamState {
    SDL_AudioDeviceID device = 0;
    SDL_AudioStream* converter = nullptr;
    AudioSpec source;
    int source_frame_bytes = 0;
    int device_frame_bytes = 0;
    int device_freq = 0;
    std::uint64_t generation = 0;
    std::atomic<float> gain{1.0f};

    std::vector<std::uint8_t> queue;
    std::size_t head = 0;
    AudioGetCallback callback;

    bool alive() const { return device != 0 && generation == internal::audio_generation(); }
    int queued_bytes() const { return static_cast<int>(queue.size() - head); }
    void append(const void* data, int bytes) {
        const auto* first = static_cast<const std::uint8_t*>(data);
        queue.insert(queue.end(), first, first + bytes);
    }
    void consume(int bytes) {
        head += static_cast<std::size_t>(bytes);
        if (head == queue.size()) {
            queue.clear();
            head = 0;
        }
    }
    bool feed_converter(int missing_device_bytes);
};

namespace {

constexpr int device_freq_wanted = 48000;
constexpr int device_channels_wanted = 2;
constexpr int device_samples_wanted = 1024;
// Enough for a resampler that holds a few frames back; a silent source ends the loop sooner.
constexpr int max_feed_rounds = 16;

int bytes_per_sample(AudioFormat format) {
    return format == AudioFormat::F32 ? 4 : 2;
}

SDL_AudioFormat to_sdl(AudioFormat format) {
    return format == AudioFormat::F32 ? AUDIO_F32SYS : AUDIO_S16SYS;
}

void apply_gain(float gain, Uint8* out, int bytes) {
    if (gain == 1.0f) {
        return;
    }
    const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
    for (std::size_t i = 0; i < count; ++i) {
        float sample = 0.0f;
        std::memcpy(&sample, out + i * sizeof(float), sizeof sample);
        sample *= gain;
        std::memcpy(out + i * sizeof(float), &sample, sizeof sample);
    }
}

void device_callback(void* userdata, Uint8* out, int length) {
    auto& state = *static_cast<AudioStreamState*>(userdata);
    int filled = 0;
    for (int round = 0; round < max_feed_rounds && filled < length; ++round) {
        const int got = SDL_AudioStreamGet(state.converter, out + filled, length - filled);
        if (got < 0) {
            break;
        }
        filled += got;
        if (filled >= length || !state.feed_converter(length - filled)) {
            break;
        }
    }
    if (filled < length) {
        std::memset(out + filled, 0, static_cast<std::size_t>(length - filled));
    }
    apply_gain(state.gain.load(), out, filled);
}

bool valid_spec(const AudioSpec& spec) {
    return spec.freq > 0 && spec.channels >= 1 && spec.channels <= 8;
}

} // namespace

bool AudioStreamState::feed_converter(int missing_device_bytes) {
    const std::int64_t device_frames =
        (missing_device_bytes + device_frame_bytes - 1) / device_frame_bytes;
    const std::int64_t source_frames =
        std::max<std::int64_t>(1, (device_frames * source.freq + device_freq - 1) / device_freq);
    const int wanted = static_cast<int>(source_frames) * source_frame_bytes;
    if (queued_bytes() < wanted && callback) {
        callback(AudioStreamRef(this), wanted - queued_bytes(), wanted);
    }
    const int take = std::min(queued_bytes(), wanted);
    if (take <= 0 || SDL_AudioStreamPut(converter, queue.data() + head, take) < 0) {
        return false;
    }
    consume(take);
    return true;
}

bool AudioStreamRef::put(const void* data, int bytes) {
    if (state_ == nullptr || !state_->alive()) {
        return internal::fail("Invalid audio stream");
    }
    if (bytes < 0 || bytes % state_->source_frame_bytes != 0 || (bytes > 0 && data == nullptr)) {
        return internal::fail("Audio data must be whole sample frames");
    }
    SDL_LockAudioDevice(state_->device);
    state_->append(data, bytes);
    SDL_UnlockAudioDevice(state_->device);
    return true;
}

bool AudioStreamRef::put(std::span<const float> samples) {
    if (state_ != nullptr && state_->source.format != AudioFormat::F32) {
        return internal::fail("Audio stream does not take float samples");
    }
    return put(samples.data(), static_cast<int>(samples.size_bytes()));
}

int AudioStreamRef::queued() const {
    if (state_ == nullptr || !state_->alive()) {
        return 0;
    }
    SDL_LockAudioDevice(state_->device);
    const int bytes = state_->queued_bytes();
    SDL_UnlockAudioDevice(state_->device);
    return bytes;
}

AudioStream AudioStream::open_default_playback(const AudioSpec& source, AudioGetCallback callback) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        internal::fail("Audio subsystem is not initialized");
        return AudioStream();
    }
    if (!valid_spec(source)) {
        internal::fail("Invalid audio source spec");
        return AudioStream();
    }
    auto state = std::make_unique<AudioStreamState>();
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = device_freq_wanted;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = device_channels_wanted;
    wanted.samples = device_samples_wanted;
    wanted.callback = device_callback;
    wanted.userdata = state.get();
    SDL_AudioSpec obtained;
    // The format stays float so that the gain is a plain multiplication; SDL2 converts after us.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        return AudioStream();
    }
    state->converter =
        SDL_NewAudioStream(to_sdl(source.format), static_cast<Uint8>(source.channels), source.freq,
                           AUDIO_F32SYS, obtained.channels, obtained.freq);
    if (state->converter == nullptr) {
        SDL_CloseAudioDevice(device);
        return AudioStream();
    }
    state->device = device;
    state->source = source;
    state->source_frame_bytes = bytes_per_sample(source.format) * source.channels;
    state->device_frame_bytes = static_cast<int>(sizeof(float)) * obtained.channels;
    state->device_freq = obtained.freq;
    state->generation = internal::audio_generation();
    state->callback = std::move(callback);
    return AudioStream(std::move(state));
}

AudioStream::AudioStream() = default;

AudioStream::AudioStream(std::unique_ptr<AudioStreamState> state) : state_(std::move(state)) {}

AudioStream::~AudioStream() {
    if (!state_) {
        return;
    }
    // Closing waits for the audio thread, so the callback cannot run on a freed state.
    if (state_->alive()) {
        SDL_CloseAudioDevice(state_->device);
    }
    SDL_FreeAudioStream(state_->converter);
}

AudioStream::AudioStream(AudioStream&& other) noexcept = default;

AudioStream& AudioStream::operator=(AudioStream&& other) noexcept {
    if (this != &other) {
        AudioStream dying(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

bool AudioStream::put(const void* data, int bytes) {
    return ref().put(data, bytes);
}

bool AudioStream::put(std::span<const float> samples) {
    return ref().put(samples);
}

int AudioStream::queued() const {
    return ref().queued();
}

bool AudioStream::clear() {
    if (!lock()) {
        return false;
    }
    state_->queue.clear();
    state_->head = 0;
    SDL_AudioStreamClear(state_->converter);
    unlock();
    return true;
}

bool AudioStream::flush() {
    if (!lock()) {
        return false;
    }
    const int bytes = state_->queued_bytes();
    const bool ok =
        (bytes == 0 ||
         SDL_AudioStreamPut(state_->converter, state_->queue.data() + state_->head, bytes) >= 0) &&
        SDL_AudioStreamFlush(state_->converter) >= 0;
    if (ok) {
        state_->consume(bytes);
    }
    unlock();
    return ok;
}

bool AudioStream::set_gain(float gain) {
    if (!state_) {
        return internal::fail("Invalid audio stream");
    }
    if (!std::isfinite(gain) || gain < 0.0f) {
        return internal::fail("Audio gain must be finite and not negative");
    }
    state_->gain.store(gain);
    return true;
}

float AudioStream::gain() const {
    return state_ ? state_->gain.load() : 0.0f;
}

bool AudioStream::set_get_callback(AudioGetCallback callback) {
    if (!lock()) {
        return false;
    }
    std::swap(state_->callback, callback);
    unlock();
    // The replaced callback is destroyed here, outside the lock.
    return true;
}

bool AudioStream::lock() {
    if (!state_ || !state_->alive()) {
        return internal::fail("Invalid audio stream");
    }
    SDL_LockAudioDevice(state_->device);
    return true;
}

void AudioStream::unlock() {
    if (state_ && state_->alive()) {
        SDL_UnlockAudioDevice(state_->device);
    }
}

bool AudioStream::pause_device() {
    if (!state_ || !state_->alive()) {
        return internal::fail("Invalid audio stream");
    }
    SDL_PauseAudioDevice(state_->device, 1);
    return true;
}

bool AudioStream::resume_device() {
    if (!state_ || !state_->alive()) {
        return internal::fail("Invalid audio stream");
    }
    SDL_PauseAudioDevice(state_->device, 0);
    return true;
}

bool AudioStream::device_paused() const {
    return state_ && state_->alive() &&
           SDL_GetAudioDeviceStatus(state_->device) == SDL_AUDIO_PAUSED;
}

} // namespace korvalen::platform
