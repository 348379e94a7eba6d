#include "formats/lzss.hpp"

#include <algorithm>

namespace korvalen {

namespace {

constexpr std::size_t ring_mask = lzss_window_size - 1;

} // namespace

LzssReader::LzssReader(std::span<const std::uint8_t> block) : block_(block) {
    window_.fill(lzss_fill);
}

std::size_t LzssReader::copy_pending(std::uint8_t* out, std::size_t wanted) {
    const std::size_t n = std::min(wanted, pending_);
    // Byte by byte on purpose: a reference that overlaps the write position re-reads what it
    // has just written.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t byte = window_[source_];
        source_ = (source_ + 1) & ring_mask;
        window_[write_] = byte;
        write_ = (write_ + 1) & ring_mask;
        out[i] = byte;
    }
    pending_ -= n;
    return n;
}

std::size_t LzssReader::read(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (pending_ > 0) {
            done += copy_pending(out.data() + done, out.size() - done);
            continue;
        }
        if (mask_ == 0) {
            if (next_ == block_.size()) {
                return done;
            }
            flags_ = block_[next_++];
            mask_ = 0x80;
        }
        const bool literal = (flags_ & mask_) != 0;
        mask_ >>= 1;
        if (literal) {
            if (next_ == block_.size()) {
                return done;
            }
            const std::uint8_t byte = block_[next_++];
            window_[write_] = byte;
            write_ = (write_ + 1) & ring_mask;
            out[done++] = byte;
        } else {
            if (block_.size() - next_ < 2) {
                return done;
            }
            const unsigned low = block_[next_];
            const unsigned high = block_[next_ + 1];
            next_ += 2;
            source_ = low | ((high & 0xF0u) << 4);
            pending_ = (high & 0x0Fu) + lzss_min_match;
        }
    }
    return done;
}

} // namespace korvalen
