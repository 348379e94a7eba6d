/*
 * Times the ANM encoder and decoder on movies built in memory, and the LZSS decoder on a single
 * frame. Two generators give frame lists of equal length, one with small moving changes and one
 * where the whole picture slides. The decoding runs pack a list with the synth writer before the
 * timed loop, then unpack those same bytes in each iteration. Throughput is counted in unpacked
 * pixels, so movies that pack to different sizes still compare directly.
 */
#include "formats/anm.hpp"
#include "formats/lzss.hpp"
#include "synth/anm_writer.hpp"
#include "synth/lzss_encoder.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using korvalen::Bytes;
// Both generators and the byte totals use this count, so the reported throughput stays right when
// it changes.
constexpr int frame_count = 200;

Bytes bench_palette() {
    Bytes palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The modulo keeps each component in 0 to 63, the six-bit VGA range: entry 10 gives 70 %
        // 64 = 6.
        palette[i] = static_cast<std::uint8_t>((i * 7) % 64);
    }
    return palette;
}

// A textured backdrop: short repeats along the row, a different mix on every row.
std::uint8_t backdrop(int x, int y, int shift) {
    const int u = x + shift;
    // The first term is a multiple of 16 up to 240 and the second is 0 to 6, so the sum is at most
    // 246 and fits a byte. With x = 20, y = 10 and no shift, 4 * 16 + 70 % 7 = 64.
    return static_cast<std::uint8_t>((u / 8 + y / 5) % 16 * 16 + (u * 3 + y) % 7);
}

// Cinematic-like movie: a still backdrop with a few objects moving over it.
std::vector<Bytes> moving_objects() {
    std::vector<Bytes> frames;
    for (int f = 0; f < frame_count; ++f) {
        Bytes frame(korvalen::anm_frame_size);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                frame[y * 320 + x] = backdrop(x, y, 0);
            }
        }
        for (int object = 0; object < 4; ++object) {
            // The modulos keep each 56 x 48 object inside the picture, so the writes below need no
            // clipping: left is at most 259 and ends by 315, top is at most 149 and ends by 197.
            const int left = (f * (object + 1) + object * 60) % 260;
            const int top = (f / 2 + object * 40) % 150;
            for (int y = top; y < top + 48; ++y) {
                for (int x = left; x < left + 56; ++x) {
                    frame[y * 320 + x] = static_cast<std::uint8_t>(200 + object * 8 + (x ^ y) % 8);
                }
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Worst case for the decoder: a panning shot, almost every byte changes in every frame.
std::vector<Bytes> panning() {
    std::vector<Bytes> frames;
    for (int f = 0; f < frame_count; ++f) {
        Bytes frame(korvalen::anm_frame_size);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Three pixels of shift per frame move the backdrop's low term by 9 % 7 = 2, so
                // each pixel differs from its value in the frame before.
                frame[y * 320 + x] = backdrop(x, y, f * 3);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void decode(benchmark::State& state, const std::vector<Bytes>& frames) {
    const Bytes file = korvalen::synth::write_anm(bench_palette(), frames);
    for (auto _ : state) {
        korvalen::AnmAnimation animation = korvalen::decode_anm(file);
        benchmark::DoNotOptimize(animation.frames.data());
    }
    state.SetBytesProcessed(state.iterations() * frame_count *
                            static_cast<std::int64_t>(korvalen::anm_frame_size));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_AnmDecodeMovingObjects(benchmark::State& state) {
    decode(state, moving_objects());
}

void BM_AnmDecodePanning(benchmark::State& state) {
    decode(state, panning());
}

// The packed-stream decoder alone, into a reused image: no allocation, no page faults.
void BM_LzssDecodeFrame(benchmark::State& state) {
    // Packing happens once, outside the loop; each iteration then builds a new reader so that it
    // starts at the head of the block.
    const Bytes block = korvalen::synth::lzss_encode(panning().back());
    Bytes image(korvalen::anm_frame_size);
    for (auto _ : state) {
        korvalen::LzssReader reader(block);
        benchmark::DoNotOptimize(reader.read(image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}

void BM_AnmEncodePanning(benchmark::State& state) {
    const std::vector<Bytes> frames = panning();
    const Bytes palette = bench_palette();
    for (auto _ : state) {
        Bytes file = korvalen::synth::write_anm(palette, frames);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * frame_count *
                            static_cast<std::int64_t>(korvalen::anm_frame_size));
}

BENCHMARK(BM_AnmDecodeMovingObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnmDecodePanning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnmEncodePanning)->Unit(benchmark::kMillisecond);

} // namespace
