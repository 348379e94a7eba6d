#pragma once

// The port menu's sounds: two effects of the original bank (a page turns, a value changes) and
// a built-in tick when the cursor moves, each on a stream of its own.

#include "formats/dss.hpp"
#include "frontend/menu_model.hpp"
#include "platform/audio.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvalen {

inline constexpr std::size_t menu_page_effect = 28;
inline constexpr std::size_t menu_value_effect = 12;
inline constexpr int menu_hover_rate = 48000;
inline constexpr std::size_t menu_hover_length = 7584;
inline constexpr std::uint64_t menu_hover_block_ms = 180;
inline constexpr std::size_t menu_effect_fade = 32;

// The built-in tick, 16-bit mono at 48 kHz: short and soft, so that running the cursor down the
// rows does not tire the ear.
std::vector<std::int16_t> menu_hover_clip();

// A bank effect as the menu plays it: scaled by its volume / 256, faded in and out linearly.
std::vector<float> menu_effect_samples(const BankSound& effect);

enum class MenuSound { PageTurn, ValueClick, Hover };

// Keeps the tick quiet for a moment after a page or value change, whose own sound it would
// muddle.
class HoverGate {
public:
    void block(std::uint64_t now_ms) { open_from_ = now_ms + menu_hover_block_ms; }
    bool open(std::uint64_t now_ms) const { return now_ms >= open_from_; }

private:
    std::uint64_t open_from_ = 0;
};

// The sound an input's cue asks for at `now_ms`, closing the gate where the rules say so.
std::optional<MenuSound> menu_sound_for(MenuCue cue, std::uint64_t now_ms, HoverGate& gate);

// The streams of one menu run. Failures are logged and leave the menu silent, in part or whole.
class MenuAudio {
public:
    MenuAudio() = default;
    ~MenuAudio();
    MenuAudio(const MenuAudio&) = delete;
    MenuAudio& operator=(const MenuAudio&) = delete;

    // An empty data folder leaves the bank effects out.
    void open(const std::filesystem::path& data_folder, float gain);
    void play(MenuSound sound);
    void set_gain(float gain);

private:
    struct Voice {
        platform::AudioStream stream;
        std::vector<float> samples;
    };

    void open_effects(const std::filesystem::path& data_folder, float gain);
    static bool start(Voice& voice, const platform::AudioSpec& spec, float gain);
    static bool replay(Voice& voice);

    Voice hover_;
    Voice page_;
    Voice value_;
    bool started_subsystem_ = false;
};

} // namespace korvalen
