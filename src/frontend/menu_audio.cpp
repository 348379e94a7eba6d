/*
 * Turns menu cues into sounds and plays them on three separate streams. `menu_sound_for` picks the
 * sound and `play` restarts the matching voice, whose samples `open` prepared beforehand as
 * floats. Each voice can fail alone: it is left with an empty stream, which `play` and `set_gain`
 * skip. `open` therefore has to run before anything is heard, but calling `play` without it does
 * no more than stay silent.
 */
#include "frontend/menu_audio.hpp"

#include "platform/core.hpp"
#include "platform/log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr double two_pi = 6.283185307179586;

std::vector<float> to_float(const std::vector<std::int16_t>& clip) {
    std::vector<float> samples;
    samples.reserve(clip.size());
    for (const std::int16_t s : clip) {
        // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        samples.push_back(static_cast<float>(s) / 32768.0f);
    }
    return samples;
}

} // namespace

std::vector<std::int16_t> menu_hover_clip() {
    // A bright partial that dies within a few milliseconds over a duller body a little longer,
    // eased in so the very first sample does not snap.
    std::vector<std::int16_t> clip(menu_hover_length);
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / menu_hover_rate;
        // The rise takes 48 samples, 1 ms at 48 kHz. `tail` falls in a straight line over the
        // whole clip, 7584 samples or 158 ms, so the end does not click either.
        const double onset = std::min(1.0, static_cast<double>(i) / 48.0);
        const double bright = 0.20 * std::sin(two_pi * 3100.0 * t) * std::exp(-t / 0.0025);
        const double body = 0.16 * std::sin(two_pi * 1250.0 * t) * std::exp(-t / 0.009);
        const double tail = 1.0 - static_cast<double>(i) / static_cast<double>(clip.size());
        // The two partials add up to at most 0.36, so the peak stays below about 11800 and cannot
        // overflow 16 bits.
        clip[i] = static_cast<std::int16_t>(std::lround(32767.0 * onset * tail * (bright + body)));
    }
    return clip;
}

std::vector<float> menu_effect_samples(const BankSound& effect) {
    const std::vector<float>& source = effect.sound.samples;
    // A volume of 256 leaves the samples as they are; 128 halves them.
    const float gain = static_cast<float>(effect.volume) / 256.0f;
    const std::size_t n = source.size();
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The distance to the nearer end sets the fade: 0 at the first and last sample, 16 / 32 =
        // 0.5 at the seventeenth, full from the thirty-third. An effect of 64 samples or fewer
        // never reaches full gain. With an empty effect the loop does not run, so `n - 1` cannot
        // wrap.
        const std::size_t edge = std::min(i, n - 1 - i);
        const float fade = edge < menu_effect_fade
                               ? static_cast<float>(edge) / static_cast<float>(menu_effect_fade)
                               : 1.0f;
        samples[i] = source[i] * gain * fade;
    }
    return samples;
}

std::optional<MenuSound> menu_sound_for(MenuCue cue, std::uint64_t now_ms, HoverGate& gate) {
    switch (cue) {
    case MenuCue::PageChange:
        gate.block(now_ms);
        return MenuSound::PageTurn;
    case MenuCue::ValueChange:
        gate.block(now_ms);
        return MenuSound::ValueClick;
    case MenuCue::CursorMove:
        // A cursor move only asks the gate and never closes it, so ticks can follow each other
        // freely. After a page change at 1000 ms, ticks are dropped until 1180 ms.
        if (gate.open(now_ms)) {
            return MenuSound::Hover;
        }
        return std::nullopt;
    case MenuCue::None:
        return std::nullopt;
    }
    return std::nullopt;
}

MenuAudio::~MenuAudio() {
    // The streams go before the subsystem they play on. Left to the members' own destructors they
    // would be released after this body, when audio may already have been shut down.
    hover_.stream = platform::AudioStream();
    page_.stream = platform::AudioStream();
    value_.stream = platform::AudioStream();
    if (started_subsystem_) {
        platform::quit_subsystem(platform::Subsystem::Audio);
    }
}

// Opens the stream, sets its gain while it is not yet running, then starts it. If any step fails
// the stream is dropped again, so a non-empty stream means a voice that is ready.
bool MenuAudio::start(Voice& voice, const platform::AudioSpec& spec, float gain) {
    voice.stream = platform::AudioStream::open_default_playback(spec);
    if (!voice.stream || !voice.stream.set_gain(gain) || !voice.stream.resume_device()) {
        voice.stream = platform::AudioStream();
        return false;
    }
    return true;
}

void MenuAudio::open(const std::filesystem::path& data_folder, float gain) {
    // Audio that is already running belongs to someone else; only a subsystem started here is
    // marked for the destructor to quit.
    if (platform::was_init(platform::Subsystem::Audio) == platform::Subsystem::None) {
        if (!platform::init_subsystem(platform::Subsystem::Audio)) {
            platform::log_warn("Port menu hover audio failed: %s", platform::get_error().c_str());
            return;
        }
        started_subsystem_ = true;
    }
    hover_.samples = to_float(menu_hover_clip());
    // A failed tick does not end the method, since the bank effects may still open.
    if (!start(hover_, {platform::AudioFormat::F32, 1, menu_hover_rate}, gain)) {
        platform::log_warn("Port menu hover audio failed: %s", platform::get_error().c_str());
    }
    open_effects(data_folder, gain);
}

void MenuAudio::open_effects(const std::filesystem::path& data_folder, float gain) {
    std::vector<BankSound> bank;
    try {
        if (data_folder.empty()) {
            // Thrown into the handler below, so that an empty folder and an unreadable bank end
            // the same way: one warning, and the tick still works.
            throw std::runtime_error("no data folder");
        }
        bank = load_dss_bank(data_folder / "BANK.DSS");
    } catch (const std::exception& e) {
        platform::log_warn("Port menu original BANK.DSS key unavailable: %s", e.what());
        return;
    }
    for (const auto& [effect, voice] :
         {std::pair{menu_page_effect, &page_}, std::pair{menu_value_effect, &value_}}) {
        if (effect >= bank.size()) {
            platform::log_warn("Port menu: BANK.DSS lacks original effect %zu", effect);
            continue;
        }
        voice->samples = menu_effect_samples(bank[effect]);
        // The stream is opened at the effect's own rate, so its samples are queued without
        // resampling them here.
        const int rate = bank[effect].sound.sample_rate;
        if (!start(*voice, {platform::AudioFormat::F32, 1, rate}, gain)) {
            platform::log_warn("Port menu original BANK[%zu] failed: %s", effect,
                               platform::get_error().c_str());
        }
    }
}

bool MenuAudio::replay(Voice& voice) {
    // Clearing drops what is left of the last play, so quick repeats restart the sound instead of
    // queueing up. The flush marks the end of the data, so that the stream does not hold back the
    // last samples waiting for more.
    return voice.stream.clear() && voice.stream.put(voice.samples) && voice.stream.flush();
}

void MenuAudio::play(MenuSound sound) {
    if (sound == MenuSound::Hover) {
        if (hover_.stream && !replay(hover_)) {
            platform::log_warn("Port menu hover audio failed: %s", platform::get_error().c_str());
        }
        return;
    }
    // The gate only stops later ticks; one that is already sounding is cut off here so that it
    // does not run into the click.
    if (sound == MenuSound::ValueClick && hover_.stream) {
        hover_.stream.clear();
    }
    Voice& voice = sound == MenuSound::PageTurn ? page_ : value_;
    if (voice.stream && !replay(voice)) {
        platform::log_warn("Port menu original BANK sound failed: %s",
                           platform::get_error().c_str());
    }
}

void MenuAudio::set_gain(float gain) {
    for (Voice* voice : {&hover_, &page_, &value_}) {
        if (voice->stream) {
            voice->stream.set_gain(gain);
        }
    }
}

} // namespace korvalen
