/*
 * Decodes ANM1 animations and VGA1 pictures into complete images of palette indices. Both decoders
 * check length and magic, then pass the palette bytes, a frame count and the remaining bytes to
 * decode_records, which hands one read position from record to record. A single image buffer also
 * carries over between records, because records after the first only patch it, so they must be
 * decoded in file order. The loaders read the file under a size cap and pass the bytes to the
 * matching decoder. Malformed input ends in std::runtime_error.
 */
#include "formats/anm.hpp"

#include "formats/file_bytes.hpp"
#include "formats/lzss.hpp"
#include "formats/palette.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvalen {

namespace {

constexpr std::size_t palette_bytes = 768;
// An entry is two little-endian words, a skip and a run length, so the table takes 200 * 4 = 800
// bytes.
constexpr std::size_t delta_table_size = anm_delta_entries * 4;
// The packed length is stored in a 16-bit word, so no block can be larger.
constexpr std::size_t max_packed_size = 0xFFFF;
// No valid file is longer than these; reading one byte more is enough to reject a longer one
// with the same message the whole file would get.
constexpr std::size_t max_anm_file_size =
    anm_header_size + (2 + max_packed_size) +
    (max_anm_frames - 1) * (2 + delta_table_size + max_packed_size);
constexpr std::size_t max_vga_file_size = vga_header_size + 2 + max_packed_size;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Packs each colour as 0xRRGGBBAA with full alpha: r=255, g=128, b=0 becomes 0xFF8000FF.
std::array<std::uint32_t, 256> convert_palette(std::span<const std::uint8_t> triples) {
    const Palette palette = expand_palette6(triples, "Invalid ANM VGA palette");
    std::array<std::uint32_t, 256> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const Rgb& c = palette.colors[i];
        packed[i] = (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
                    (std::uint32_t{c.b} << 8) | 0xFFu;
    }
    // Index 0 is the border and background colour of every screen; the files disagree on it.
    packed[0] = 0x000000FFu;
    return packed;
}

// Successive calls continue the same decompressed stream, so the order of calls decides which
// bytes go where. `out` must have room for `count` bytes.
void pull(LzssReader& reader, std::uint8_t* out, std::size_t count) {
    if (reader.read({out, count}) != count) {
        fail("Truncated ANM LZSS stream");
    }
}

// Patches `image` in place. Each skip counts from the end of the previous run: entries (10, 5) and
// (3, 2) write pixels 10..14 and 18..19. The run contents follow one another in a single LZSS
// stream.
void apply_delta(std::span<const std::uint8_t> table, LzssReader& reader,
                 std::vector<std::uint8_t>& image) {
    std::size_t cursor = 0;
    for (std::size_t entry = 0; entry < anm_delta_entries; ++entry) {
        cursor += read_u16le(table.data() + entry * 4);
        const std::size_t count = read_u16le(table.data() + entry * 4 + 2);
        // Checked before pull writes through a raw pointer. A run may end exactly at 64000, and an
        // entry with count 0 merely moves the cursor.
        if (cursor + count > anm_frame_size) {
            fail("ANM delta exceeds framebuffer");
        }
        pull(reader, image.data() + cursor, count);
        cursor += count;
    }
}

// Decodes the record at `pos` into `image` and returns where the next record starts.
std::size_t decode_frame(std::size_t index, std::span<const std::uint8_t> records, std::size_t pos,
                         std::vector<std::uint8_t>& image) {
    // `pos` is at most records.size(), since the previous record was checked to fit, so this
    // subtraction cannot wrap.
    if (records.size() - pos < 2) {
        fail("Truncated ANM word");
    }
    const std::size_t packed = read_u16le(records.data() + pos);
    // The packed length leaves out the delta table. A later record with packed = 100 takes 2 + 800
    // + 100 = 902 bytes, while one with packed = 0 is just its two-byte word.
    const std::size_t table = (index > 0 && packed != 0) ? delta_table_size : 0;
    if (records.size() - pos - 2 < table + packed) {
        fail("Truncated ANM frame");
    }
    const std::size_t block_start = pos + 2 + table;
    // The first record has no earlier image to patch, so it must supply all 64000 pixels. A later
    // record with packed = 0 leaves the image as it is and so repeats the previous frame.
    if (index == 0) {
        if (packed == 0) {
            fail("Missing initial ANM frame");
        }
        LzssReader reader(records.subspan(block_start, packed));
        pull(reader, image.data(), image.size());
    } else if (packed != 0) {
        LzssReader reader(records.subspan(block_start, packed));
        apply_delta(records.subspan(pos + 2, table), reader, image);
    }
    // The next position comes from the stored length, not from how far the LZSS reader got.
    return block_start + packed;
}

// The part shared by both file kinds: palette, then `count` frame records that must fill
// `records` exactly.
AnmAnimation decode_records(std::span<const std::uint8_t> palette, std::size_t count,
                            std::span<const std::uint8_t> records) {
    AnmAnimation animation;
    animation.palette = convert_palette(palette);
    animation.frames.reserve(count);
    std::vector<std::uint8_t> image(anm_frame_size, 0);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pos = decode_frame(i, records, pos, image);
        // Stores a copy, so patches from later records do not alter frames already stored.
        animation.frames.push_back(image);
    }
    if (pos != records.size()) {
        fail("Unexpected trailing ANM data");
    }
    return animation;
}

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Reads at most `limit` bytes, in chunks, so that the file's claimed size is never trusted.
Bytes read_at_most(const std::filesystem::path& path, std::size_t limit, const char* kind) {
    std::ifstream in = open_binary_file(path);
    if (!in) {
        throw std::runtime_error(std::string("Cannot open ") + kind + ": " + utf8_path(path));
    }
    constexpr std::size_t chunk = std::size_t{1} << 20;
    Bytes bytes;
    // A short read sets the stream's fail state and ends the loop, as does reaching `limit`.
    while (bytes.size() < limit && in) {
        const std::size_t old_size = bytes.size();
        bytes.resize(old_size + std::min(chunk, limit - old_size));
        in.read(reinterpret_cast<char*>(bytes.data() + old_size),
                static_cast<std::streamsize>(bytes.size() - old_size));
        // Drops the part of the chunk that was not filled, which matters for the last read.
        bytes.resize(old_size + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end of the file is normal here; only a real I/O error counts as failure.
    if (in.bad()) {
        throw std::runtime_error(std::string("Cannot open ") + kind + ": " + utf8_path(path));
    }
    return bytes;
}

} // namespace

// The header is the magic at 0, the frame count at 4 and the palette at 6, ending at 6 + 768 =
// 774.
AnmAnimation decode_anm(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < anm_header_size || !starts_with(bytes, "ANM1")) {
        fail("Invalid ANM1 header");
    }
    const std::size_t count = read_u16le(bytes.data() + 4);
    if (count == 0 || count > max_anm_frames) {
        fail("Invalid ANM frame count");
    }
    return decode_records(bytes.subspan(6, palette_bytes), count, bytes.subspan(anm_header_size));
}

// This header has no count word, so the palette starts at 4 and the single record at 772.
AnmAnimation decode_vga(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < vga_header_size || !starts_with(bytes, "VGA1")) {
        fail("Invalid VGA1 header");
    }
    return decode_records(bytes.subspan(4, palette_bytes), 1, bytes.subspan(vga_header_size));
}

AnmAnimation load_anm(const std::filesystem::path& path) {
    return decode_anm(read_at_most(path, max_anm_file_size + 1, "ANM"));
}

AnmAnimation load_vga(const std::filesystem::path& path) {
    return decode_vga(read_at_most(path, max_vga_file_size + 1, "VGA"));
}

} // namespace korvalen
