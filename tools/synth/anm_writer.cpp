/*
 * Builds animation and single-picture files in memory from a palette and full frames. write_anm
 * stores the first frame whole and every later one as its difference from the frame before, which
 * anm_delta turns into a table of runs and a string of changed bytes. Whole frames and differences
 * both leave through append_anm_record. Sizes and counts are stored in 16 bits, so values that do
 * not fit throw before they are written.
 */
#include "synth/anm_writer.hpp"

#include "formats/anm.hpp"
#include "synth/lzss_encoder.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace korvalen::synth {

namespace {

constexpr std::size_t palette_bytes = 768;

// Low byte first: 0x1234 goes out as 34 12. Higher bits are dropped without notice, so callers
// have to check the range beforehand.
void put_u16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void check_palette(std::span<const std::uint8_t> palette6) {
    if (palette6.size() != palette_bytes) {
        throw std::invalid_argument("ANM palette must be 768 bytes");
    }
}

void check_frame(std::span<const std::uint8_t> frame) {
    if (frame.size() != anm_frame_size) {
        throw std::invalid_argument("ANM frames must be 64000 bytes");
    }
}

// Half-open: end is the first position after the interval.
struct Interval {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Collects the longest runs of differing bytes, in ascending order, with at least one equal byte
// between neighbours. From 1 2 3 4 5 to 1 9 9 4 7 gives [1, 3) and [4, 5). Both frames must have
// the same size, which anm_delta checks.
std::vector<Interval> changed_intervals(std::span<const std::uint8_t> before,
                                        std::span<const std::uint8_t> after) {
    std::vector<Interval> intervals;
    for (std::size_t i = 0; i < after.size();) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < after.size() && before[i] != after[i]) {
            ++i;
        }
        intervals.push_back({begin, i});
    }
    return intervals;
}

// Rewriting a few unchanged bytes is harmless, so the smallest gaps are closed first.
std::vector<Interval> merge_to_table_size(const std::vector<Interval>& intervals) {
    // Also catches the empty list, for which size() - 1 below would wrap around.
    if (intervals.size() <= anm_delta_entries) {
        return intervals;
    }
    std::vector<std::size_t> gaps(intervals.size() - 1);
    std::iota(gaps.begin(), gaps.end(), std::size_t{0});
    const auto gap = [&](std::size_t i) { return intervals[i + 1].begin - intervals[i].end; };
    // Sorts gap numbers instead of widths, so it stays known which gap is which. Among equal
    // widths the earlier gap is closed first, which keeps the output repeatable.
    std::stable_sort(gaps.begin(), gaps.end(),
                     [&](std::size_t a, std::size_t b) { return gap(a) < gap(b); });
    std::vector<bool> closed(gaps.size(), false);
    // Each closed gap removes one interval, so 203 intervals with room for 200 close the three
    // smallest gaps.
    for (std::size_t k = 0; k < intervals.size() - anm_delta_entries; ++k) {
        closed[gaps[k]] = true;
    }
    std::vector<Interval> merged{intervals.front()};
    for (std::size_t i = 1; i < intervals.size(); ++i) {
        // Gap i - 1 lies just before interval i. Several closed gaps in a row keep extending the
        // same merged interval.
        if (closed[i - 1]) {
            merged.back().end = intervals[i].end;
        } else {
            merged.push_back(intervals[i]);
        }
    }
    return merged;
}

Bytes pack_fitting(std::span<const std::uint8_t> data) {
    Bytes block = lzss_encode(data);
    if (block.size() > 0xFFFF) {
        throw std::length_error("ANM frame does not pack into 65535 bytes");
    }
    return block;
}

} // namespace

// The result is 774 bytes long: four of signature, two of frame count and 768 of palette.
Bytes anm_header(std::span<const std::uint8_t> palette6, std::uint16_t frame_count) {
    check_palette(palette6);
    Bytes out{'A', 'N', 'M', '1'};
    put_u16(out, frame_count);
    out.insert(out.end(), palette6.begin(), palette6.end());
    return out;
}

// Layout is the block size, then the table if there is one, then the block. An empty table marks a
// whole frame, or, together with an empty block, a frame without changes, which is two zero bytes.
void append_anm_record(Bytes& out, std::span<const AnmRun> table,
                       std::span<const std::uint8_t> block) {
    if (!table.empty() && table.size() != anm_delta_entries) {
        throw std::invalid_argument("ANM delta table must hold 200 runs");
    }
    if (block.size() > 0xFFFF) {
        throw std::length_error("ANM block over 65535 bytes");
    }
    put_u16(out, block.size());
    for (const AnmRun& run : table) {
        put_u16(out, run.skip);
        put_u16(out, run.count);
    }
    out.insert(out.end(), block.begin(), block.end());
}

std::vector<AnmRun> anm_delta(std::span<const std::uint8_t> before,
                              std::span<const std::uint8_t> after, Bytes& changed) {
    check_frame(before);
    check_frame(after);
    changed.clear();
    const std::vector<Interval> intervals = merge_to_table_size(changed_intervals(before, after));
    if (intervals.empty()) {
        return {};
    }
    std::vector<AnmRun> runs;
    std::size_t cursor = 0;
    // Skips count from the end of the previous run: intervals [10, 13) and [20, 22) become skip
    // 10, count 3 and skip 7, count 2, with five bytes in changed. Positions stay within 64000, so
    // the 16-bit casts lose nothing.
    for (const Interval& interval : intervals) {
        runs.push_back({static_cast<std::uint16_t>(interval.begin - cursor),
                        static_cast<std::uint16_t>(interval.end - interval.begin)});
        changed.insert(changed.end(), after.begin() + static_cast<std::ptrdiff_t>(interval.begin),
                       after.begin() + static_cast<std::ptrdiff_t>(interval.end));
        cursor = interval.end;
    }
    // Fills up the fixed-size table with default runs. Merging has already limited the count, so
    // nothing is cut off here.
    runs.resize(anm_delta_entries);
    return runs;
}

Bytes write_anm(std::span<const std::uint8_t> palette6, const std::vector<Bytes>& frames) {
    if (frames.empty() || frames.size() > 0xFFFF) {
        throw std::invalid_argument("ANM frame count out of range");
    }
    check_frame(frames.front());
    Bytes out = anm_header(palette6, static_cast<std::uint16_t>(frames.size()));
    append_anm_record(out, {}, pack_fitting(frames.front()));
    Bytes changed;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const std::vector<AnmRun> runs = anm_delta(frames[i - 1], frames[i], changed);
        // Identical frames give no runs, and then nothing is packed.
        append_anm_record(out, runs, runs.empty() ? Bytes{} : pack_fitting(changed));
    }
    return out;
}

Bytes write_vga(std::span<const std::uint8_t> palette6, std::span<const std::uint8_t> image) {
    check_palette(palette6);
    check_frame(image);
    Bytes out{'V', 'G', 'A', '1'};
    out.insert(out.end(), palette6.begin(), palette6.end());
    append_anm_record(out, {}, pack_fitting(image));
    return out;
}

std::vector<Bytes> anm_fuzz_seeds() {
    Bytes palette(palette_bytes);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::uint8_t>((i / 3) % 64);
    }
    Bytes first(anm_frame_size);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // An 8 by 8 board of tiles, 40 pixels wide and 25 high, with values 0 to 63: the pixel at
        // x 100, y 60 gets 2 + 2 * 8 = 18.
        first[i] = static_cast<std::uint8_t>((i % 320) / 40 + (i / 320) / 25 * 8);
    }
    Bytes second = first;
    // Changes 20 pixels from x 150 in rows 90 and 91, which makes two separate runs.
    std::fill_n(second.begin() + 320 * 90 + 150, 20, std::uint8_t{200});
    std::fill_n(second.begin() + 320 * 91 + 150, 20, std::uint8_t{201});
    // The four-frame sequence covers a change, a repeated frame and a change back.
    return {write_anm(palette, {first}), write_anm(palette, {first, second, second, first}),
            write_vga(palette, second)};
}

} // namespace korvalen::synth
