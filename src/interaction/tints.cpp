// layer: pure
#include "interaction/tints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace korvalen {
namespace {

constexpr std::uint16_t lamp_kind_mask = 0x3000;
constexpr std::uint16_t red_lamp = 2;
constexpr std::uint16_t green_lamp = 3;
constexpr long lamp_reach = 160;

constexpr int full_6bit = 63;

bool is_lamp(const Entity& entity) {
    const std::uint16_t kind = entity.type & 0xFFu;
    return (entity.type & lamp_kind_mask) == 0 && (kind == red_lamp || kind == green_lamp);
}

long truncated(double value) {
    return std::isfinite(value) ? static_cast<long>(std::clamp(value, -1e9, 1e9)) : 0;
}

// The picture is tinted in the palette's 6-bit depth, as the original did.
int to_6bit(int value) {
    return (value * full_6bit + 127) / 255;
}

std::uint32_t to_8bit(int value) {
    return static_cast<std::uint32_t>((value * 255 + 31) / full_6bit);
}

using ChannelTable = std::array<std::uint32_t, 256>;

enum class Source { Plain, Doubled, Dark };

// One channel's 8-bit results for every 8-bit input, already shifted into place.
ChannelTable channel_table(int percent, int component, Source source, int shift) {
    const int tint_part = percent * std::clamp(component, 0, full_6bit) / 100;
    const int keep = (100 - percent) * 65536 / 100;
    ChannelTable table{};
    for (int c = 0; c < 256; ++c) {
        const int v = to_6bit(c);
        const int source_value = source == Source::Plain     ? v
                                 : source == Source::Doubled ? std::min(2 * v, full_6bit)
                                                             : 0;
        table[static_cast<std::size_t>(c)] = to_8bit(tint_part + ((source_value * keep) >> 16))
                                             << shift;
    }
    return table;
}

} // namespace

Tint light_tint(const Level& level, std::uint32_t sector, Vec2 position, bool enabled) {
    if (!enabled || level.objet_bank != 1 || sector >= level.sectors.size()) {
        return {};
    }
    const Sector& here = level.sectors[sector];
    const auto lamp = std::find_if(here.entities.begin(), here.entities.end(), is_lamp);
    if (lamp == here.entities.end() || lamp->vertex >= here.vertices.size()) {
        return {};
    }
    const Point16 point = here.vertices[lamp->vertex];
    const long dx = std::labs(truncated(position.x) - (long{here.origin_x} + point.x));
    const long dy = std::labs(truncated(position.y) - (long{here.origin_y} + point.y));
    const long d = std::max(dx, dy);
    if (d >= lamp_reach) {
        return {};
    }
    const bool red = (lamp->type & 0xFFu) == red_lamp;
    return {static_cast<int>(80 - d / 2), red ? 63 : 0, red ? 0 : 63, 0, false};
}

Tint choose_tint(const Tint& light, const Tint& surge, bool optics) {
    Tint chosen = surge.percent != 0 ? surge : optics ? Tint{} : light;
    chosen.optics = optics;
    return chosen;
}

void apply_tint(std::span<const std::uint32_t> in, std::span<std::uint32_t> out, const Tint& tint) {
    const std::size_t count = std::min(in.size(), out.size());
    if (tint.percent == 0 && !tint.optics) {
        if (in.data() != out.data()) {
            std::copy_n(in.begin(), count, out.begin());
        }
        return;
    }
    const int percent = std::clamp(tint.percent, 0, 100);
    // The optics show the green channel alone, doubled, like a night image.
    const Source side = tint.optics ? Source::Dark : Source::Plain;
    const Source middle = tint.optics ? Source::Doubled : Source::Plain;
    const ChannelTable red = channel_table(percent, tint.red, side, 24);
    const ChannelTable green = channel_table(percent, tint.green, middle, 16);
    const ChannelTable blue = channel_table(percent, tint.blue, side, 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = in[i];
        out[i] = red[pixel >> 24] | green[(pixel >> 16) & 0xFFu] | blue[(pixel >> 8) & 0xFFu] |
                 (pixel & 0xFFu);
    }
}

} // namespace korvalen
