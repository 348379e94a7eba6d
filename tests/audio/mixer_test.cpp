/*
 * Checks the software mixer sample by sample, without a device. Constant clips expose gain and
 * envelope, while ramp clips reveal which position was read. An unclipped sample of a single voice
 * is expected to be clip value x clip gain x master x envelope level / 32 x 1/4, the last factor
 * being one voice's share of four. Mixing is what moves voices forward, so the order and length of
 * the play, mix and stop calls sets up each state. The later tests cover the turning of bank
 * sounds into clips and the splitting of a byte request into chunks.
 */
#include "audio/mixer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// The three flags are, in order: loop even without loop data, use the clip's own loop, and restart
// a voice that already plays the clip.
const PlayOptions restarting{false, true, true, std::nullopt};
const PlayOptions without_clip_loop{false, false, false, std::nullopt};
const PlayOptions forced_loop{true, true, false, std::nullopt};
const PlayOptions forced_without_clip_loop{true, false, false, std::nullopt};

// Kept as a float so that quotients such as 1 / fade do not truncate to 0 in integer division.
constexpr float fade = static_cast<float>(mixer_fade_length);

Clip constant_clip(std::size_t count, float value = 1.0f, float gain = 1.0f) {
    return Clip{std::vector<float>(count, value), gain, std::nullopt};
}

// Samples 0.01, 0.02, ...: each output sample tells which position was mixed.
Clip ramp_clip(std::size_t count, std::optional<ClipLoop> loop = std::nullopt) {
    Clip clip{std::vector<float>(count), 1.0f, loop};
    for (std::size_t i = 0; i < count; ++i) {
        clip.samples[i] = static_cast<float>(i + 1) / 100.0f;
    }
    return clip;
}

// The buffer starts at -9, outside the output range of -1 to 1, so a sample the mixer fails to
// write cannot pass for silence.
std::vector<float> mix(Mixer& mixer, std::size_t count) {
    std::vector<float> out(count, -9.0f);
    mixer.mix(out);
    return out;
}

// Replaces the default master of 0.6 with 1, so that expected values carry only the clip, the
// envelope and the quarter share.
Mixer full_scale_mixer(std::vector<Clip> clips) {
    Mixer mixer;
    mixer.set_clips(std::move(clips));
    mixer.set_master(1.0f);
    return mixer;
}

TEST(Mixer, StartsWithTheDocumentedLevels) {
    Mixer mixer;
    EXPECT_FLOAT_EQ(mixer.master(), 0.6f);
    EXPECT_EQ(mixer.clip_count(), 0u);
    // With no clips loaded even index 0 is refused, and mixing still has to overwrite the buffer
    // with zeros.
    EXPECT_FALSE(mixer.play(0, {}));
    EXPECT_EQ(mix(mixer, 4), std::vector<float>(4, 0.0f));
}

TEST(Mixer, GivesAVoiceOnlyWhileOneIsFreeOrRestartsItsOwnClip) {
    // There are five clips but four voices. Once four are busy, only a restart of a clip that is
    // already playing can succeed, because it reuses that clip's voice.
    const struct {
        const char* name;
        std::vector<std::size_t> playing;
        std::size_t request;
        bool restart_same;
        bool taken;
    } cases[] = {
        {"fifth effect", {0, 1, 2, 3}, 4, false, false},
        {"fifth copy of a playing clip", {0, 1, 2, 3}, 2, false, false},
        {"restart of a playing clip", {0, 1, 2, 3}, 2, true, true},
        {"restart of a clip not playing", {0, 1, 2, 3}, 4, true, false},
        {"restart with a voice free", {0, 1, 2}, 4, true, true},
        {"second copy with a voice free", {0, 1, 2}, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        mixer.set_clips(std::vector<Clip>(5, constant_clip(1000)));
        for (const std::size_t clip : c.playing) {
            ASSERT_TRUE(mixer.play(clip, {}));
        }
        // Ten samples leave the 1000-sample voices far from their end, so they are still busy when
        // the request arrives.
        mix(mixer, 10);
        EXPECT_EQ(mixer.play(c.request, PlayOptions{false, true, c.restart_same, std::nullopt}),
                  c.taken);
        // No voice is ever stolen from another clip.
        for (const std::size_t clip : c.playing) {
            EXPECT_TRUE(mixer.is_playing(clip)) << clip;
        }
        // Counts the starts made during setup. A restart counts as a further start: clip 2 in the
        // third row goes from 1 to 2.
        const auto earlier = std::count(c.playing.begin(), c.playing.end(), c.request);
        EXPECT_EQ(mixer.clip_stats(c.request)->started,
                  static_cast<std::uint64_t>(earlier) + (c.taken ? 1u : 0u));
    }
}

TEST(Mixer, RestartingAClipPlaysItFromTheStartOnTheSameVoice) {
    Mixer mixer = full_scale_mixer({ramp_clip(100)});
    ASSERT_TRUE(mixer.play(0, {}));
    // Fifty samples take the envelope past its 32-sample fade-in, so a restart that kept the old
    // level would be 32 times too loud at its first sample.
    mix(mixer, 50);
    ASSERT_TRUE(mixer.play(0, restarting));
    const std::vector<float> out = mix(mixer, 2);
    // Position 0 at envelope 1, then position 1 at envelope 2: one voice, fading in again.
    EXPECT_FLOAT_EQ(out[0], 1 / fade * 0.01f * 0.25f);
    // A second voice left running from position 50 would add about 0.51 x 0.25 to these samples,
    // so the exact match also rules out an overlap.
    EXPECT_FLOAT_EQ(out[1], 2 / fade * 0.02f * 0.25f);
}

TEST(Mixer, RefusesClipsItCannotPlay) {
    // A loop must satisfy start < end <= count <= number of samples. The row {2, 8, 7} breaks the
    // middle rule and {2, 12, 12} on 10 samples the last one. The final row shows that a bad loop
    // is refused even when the options do not use it.
    const struct {
        const char* name;
        Clip clip;
        std::size_t index;
        PlayOptions options;
    } cases[] = {
        {"no such clip", constant_clip(10), 1, {}},
        {"no samples", constant_clip(0), 0, {}},
        {"loop start at its end", ramp_clip(10, ClipLoop{4, 4, 10}), 0, {}},
        {"loop start after its end", ramp_clip(10, ClipLoop{6, 4, 10}), 0, {}},
        {"count before the loop end", ramp_clip(10, ClipLoop{2, 8, 7}), 0, {}},
        {"count of zero", ramp_clip(10, ClipLoop{0, 0, 0}), 0, {}},
        {"loop past the samples", ramp_clip(10, ClipLoop{2, 12, 12}), 0, {}},
        {"bad loop, clip loop unused", ramp_clip(10, ClipLoop{6, 4, 10}), 0, without_clip_loop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        mixer.set_clips({c.clip});
        EXPECT_FALSE(mixer.play(c.index, c.options));
        EXPECT_FALSE(mixer.is_playing(c.index));
        // A refused request for an existing clip is still counted as a request, but not as a
        // start. An index past the clips has no counters at all.
        if (c.index < mixer.clip_count()) {
            EXPECT_EQ(mixer.clip_stats(c.index)->requests, 1u);
            EXPECT_EQ(mixer.clip_stats(c.index)->started, 0u);
        } else {
            EXPECT_FALSE(mixer.clip_stats(c.index).has_value());
        }
    }
}

TEST(Mixer, ShortEffectsFadeInAndOutWithoutReachingFullLevel) {
    const float gain = 0.5f;
    const float master = 0.6f;
    // The level at position i is the smallest of i + 1, length - i and 32. For length 11 the
    // middle position 5 gives min(6, 6) = 6, and for length 10 the peak is 5. Length 63 is the
    // shortest that reaches 32, at position 31.
    const struct {
        std::size_t length;
        int peak; // in 32nds of full level
    } cases[] = {{1, 1}, {2, 1}, {10, 5}, {11, 6}, {63, 32}, {64, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Mixer mixer;
        mixer.set_clips({constant_clip(c.length, 1.0f, gain)});
        mixer.set_master(master);
        ASSERT_TRUE(mixer.play(0, {}));
        // Four extra samples show the silence after the end, and that frames_mixed counts only
        // samples taken from the clip.
        const std::vector<float> out = mix(mixer, c.length + 4);
        const float peak = *std::max_element(out.begin(), out.end());
        EXPECT_FLOAT_EQ(peak, static_cast<float>(c.peak) / fade * gain * master * 0.25f);
        EXPECT_EQ(out[c.length], 0.0f);
        EXPECT_FALSE(mixer.is_playing(0));
        EXPECT_EQ(mixer.clip_stats(0)->completed, 1u);
        EXPECT_EQ(mixer.clip_stats(0)->frames_mixed, c.length);
    }
    // The whole shape of a 10-sample effect.
    Mixer mixer = full_scale_mixer({constant_clip(10)});
    ASSERT_TRUE(mixer.play(0, {}));
    const std::vector<float> out = mix(mixer, 10);
    const int levels[] = {1, 2, 3, 4, 5, 5, 4, 3, 2, 1};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(out[i], static_cast<float>(levels[i]) / fade * 0.25f) << i;
    }
}

TEST(Mixer, StopFadesOutOverTheEnvelopeItHasReached) {
    // Stopping counts down from the level reached, and the last step has level 0 but still counts
    // as mixed. After 3 samples the envelope stands at 3, so the fade gives 2, 1, 0 and the total
    // is 3 + 3 = 6 frames. From full level it starts at 31 and takes 32 samples.
    const struct {
        const char* name;
        std::size_t lead_in;
        std::size_t fade_samples;
    } cases[] = {
        {"full level", 100, 32},
        {"still fading in", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer = full_scale_mixer({constant_clip(1000), constant_clip(1000)});
        ASSERT_TRUE(mixer.play(0, {}));
        mix(mixer, c.lead_in);
        mixer.stop(0);
        EXPECT_TRUE(mixer.is_playing(0)); // still audible while it fades
        const std::vector<float> out = mix(mixer, c.fade_samples + 8);
        for (std::size_t i = 0; i < c.fade_samples; ++i) {
            const float level = static_cast<float>(c.fade_samples - 1 - i) / fade;
            EXPECT_FLOAT_EQ(out[i], level * 0.25f) << i;
        }
        for (std::size_t i = c.fade_samples; i < out.size(); ++i) {
            EXPECT_EQ(out[i], 0.0f) << i;
        }
        EXPECT_FALSE(mixer.is_playing(0));
        const ClipStats stats = *mixer.clip_stats(0);
        EXPECT_EQ(stats.stopped, 1u);
        // A stopped voice counts as stopped and not as completed, even though its fade ran to the
        // end.
        EXPECT_EQ(stats.completed, 0u);
        EXPECT_EQ(stats.frames_mixed, c.lead_in + c.fade_samples);
        // Stopping a clip that is not playing touches nothing.
        mixer.stop(1);
        EXPECT_EQ(mixer.clip_stats(1)->stopped, 0u);
    }
}

TEST(Mixer, StopAllFadesEveryVoice) {
    Mixer mixer = full_scale_mixer({constant_clip(1000), constant_clip(1000, 1.0f, 1.0f)});
    ASSERT_TRUE(mixer.play(0, {}));
    ASSERT_TRUE(mixer.play(1, forced_loop));
    mix(mixer, 40);
    mixer.stop_all();
    const std::vector<float> out = mix(mixer, 33);
    // Both voices have dropped from 32 to 31 at the first sample, so their sum is 2 x 31/32 x
    // 0.25. The second voice is looping and would not end by itself, so its silence at index 32
    // comes from the stop.
    EXPECT_FLOAT_EQ(out[0], 2 * 31 / fade * 0.25f);
    EXPECT_EQ(out[32], 0.0f);
    EXPECT_FALSE(mixer.is_playing(0));
    EXPECT_FALSE(mixer.is_playing(1));
    EXPECT_TRUE(mixer.play(0, {}));
}

TEST(Mixer, LoopsWrapAtTheirRegionAfterTheFirstFullPass) {
    const std::vector<std::size_t> whole_twice = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The first pass runs through position 9, past the loop end at 8, and only then jumps back to
    // 4. Later passes cover 4 to 7. Wraps fall after 10, 14 and 18 samples, which makes 3 in the
    // 20 mixed.
    const std::vector<std::size_t> region = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                             4, 5, 6, 7, 4, 5, 6, 7, 4, 5};
    const struct {
        const char* name;
        std::optional<ClipLoop> loop;
        PlayOptions options;
        std::vector<std::size_t> positions;
        std::uint64_t wraps;
    } cases[] = {
        {"clip loop", ClipLoop{4, 8, 10}, {}, region, 3},
        {"forced, no loop data", std::nullopt, forced_loop, whole_twice, 2},
        {"forced, clip loop unused", ClipLoop{4, 8, 10}, forced_without_clip_loop, whole_twice, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer = full_scale_mixer({ramp_clip(10, c.loop)});
        ASSERT_TRUE(mixer.play(0, c.options));
        const std::vector<float> out = mix(mixer, c.positions.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            // A looping voice keeps its fade-in level: it never fades towards a pass's end.
            const float level = static_cast<float>(i + 1) / fade;
            // Dividing out the envelope and the quarter share leaves the clip's own value, which
            // names the position. Only 20 samples are mixed, so the fade-in has not yet reached
            // its limit of 32 and i + 1 is its exact level.
            EXPECT_FLOAT_EQ(out[i] / (level * 0.25f), static_cast<float>(c.positions[i] + 1) / 100)
                << i;
        }
        // A wrap is counted as soon as the last sample of a pass is mixed. That is why 20 samples
        // of a 10-sample clip give 2 wraps although no third pass has begun.
        const ClipStats stats = *mixer.clip_stats(0);
        EXPECT_EQ(stats.loop_wraps, c.wraps);
        EXPECT_EQ(stats.completed, 0u);
        EXPECT_TRUE(mixer.is_playing(0));
    }
}

TEST(Mixer, ClipLoopUnusedPlaysOncePastTheRegion) {
    Mixer mixer = full_scale_mixer({ramp_clip(10, ClipLoop{4, 8, 10})});
    ASSERT_TRUE(mixer.play(0, without_clip_loop));
    const std::vector<float> out = mix(mixer, 12);
    // Position 9 lies beyond the loop end at 8, and its level of 1 shows the normal fade-out of a
    // clip that plays once.
    EXPECT_FLOAT_EQ(out[9], 1 / fade * 0.10f * 0.25f);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_EQ(mixer.clip_stats(0)->completed, 1u);
    EXPECT_EQ(mixer.clip_stats(0)->loop_wraps, 0u);
}

TEST(Mixer, MasterAndOutputStayWithinRange) {
    Mixer mixer;
    const struct {
        float set;
        float kept;
    } masters[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-0.5f, 0.0f}};
    for (const auto& m : masters) {
        mixer.set_master(m.set);
        EXPECT_FLOAT_EQ(mixer.master(), m.kept) << m.set;
    }
    // Four loud voices together would reach 4: the output is clipped to full scale.
    Mixer loud = full_scale_mixer(std::vector<Clip>(4, constant_clip(200, 1.0f, 4.0f)));
    Mixer negative = full_scale_mixer(std::vector<Clip>(4, constant_clip(200, -1.0f, 4.0f)));
    for (std::size_t clip = 0; clip < 4; ++clip) {
        ASSERT_TRUE(loud.play(clip, {}));
        ASSERT_TRUE(negative.play(clip, {}));
    }
    // Sample 99 is past the 32-sample fade-in and 101 samples before the end, so each voice stands
    // at 4 x 1/4 = 1 and the unclipped sum would be 4.
    EXPECT_EQ(mix(loud, 100)[99], 1.0f);
    EXPECT_EQ(mix(negative, 100)[99], -1.0f);
}

TEST(Mixer, NewClipsFreeEveryVoiceAndResetTheCounts) {
    Mixer mixer = full_scale_mixer({constant_clip(1000)});
    ASSERT_TRUE(mixer.play(0, {}));
    mix(mixer, 10);
    // The new clip 0 has the same index and length as the one playing, so a voice or counter
    // carried over from the old set would show up here.
    mixer.set_clips({constant_clip(1000), constant_clip(5)});
    EXPECT_FALSE(mixer.is_playing(0));
    EXPECT_EQ(mixer.clip_stats(0)->requests, 0u);
    EXPECT_EQ(mix(mixer, 3), std::vector<float>(3, 0.0f));
    mixer.clear();
    EXPECT_EQ(mixer.clip_count(), 0u);
    EXPECT_FALSE(mixer.clip_stats(0).has_value());
}

TEST(Mixer, ClipsFromTheBankTakeVolumeAndLoop) {
    // Volume 64 is gain 1, so 48 becomes 48 / 64 = 0.75. The loop's count is the full 20 samples,
    // which means the first pass plays to the end before the region 5 to 15 repeats.
    BankSound looped;
    looped.volume = 48;
    looped.sound.samples = std::vector<float>(20, 0.5f);
    looped.sound.loop = true;
    looped.sound.loop_start = 5;
    looped.sound.loop_end = 15;
    BankSound plain;
    plain.volume = 64;
    plain.sound.samples = std::vector<float>(3, 0.25f);
    plain.sound.loop_start = 1; // ignored without the loop flag
    plain.sound.loop_end = 2;
    const std::vector<BankSound> bank = {looped, plain};
    const std::vector<Clip> clips = clips_from_bank(bank);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_FLOAT_EQ(clips[0].gain, 0.75f);
    ASSERT_TRUE(clips[0].loop.has_value());
    EXPECT_EQ(clips[0].loop->start, 5u);
    EXPECT_EQ(clips[0].loop->end, 15u);
    EXPECT_EQ(clips[0].loop->count, 20u);
    EXPECT_FLOAT_EQ(clips[1].gain, 1.0f);
    EXPECT_FALSE(clips[1].loop.has_value());
    EXPECT_EQ(clips[1].samples, plain.sound.samples);
}

TEST(MixRequest, AnswersAByteCountInChunksOfWholeSamples) {
    // Bytes are rounded up to whole 4-byte samples and split at 512. So 3 bytes cost 1 sample, and
    // 4100 bytes are 1025 samples, sent as 512, 512 and 1. A request of 0 bytes produces no chunk.
    const struct {
        int bytes;
        std::vector<std::size_t> chunks;
        std::size_t accepted; // chunks the stream takes before refusing
    } cases[] = {
        {0, {}, 9},
        {3, {1}, 9},
        {4, {1}, 9},
        {6, {2}, 9},
        {2048, {512}, 9},
        {2050, {512, 1}, 9},
        {4100, {512, 512, 1}, 9},
        {4100, {512}, 0},
        {4100, {512, 512}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.accepted));
        Mixer mixer = full_scale_mixer({constant_clip(5000)});
        // A voice that plays through the whole request makes frames_mixed equal to the number of
        // samples mixed.
        ASSERT_TRUE(mixer.play(0, forced_loop));
        std::vector<std::size_t> chunks;
        mix_request(mixer, c.bytes, [&](std::span<const float> chunk) {
            chunks.push_back(chunk.size());
            // The chunk is recorded before the answer is given, so the refused one appears in the
            // list too.
            return chunks.size() <= c.accepted;
        });
        EXPECT_EQ(chunks, c.chunks);
        std::size_t mixed = 0;
        for (const std::size_t n : chunks) {
            mixed += n;
        }
        // The refused chunk had already been mixed and counts as well, but nothing after it is
        // mixed.
        EXPECT_EQ(mixer.clip_stats(0)->frames_mixed, mixed);
    }
}

} // namespace
} // namespace korvalen
