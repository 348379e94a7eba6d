/*
 * Runs six text table checks over a seekable stream that stands for a large file without building
 * one. PrefixedBuffer shows the reader one window at a time, either a shared block of zeros or the
 * input itself, and move_to picks the window for a file position. Reads reach it through underflow
 * and seeks through seekoff, so both depend on base_ being the file position of the window's first
 * byte.
 */
#include "formats/exe_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <streambuf>

namespace {

// A read-only file of `prefix` zero bytes followed by the input, without copying either:
// large buffers per run would make every run an mmap and munmap.
class PrefixedBuffer : public std::streambuf {
public:
    // The const_cast is there because setg takes non-const pointers; the class overrides no write
    // function.
    PrefixedBuffer(const std::uint8_t* data, std::size_t size, std::uint64_t prefix)
        : data_(reinterpret_cast<char*>(const_cast<std::uint8_t*>(data))), size_(size),
          prefix_(prefix) {
        move_to(0);
    }

protected:
    // The stream calls this once a window is used up, and current() is then the position just
    // after it. With a prefix of 10000 the windows start at 0, 4096, 8192 and 10000, the third
    // holding only 1808 zeros.
    int_type underflow() override {
        const std::uint64_t position = current();
        if (position >= total()) {
            return traits_type::eof();
        }
        move_to(position);
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode) override {
        const off_type origin = dir == std::ios_base::beg   ? 0
                                : dir == std::ios_base::cur ? static_cast<off_type>(current())
                                                            : static_cast<off_type>(total());
        const off_type target = origin + offset;
        // Seeking exactly to the end is allowed and the next read gives eof. A refused seek leaves
        // the window and position as they were.
        if (target < 0 || static_cast<std::uint64_t>(target) > total()) {
            return pos_type(off_type(-1));
        }
        move_to(static_cast<std::uint64_t>(target));
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    std::uint64_t total() const { return prefix_ + size_; }
    std::uint64_t current() const { return base_ + static_cast<std::uint64_t>(gptr() - eback()); }

    void move_to(std::uint64_t position) {
        static char zeros[4096] = {};
        base_ = position;
        if (position < prefix_) {
            const auto count = static_cast<std::ptrdiff_t>(
                std::min<std::uint64_t>(sizeof zeros, prefix_ - position));
            setg(zeros, zeros, zeros + count);
        } else {
            // At the very end this makes an empty window, so the next read goes to underflow and
            // gets eof.
            char* at = data_ + (position - prefix_);
            setg(at, at, data_ + size_);
        }
    }

    char* data_;
    std::size_t size_;
    std::uint64_t prefix_;
    std::uint64_t base_ = 0;
};

void read_every_table(const std::uint8_t* data, std::size_t size, std::uint64_t prefix) {
    PrefixedBuffer buffer(data, size, prefix);
    std::istream in(&buffer);
    // A refusal by one reader does not keep the later ones from running on the same stream.
    const auto attempt = [&](auto read) {
        try {
            read(in);
        } catch (const std::runtime_error&) {
        }
    };
    attempt([](std::istream& s) { korvalen::read_intro_texts(s); });
    attempt([](std::istream& s) { korvalen::read_shuttle_texts(s); });
    attempt([](std::istream& s) { korvalen::read_communication_texts(s); });
    attempt([](std::istream& s) { korvalen::read_boarding_texts(s); });
    attempt([](std::istream& s) { korvalen::read_game_over_texts(s); });
    attempt([](std::istream& s) { korvalen::check_exe_text_blocks(s); });
}

} // namespace

// The input is the text region of an image: it goes behind zeros up to the first table, so
// that mutations land on the tables. Short inputs are also tried as whole files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < korvalen::game_over_table_offset) {
        read_every_table(data, size, 0);
    }
    read_every_table(data, size, korvalen::game_over_table_offset);
    return 0;
}
