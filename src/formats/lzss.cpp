#include "formats/lzss.hpp"

#include <algorithm>

namespace korvalen {

namespace {

constexpr std::size_t ring_mask = lzss_window_size - 1;

// What one decoding call works with, held in locals: every byte store could alias a member of
// the reader, which would otherwise be reloaded after each one.
struct Run {
    std::uint8_t* ring;
    const std::uint8_t* in;
    std::size_t in_size;
};

// The helpers are templates only so that they can take the reader's private state.
template <typename State>
void put(const Run& run, State& s, std::uint8_t byte) {
    run.ring[s.write] = byte;
    s.write = (s.write + 1) & ring_mask;
}

// Byte by byte on purpose: a reference that overlaps the write position re-reads what it has
// just written.
template <typename State>
void copy_reference(const Run& run, State& s, std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = run.ring[s.source];
        s.source = (s.source + 1) & ring_mask;
        put(run, s, byte);
        out[i] = byte;
    }
    s.pending -= count;
}

// A literal goes to `out` (returns 1), a reference becomes pending (returns 0); -1 when the
// block ends first.
template <typename State>
int next_token(const Run& run, State& s, std::uint8_t* out) {
    if (s.mask == 0) {
        if (s.next == run.in_size) {
            return -1;
        }
        s.flags = run.in[s.next++];
        s.mask = 0x80;
    }
    const bool literal = (s.flags & s.mask) != 0;
    s.mask >>= 1;
    if (literal) {
        if (s.next == run.in_size) {
            return -1;
        }
        *out = run.in[s.next++];
        put(run, s, *out);
        return 1;
    }
    if (run.in_size - s.next < 2) {
        return -1;
    }
    const unsigned low = run.in[s.next];
    const unsigned high = run.in[s.next + 1];
    s.next += 2;
    s.source = low | ((high & 0xF0u) << 4);
    s.pending = (high & 0x0Fu) + lzss_min_match;
    return 0;
}

} // namespace

LzssReader::LzssReader(std::span<const std::uint8_t> block) : block_(block) {
    window_.fill(lzss_fill);
}

std::size_t LzssReader::read(std::span<std::uint8_t> out) {
    const Run run{window_.data(), block_.data(), block_.size()};
    State s = state_;
    std::size_t done = 0;
    while (done < out.size()) {
        if (s.pending > 0) {
            const std::size_t n = std::min(s.pending, out.size() - done);
            copy_reference(run, s, out.data() + done, n);
            done += n;
            continue;
        }
        const int produced = next_token(run, s, out.data() + done);
        if (produced < 0) {
            break;
        }
        done += static_cast<std::size_t>(produced);
    }
    state_ = s;
    return done;
}

} // namespace korvalen
