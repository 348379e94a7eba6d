#include "synth/lzss_encoder.hpp"

#include "formats/lzss.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace korvalen::synth {

namespace {

constexpr unsigned hash_bits = 14;
constexpr std::int32_t no_position = -1;

struct Match {
    std::size_t source = 0;
    std::size_t length = 0;
};

// Searches the history "4096 spaces, then the input so far": the spaces stand for the ring as
// the reader resets it, so a stream position s sits at ring slot (s - 18) mod 4096.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const std::uint8_t> input)
        : stream_(lzss_window_size, lzss_fill), head_(std::size_t{1} << hash_bits, no_position) {
        stream_.insert(stream_.end(), input.begin(), input.end());
        chain_.assign(stream_.size(), no_position);
        // Every useful match into the fill starts in its last 18 bytes: further back they are
        // only spaces, which these positions hold as well.
        for (std::size_t s = lzss_window_size - lzss_max_match; s < lzss_window_size; ++s) {
            insert(s);
        }
    }

    std::size_t size() const { return stream_.size(); }

    void insert(std::size_t pos) {
        if (pos + lzss_min_match > stream_.size()) {
            return;
        }
        const std::size_t h = hash(pos);
        chain_[pos] = head_[h];
        head_[h] = static_cast<std::int32_t>(pos);
    }

    Match longest(std::size_t pos) const {
        Match best;
        const std::size_t limit = std::min(lzss_max_match, stream_.size() - pos);
        if (limit < lzss_min_match) {
            return best;
        }
        // A reference may reach back a whole ring: its slot is then the one about to be written.
        const std::size_t oldest = pos - lzss_window_size;
        for (std::int32_t s = head_[hash(pos)]; s != no_position && std::size_t(s) >= oldest;
             s = chain_[std::size_t(s)]) {
            const std::size_t length = match_length(std::size_t(s), pos, limit);
            if (length > best.length) {
                best = {std::size_t(s), length};
                if (length == limit) {
                    break;
                }
            }
        }
        return best;
    }

private:
    std::size_t hash(std::size_t pos) const {
        const std::uint32_t key = (std::uint32_t{stream_[pos]} << 16) |
                                  (std::uint32_t{stream_[pos + 1]} << 8) | stream_[pos + 2];
        return (key * 0x9E3779B1u) >> (32 - hash_bits);
    }

    // Comparing against the stream itself lets a match run into the bytes it produces.
    std::size_t match_length(std::size_t source, std::size_t pos, std::size_t limit) const {
        std::size_t length = 0;
        while (length < limit && stream_[source + length] == stream_[pos + length]) {
            ++length;
        }
        return length;
    }

    std::vector<std::uint8_t> stream_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> chain_;
};

class TokenWriter {
public:
    void literal(std::uint8_t byte) {
        next_flag(true);
        out_.push_back(byte);
    }

    void reference(std::size_t ring_pos, std::size_t length) {
        next_flag(false);
        out_.push_back(static_cast<std::uint8_t>(ring_pos & 0xFF));
        out_.push_back(
            static_cast<std::uint8_t>(((ring_pos >> 4) & 0xF0) | (length - lzss_min_match)));
    }

    Bytes take() { return std::move(out_); }

private:
    // Flags are handed out most significant bit first; unused low bits of the last flag byte
    // stay clear, and the reader never gets to them.
    void next_flag(bool literal) {
        if (bit_ == 0) {
            flag_pos_ = out_.size();
            out_.push_back(0);
            bit_ = 0x80;
        }
        if (literal) {
            out_[flag_pos_] = static_cast<std::uint8_t>(out_[flag_pos_] | bit_);
        }
        bit_ >>= 1;
    }

    Bytes out_;
    std::size_t flag_pos_ = 0;
    unsigned bit_ = 0;
};

} // namespace

Bytes lzss_encode(std::span<const std::uint8_t> input) {
    MatchFinder finder(input);
    TokenWriter writer;
    std::size_t pos = lzss_window_size;
    while (pos < finder.size()) {
        const Match match = finder.longest(pos);
        if (match.length < lzss_min_match) {
            writer.literal(input[pos - lzss_window_size]);
            finder.insert(pos++);
            continue;
        }
        writer.reference((match.source - (lzss_window_size - lzss_start)) % lzss_window_size,
                         match.length);
        for (const std::size_t end = pos + match.length; pos < end; ++pos) {
            finder.insert(pos);
        }
    }
    return writer.take();
}

} // namespace korvalen::synth
