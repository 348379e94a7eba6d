#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvalen {

// Little-endian reads confined to [start, end) of a file held in memory. Every failure is a
// std::runtime_error that starts with the section name:
//   "<name>: invalid bounds"                 (end before start, or beyond the file)
//   "<name>: truncated data at byte <pos>"   (pos: absolute position of the failed read)
class SectionReader {
public:
    SectionReader(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t end,
                  std::string name);

    std::uint8_t u8();
    std::uint16_t u16() {
        require(2);
        const auto value = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }
    std::uint32_t u32();
    // Fails unless n more bytes lie before the end; call before sizing anything from a count.
    void require(std::size_t n) const {
        if (n > end_ - pos_) {
            fail_truncated();
        }
    }
    void skip(std::size_t n);

    std::size_t position() const { return pos_; }
    std::size_t start() const { return start_; }
    std::size_t end() const { return end_; }
    std::size_t remaining() const { return end_ - pos_; }
    const std::string& name() const { return name_; }

    // Throws "<name>: <what>".
    [[noreturn]] void fail(const std::string& what) const;

private:
    [[noreturn]] void fail_truncated() const;

    std::span<const std::uint8_t> bytes_;
    std::size_t start_;
    std::size_t end_;
    std::size_t pos_;
    std::string name_;
};

} // namespace korvalen
