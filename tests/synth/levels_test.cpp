#include "formats/level_file.hpp"
#include "synth/level_writer.hpp"
#include "synth/levels.hpp"

#include <gtest/gtest.h>

namespace korvalen::synth {
namespace {

TEST(SynthLevels, GameLabRoundTrip) {
    const std::vector<Level> levels = make_levels(7);
    ASSERT_EQ(levels.size(), 30u);
    const std::vector<std::uint8_t> bytes = write_game_lab(levels);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelFile file = parse_level(bytes, i, false);
        EXPECT_EQ(file.level, levels[i]) << "level " << i + 1;
    }
}

} // namespace
} // namespace korvalen::synth
