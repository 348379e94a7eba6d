#include "synth/content_sounds.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace korvalen::synth {
namespace {

int peak_of(const std::vector<std::uint8_t>& samples) {
    int peak = 0;
    for (const std::uint8_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s) - 128));
    }
    return peak;
}

TEST(SynthSounds, EveryEffectIsItsOwnAudibleUnclippedSound) {
    const std::vector<DssBankEntry> bank = effect_bank();
    ASSERT_EQ(bank.size(), 30u);
    std::set<std::vector<std::uint8_t>> distinct;
    std::set<std::string> names;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        SCOPED_TRACE(i);
        const DssRecord& record = bank[i].record;
        EXPECT_GT(bank[i].volume, 0);
        EXPECT_LT(bank[i].volume, 65);
        const int peak = peak_of(record.samples);
        EXPECT_GE(peak, 40);  // about a third of full scale at least
        EXPECT_LT(peak, 127); // never pinned at the ends
        distinct.insert(record.samples);
        names.insert(record.name);
        EXPECT_EQ(record.loop_flag != 0, i == 14);
    }
    EXPECT_EQ(distinct.size(), bank.size());
    EXPECT_EQ(names.size(), bank.size());
}

// A wrap jumps from just before the loop end, or the sound's end on the first pass, to the loop
// start: both must continue the siren exactly as it went on before the loop start.
TEST(SynthSounds, AlarmWrapsWithoutAClick) {
    const DssRecord alarm = effect_bank()[14].record;
    ASSERT_LT(alarm.loop_start, alarm.loop_end);
    ASSERT_LE(alarm.loop_end, alarm.samples.size());
    const std::size_t tail = 40;
    ASSERT_GE(alarm.loop_start, tail);
    const auto before_start = alarm.samples.begin() + alarm.loop_start - tail;
    for (const std::size_t wrap_from : {std::size_t{alarm.loop_end}, alarm.samples.size()}) {
        SCOPED_TRACE(wrap_from);
        EXPECT_TRUE(std::equal(before_start, before_start + tail,
                               alarm.samples.begin() + static_cast<long>(wrap_from - tail)));
    }
}

} // namespace
} // namespace korvalen::synth
