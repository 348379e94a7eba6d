/*
 * Mixes any number of sample streams onto one SDL2 playback device. Samples put into a stream wait
 * in its queue; on SDL's audio thread device_callback pulls each unpaused stream through its
 * converter, scales it by its gain and adds it to the output. The device lock guards the queues
 * and the stream list, while the gain is atomic. The audio subsystem has to be initialized before
 * a stream is opened, and a stream left from an earlier audio generation is refused by calls that
 * need the device.
 */
#include "platform/audio.hpp"

#include "platform/sdl_internal.hpp"

#include <algorithm>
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
    // Atomic because set_gain() stores it without the device lock while the callback may be
    // reading it.
    std::atomic<float> gain{1.0f};

    std::vector<std::uint8_t> queue;
    // Offset of the first unread byte in `queue`. Reading moves it forward instead of shifting the
    // remaining bytes.
    std::size_t head = 0;
    AudioGetCallback callback;
    // A new stream stays silent until resume_device() is called.
    bool paused = true;

    bool alive() const { return device != 0 && generation == internal::audio_generation(); }
    int queued_bytes() const { return static_cast<int>(queue.size() - head); }
    void append(const void* data, int bytes) {
        const auto* first = static_cast<const std::uint8_t*>(data);
        queue.insert(queue.end(), first, first + bytes);
    }
    // `bytes` must not exceed queued_bytes(). The storage is reset only once everything in it has
    // been read.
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

// The one playback device every stream plays on: some drivers (the dummy one among them) open
// only one device, and callers expect any number of streams at once. The device is opened with
// the first stream of an audio session and closed with the last; `streams` and `scratch` are
// guarded by its lock.
struct SharedDevice {
    SDL_AudioDeviceID id = 0;
    std::uint64_t generation = 0;
    // What SDL actually opened, which may differ from the request in rate, channels and buffer
    // size; the converters are built for these values.
    SDL_AudioSpec spec{};
    std::vector<AudioStreamState*> streams;
    std::vector<Uint8> scratch;

    bool open() const { return id != 0 && generation == internal::audio_generation(); }
};

// The object keeps its address for the whole run, even when it is reset by assignment, so it can
// serve as the callback's userdata.
SharedDevice& shared_device() {
    static SharedDevice device;
    return device;
}

// One stream's converted output, `length` bytes into `out`; silence where it runs short.
void fill_from_stream(AudioStreamState& state, Uint8* out, int length) {
    int filled = 0;
    for (int round = 0; round < max_feed_rounds && filled < length; ++round) {
        // The first round drains what the converter still holds; new source data is fed only for
        // the bytes that remain missing.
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
}

// Adds `length` bytes of float samples from `from`, scaled by `gain`, onto `to`.
void add_scaled(const Uint8* from, float gain, Uint8* to, int length) {
    // The samples are copied through memcpy because the byte buffers are not float objects and may
    // not be accessed as such directly.
    const auto count = static_cast<std::size_t>(length) / sizeof(float);
    for (std::size_t i = 0; i < count; ++i) {
        float sample = 0.0f;
        float sum = 0.0f;
        std::memcpy(&sample, from + i * sizeof(float), sizeof sample);
        std::memcpy(&sum, to + i * sizeof(float), sizeof sum);
        sum += sample * gain;
        std::memcpy(to + i * sizeof(float), &sum, sizeof sum);
    }
}

// SDL calls this with the device lock held, so the stream list and queues cannot change midway.
// The output starts as silence because the streams are added onto it.
void device_callback(void* userdata, Uint8* out, int length) {
    auto& device = *static_cast<SharedDevice*>(userdata);
    std::memset(out, 0, static_cast<std::size_t>(length));
    const int chunk = std::min(length, static_cast<int>(device.scratch.size()));
    for (AudioStreamState* state : device.streams) {
        // A paused stream is passed over without touching its queue, so it resumes where it
        // stopped.
        if (state->paused) {
            continue;
        }
        // Usually a single pass, as scratch holds a whole device buffer; a longer request is mixed
        // in pieces.
        for (int done = 0; done < length; done += chunk) {
            const int part = std::min(chunk, length - done);
            fill_from_stream(*state, device.scratch.data(), part);
            add_scaled(device.scratch.data(), state->gain.load(), out + done, part);
        }
    }
}

// Opens the shared device when this audio session has none yet.
bool ensure_shared_device() {
    SharedDevice& device = shared_device();
    if (device.open()) {
        return true;
    }
    // Drops whatever an earlier audio generation left behind. Streams from that time are no longer
    // alive(), so their destructors do not look for themselves in the new list.
    device = SharedDevice{};
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = device_freq_wanted;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = device_channels_wanted;
    wanted.samples = device_samples_wanted;
    wanted.callback = device_callback;
    wanted.userdata = &device;
    // The format stays float so that gain and mixing are plain arithmetic; SDL2 converts after us.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &device.spec,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        return false;
    }
    // SDL opens devices paused, so the callback does not run before scratch has its size. The
    // lower bound of one float keeps the callback's chunk above zero, without which its loop would
    // not advance.
    device.scratch.assign(std::max<std::size_t>(device.spec.size, sizeof(float)), 0);
    device.id = id;
    device.generation = internal::audio_generation();
    return true;
}

// Runs the device while at least one of its streams plays. Called with the device locked.
void update_device_pause(const SharedDevice& device) {
    const bool any_playing =
        std::any_of(device.streams.begin(), device.streams.end(),
                    [](const AudioStreamState* state) { return !state->paused; });
    SDL_PauseAudioDevice(device.id, any_playing ? 0 : 1);
}

// At least one channel also keeps the source frame size above zero, which put() divides by.
bool valid_spec(const AudioSpec& spec) {
    return spec.freq > 0 && spec.channels >= 1 && spec.channels <= 8;
}

} // namespace

// Moves enough source data into the converter for the missing output, rounding up to whole frames.
// For 8192 missing bytes of stereo float that is 1024 device frames; from 22050 Hz to 48000 Hz
// they need 471 source frames, or 942 bytes of 16-bit mono. Returns false when there was nothing
// to give or the converter refused it.
bool AudioStreamState::feed_converter(int missing_device_bytes) {
    const std::int64_t device_frames =
        (missing_device_bytes + device_frame_bytes - 1) / device_frame_bytes;
    const std::int64_t source_frames =
        std::max<std::int64_t>(1, (device_frames * source.freq + device_freq - 1) / device_freq);
    const int wanted = static_cast<int>(source_frames) * source_frame_bytes;
    // Runs on the audio thread with the device locked. It is given the shortfall and the total
    // wanted, and may supply less.
    if (queued_bytes() < wanted && callback) {
        callback(AudioStreamRef(this), wanted - queued_bytes(), wanted);
    }
    // Measured again, and the data pointer taken only now, because the callback may have put more
    // data and so reallocated the queue.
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
    // Whole frames only, so that `head` stays on a frame boundary and channels do not swap. Zero
    // bytes are accepted, even with a null pointer.
    if (bytes < 0 || bytes % state_->source_frame_bytes != 0 || (bytes > 0 && data == nullptr)) {
        return internal::fail("Audio data must be whole sample frames");
    }
    // SDL lets a thread lock a device it has already locked, so a get-callback can call put() from
    // inside the audio callback.
    SDL_LockAudioDevice(state_->device);
    state_->append(data, bytes);
    SDL_UnlockAudioDevice(state_->device);
    return true;
}

bool AudioStreamRef::put(std::span<const float> samples) {
    // An empty reference passes this check and is reported by the put() below.
    if (state_ != nullptr && state_->source.format != AudioFormat::F32) {
        return internal::fail("Audio stream does not take float samples");
    }
    return put(samples.data(), static_cast<int>(samples.size_bytes()));
}

// Counts only what is still in the queue; bytes already handed to the converter are left out. An
// invalid stream reports 0.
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
    if (!ensure_shared_device()) {
        return AudioStream();
    }
    SharedDevice& device = shared_device();
    auto state = std::make_unique<AudioStreamState>();
    state->converter =
        SDL_NewAudioStream(to_sdl(source.format), static_cast<Uint8>(source.channels), source.freq,
                           AUDIO_F32SYS, device.spec.channels, device.spec.freq);
    if (state->converter == nullptr) {
        // The device may have been opened just for this stream. With no other stream on it,
        // nothing else would close it.
        if (device.streams.empty()) {
            SDL_CloseAudioDevice(device.id);
            device = SharedDevice{};
        }
        return AudioStream();
    }
    state->device = device.id;
    state->source = source;
    state->source_frame_bytes = bytes_per_sample(source.format) * source.channels;
    state->device_frame_bytes = static_cast<int>(sizeof(float)) * device.spec.channels;
    state->device_freq = device.spec.freq;
    state->generation = device.generation;
    state->callback = std::move(callback);
    // The state is complete before it joins the list, since the audio thread may visit it as soon
    // as the lock is released. It starts paused, so the device's own pause state needs no update.
    SDL_LockAudioDevice(device.id);
    device.streams.push_back(state.get());
    SDL_UnlockAudioDevice(device.id);
    return AudioStream(std::move(state));
}

AudioStream::AudioStream() = default;

AudioStream::AudioStream(std::unique_ptr<AudioStreamState> state) : state_(std::move(state)) {}

AudioStream::~AudioStream() {
    if (!state_) {
        return;
    }
    // Leaving the list under the lock means the callback cannot run on a freed state; the last
    // stream closes the device, which waits for the audio thread.
    if (state_->alive()) {
        SharedDevice& device = shared_device();
        SDL_LockAudioDevice(device.id);
        std::erase(device.streams, state_.get());
        const bool last = device.streams.empty();
        if (!last) {
            update_device_pause(device);
        }
        // Unlocked before closing: the close waits for the audio thread, which may itself be
        // waiting for this lock.
        SDL_UnlockAudioDevice(device.id);
        if (last) {
            SDL_CloseAudioDevice(device.id);
            device = SharedDevice{};
        }
    }
    // The converter belongs to the stream, not the device, so it is freed even when the audio
    // generation has moved on.
    SDL_FreeAudioStream(state_->converter);
}

// The shared list points at the heap-allocated state, which stays in place when its owner moves;
// the emptied source then has nothing to release.
AudioStream::AudioStream(AudioStream&& other) noexcept = default;

// The old state goes into a temporary whose destructor takes it off the shared list. Assigning
// over state_ directly would free it while the callback could still reach it.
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
    // The converter holds samples of its own, which would still be heard if only the queue were
    // emptied.
    SDL_AudioStreamClear(state_->converter);
    unlock();
    return true;
}

// Hands the whole queue to the converter at once and makes it release the frames it holds back
// while waiting for more input. With an empty queue only the second step happens.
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
    // Gains above 1 are allowed and amplify. NaN has to be refused because it would spoil the sum
    // of all streams.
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
    // Swapped under the lock, so the audio thread cannot be inside the old callback at that
    // moment.
    std::swap(state_->callback, callback);
    unlock();
    // The replaced callback is destroyed here, outside the lock.
    return true;
}

// After a true result the caller has to call unlock(); after false nothing is locked.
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
    return set_paused(true);
}

bool AudioStream::resume_device() {
    return set_paused(false);
}

bool AudioStream::set_paused(bool paused) {
    if (!lock()) {
        return false;
    }
    state_->paused = paused;
    // Pausing is per stream: with two playing, pausing one leaves the device running, and only
    // pausing the second stops it.
    update_device_pause(shared_device());
    unlock();
    return true;
}

// Reports this stream's own flag, not the device's state; an invalid stream gives false.
bool AudioStream::device_paused() const {
    if (!state_ || !state_->alive()) {
        return false;
    }
    SDL_LockAudioDevice(state_->device);
    const bool paused = state_->paused;
    SDL_UnlockAudioDevice(state_->device);
    return paused;
}

} // namespace korvalen::platform
