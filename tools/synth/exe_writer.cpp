/*
 * Builds an executable image that holds only the MZ signature and the text tables, each at the
 * offset given by the exe_text format header. Two storage forms are used: fixed records are filled
 * up with spaces to their length, while boarding texts and game-over lines vary in length and end
 * at a 0 byte. Every text goes through check_text before put_bytes copies it, because the copy
 * itself checks no bounds. The fuzz seeds are cut from images made the same way, from default,
 * nearly blank and longest texts.
 */
#include "synth/exe_writer.hpp"

#include "synth/file_out.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace korvalen::synth {
namespace {

using Image = std::vector<std::uint8_t>;

// Room counts the characters without the closing 0, so a text of exactly that size passes. A 0
// inside a text would end it early for a reader that stops at the first one.
void check_text(const std::string& text, std::size_t room, const char* what) {
    if (text.size() > room) {
        throw std::invalid_argument(std::string(what) + " does not fit its record");
    }
    if (text.find('\0') != std::string::npos) {
        throw std::invalid_argument(std::string(what) + " holds a 0 byte");
    }
}

// Writes one byte more than the text holds. A fixed record filled to its length therefore gets its
// 0 in the byte just after the record.
void put_bytes(Image& image, std::size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    image[offset + text.size()] = 0;
}

void put_fixed(Image& image, const FixedTextRecord& record, const std::string& text) {
    // Checked before padding, since padded_fixed_text returns a text that is too long unchanged.
    check_text(text, record.length, "Fixed text");
    put_bytes(image, record.offset, padded_fixed_text(text, record.length));
}

void put_boarding(Image& image, const BoardingTexts& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A boarding text may run up to the start of the next one, and the last up to the first
        // shuttle record.
        const std::uint32_t next =
            i + 1 < texts.size() ? boarding_text_offsets[i + 1] : shuttle_text_records[0].offset;
        // One byte is kept for the closing 0: offsets 100 and 130 would leave room for 29
        // characters.
        const std::size_t room = next - boarding_text_offsets[i] - 1;
        check_text(texts[i], std::min(room, boarding_text_limit), "Boarding text");
        put_bytes(image, boarding_text_offsets[i], texts[i]);
    }
}

// The table is a count byte followed by the lines back to back, each with its 0. With the default
// texts, "GAME OVER" takes 9 + 1 bytes, so the second line starts 11 bytes after the count byte.
void put_game_over(Image& image, const GameOverTexts& lines) {
    image[game_over_table_offset] = static_cast<std::uint8_t>(lines.size());
    std::size_t offset = game_over_table_offset + 1;
    for (const std::string& line : lines) {
        check_text(line, game_over_line_limit, "Game-over line");
        put_bytes(image, offset, line);
        offset += line.size() + 1;
    }
    // The offset already points past the last 0, so ending exactly where the communication texts
    // begin is allowed.
    if (offset > communication_text_records[0].offset) {
        throw std::invalid_argument("Game-over lines run into the communication texts");
    }
}

void put_communication(Image& image, const ExeTexts& texts) {
    const auto& records = communication_text_records;
    put_fixed(image, records[0], texts.question);
    // Padded in front, so that the second answer (its last three bytes) is the answer's end.
    check_text(texts.answer, records[1].length, "Answer");
    // With a length of 7, "YES" is stored as four spaces and "YES". The check above must come
    // first, as the unsigned subtraction would wrap for a longer answer.
    put_bytes(image, records[1].offset,
              std::string(records[1].length - texts.answer.size(), ' ') + texts.answer);
    for (std::size_t i = 0; i < texts.communication_pages.size(); ++i) {
        // Pages start at record 3: record 2 is passed over because the second answer shares the
        // bytes of the first.
        put_fixed(image, records[3 + i], texts.communication_pages[i]);
    }
}

// The fixed records come out as spaces, apart from the answer, and the terminated texts as lone 0
// bytes. The game-over count is still 8, as the array size is fixed.
ExeTexts blank_texts() {
    ExeTexts texts;
    texts.answer = "YES";
    return texts;
}

// Every terminated text as long as its room allows, and one 100-byte game-over line.
ExeTexts longest_texts() {
    ExeTexts texts = default_exe_texts();
    for (std::size_t i = 0; i < texts.boarding_texts.size(); ++i) {
        const std::uint32_t next = i + 1 < texts.boarding_texts.size()
                                       ? boarding_text_offsets[i + 1]
                                       : shuttle_text_records[0].offset;
        // The same limit as in put_boarding, so these texts just pass its check; one more
        // character would throw.
        texts.boarding_texts[i] = std::string(
            std::min<std::size_t>(next - boarding_text_offsets[i] - 1, boarding_text_limit), 'W');
    }
    texts.game_over_lines[0] = std::string(game_over_line_limit, 'G');
    return texts;
}

} // namespace

// These texts are the default argument of the writers and the base of two fuzz seeds, so each must
// keep within its record or room. Lines are broken with a carriage return alone.
ExeTexts default_exe_texts() {
    ExeTexts texts;
    // The introduction types a whole record, padding included, two bytes a step: each page
    // nearly fills its record, so the typing stops soon after the last word, and is of even
    // length, so that word is typed in one step with its full stop.
    texts.intro_pages = {"Station Korvalen fell silent three days\r"
                         "ago. No distress call, no answer on any\r"
                         "channel, only the automatic beacon.\r"
                         "\r"
                         "You are the only pilot close enough to\r"
                         "reach it before its orbit decays.\r"
                         "\r"
                         "Your orders: dock, find out what became\r"
                         "of the crew of two hundred, and report\r"
                         "back to command.\r"
                         "\r"
                         "Docking is cleared in six minutes.\r"
                         "Good luck, pilot.",
                         "The docking bay is dark. Emergency\r"
                         "power only, and the air is thin.\r"
                         "\r"
                         "Your suit carries oxygen for a few\r"
                         "hours and one battery. Reserves should\r"
                         "be stored in the lockers of each zone.\r"
                         "\r"
                         "Something moves behind the ventilation\r"
                         "grilles. Keep your weapons ready, watch\r"
                         "every shadow and stay alert."};
    texts.shuttle_texts = {
        "Flight log: shuttle undocked.\rCourse set for the relay buoy.\rFuel at forty percent.",
        "Flight log: the station is\rbehind us now.\rSensors show a heat bloom\rnear the "
        "reactor ring.",
        "Flight log: shock wave incoming.\rHull holding.\rAll power to the rear shields.",
        "Flight log: relay buoy in sight.\rRescue frigate answering.\rEnd of mission. Going "
        "home."};
    texts.question = "Accept the incoming call?";
    // Exactly 7 bytes, so the last three read "YES" with no padding in front.
    texts.answer = "OK, YES";
    texts.communication_pages = {
        "This is the survey ship Meridian.\rWe picked up your beacon\rwhen you docked.",
        "The station crew is gone.\rThe things in the corridors\rcame up from the deep shafts.",
        "The reactor is unstable.\rIf it fails, nothing on the\rstation will survive.",
        "There is a bomb in the\rmaintenance stores.\rPlant it at the reactor core\rand set "
        "the timer.",
        "A shuttle waits in the lower\rhangar. Its launch codes are\rkept by the zone "
        "terminals.",
        "Collect the cards you need\rand keep your oxygen topped up.\rThe air plant is "
        "failing too.",
        "Good luck, pilot.\rMeridian out."};
    texts.boarding_texts = {"Board the shuttle now?",
                            "YES",
                            "NO",
                            "Launch without the bomb set?",
                            "The station must not survive.\rFinish the job first.",
                            "You stay aboard the station."};
    texts.game_over_lines = {"GAME OVER",
                             "Your mission ends here.",
                             "The station drifts on,",
                             "silent and dark.",
                             "Nobody will come",
                             "looking for you.",
                             "Press a key",
                             "to try again."};
    return texts;
}

// Only lengthens: "YES" at length 5 gains two spaces, while a text already longer is returned
// uncut.
std::string padded_fixed_text(const std::string& text, std::size_t length) {
    std::string padded = text;
    if (padded.size() < length) {
        padded.append(length - padded.size(), ' ');
    }
    return padded;
}

std::vector<std::uint8_t> write_korvalen_exe(const ExeTexts& texts) {
    // The zero fill supplies everything between the tables. If a text is refused, the exception
    // discards the partly filled image.
    Image image(exe_text_min_size, 0);
    image[0] = 'M';
    image[1] = 'Z';
    put_game_over(image, texts.game_over_lines);
    put_communication(image, texts);
    put_boarding(image, texts.boarding_texts);
    for (std::size_t i = 0; i < texts.shuttle_texts.size(); ++i) {
        put_fixed(image, shuttle_text_records[i], texts.shuttle_texts[i]);
    }
    for (std::size_t i = 0; i < texts.intro_pages.size(); ++i) {
        put_fixed(image, intro_text_records[i], texts.intro_pages[i]);
    }
    return image;
}

void write_korvalen_exe_file(const std::filesystem::path& path, const ExeTexts& texts) {
    // The image is complete before the file is opened, so a refused text leaves an existing file
    // as it was.
    const Image image = write_korvalen_exe(texts);
    save_bytes(path, image);
}

std::vector<std::vector<std::uint8_t>> exe_text_fuzz_seeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const ExeTexts& texts : {default_exe_texts(), blank_texts(), longest_texts()}) {
        const Image image = write_korvalen_exe(texts);
        // Whatever lies before the game-over table is dropped, so a text table placed in front of
        // it would not reach the seeds.
        seeds.emplace_back(image.begin() + game_over_table_offset, image.end());
    }
    return seeds;
}

} // namespace korvalen::synth
