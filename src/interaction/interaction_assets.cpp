/*
 * Loads the interface pictures, checks their shape and builds Spanish and French inventory banks
 * by painting over the English labels. A table gives each bank's file, image count and, where
 * there is one, a fixed image size; loading and checking both walk it by the enum's index. The
 * checks come before the repainting, which relies on pixel arrays that match their width and
 * height. Repainting works on copies, and an empty copy later makes inventory() fall back to the
 * bank as loaded.
 */
#include "interaction/interaction_assets.hpp"

#include "formats/anm.hpp"
#include "formats/interface_font.hpp"
#include "formats/palette.hpp"
#include "interaction/hud_assets.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace korvalen {
namespace {

struct BankRule {
    std::string_view file;
    std::size_t count;
    // When this is empty, width and height are not looked at.
    std::optional<std::size_t> sized; // the image whose size is fixed
    int width;
    int height;
};

// Entries must stand in the order of InteractionBank, since the enum value is the index here and
// in InteractionAssets::banks.
constexpr std::array<BankRule, interaction_bank_count> bank_rules{{
    {"CH_OBJ2.SPR", 10, 0, 196, 100},
    {"CH_OBJ3.SPR", 31, 12, 196, 100},
    {"CHARME2.SPR", 26, 12, 196, 100},
    {"CHARME3.SPR", 27, 0, 184, 180},
    {"B_PLAN2.SPR", 76, std::nullopt, 0, 0},
    {"CHARME.SPR", 5, 0, 196, 100},
    {"CH_OBJ4A.SPR", 5, 0, 196, 100},
    {"CHARME4A.SPR", 10, 0, 196, 100},
    {"INVENT_A.SPR", 10, 0, 196, 100},
    {"INVENT_T.SPR", 1, 0, 196, 128},
    {"B_PLAN3.SPR", 1, 0, 196, 128},
    {"B_CODE.SPR", 1, 0, 196, 128},
    {"B_PORTE.SPR", 12, 0, 196, 100},
    {"CH_LEVEL.SPR", 11, 0, 196, 100},
}};

// These two split the banks into three groups for checking: 0 to 8, the doors 9 to 11, and the
// cabinets 12 and 13. Moving an enum entry across a border changes which message its faults raise.
constexpr std::size_t first_door = static_cast<std::size_t>(InteractionBank::InventT);
constexpr std::size_t first_cabinet = static_cast<std::size_t>(InteractionBank::BPorte);

constexpr int pickup_frames = 5;
constexpr std::size_t pickup_pixels = 64'000;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// Beyond limiting the size to the canvas and the anchor to the image, this requires exactly width
// * height pixels. The y * width + x indexing in fill, paint and write_text depends on that.
bool sound_image(const SprImage& image) {
    return image.width >= 1 && image.width <= hud_width && image.height >= 1 &&
           image.height <= hud_height && image.anchor_x >= 0 && image.anchor_x < image.width &&
           image.anchor_y >= 0 && image.anchor_y < image.height &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// An index past the end counts as a wrong size, so callers may ask about an image before knowing
// how many there are.
bool sized(const std::vector<SprImage>& images, std::size_t index, int width, int height) {
    return index < images.size() && images[index].width == width && images[index].height == height;
}

bool rule_size_holds(const std::vector<SprImage>& images, const BankRule& rule) {
    return !rule.sized || sized(images, *rule.sized, rule.width, rule.height);
}

// Each test passes over the whole range before the next one starts, so a wrong count in the last
// bank is reported ahead of a wrong size in the first. A null pixel_message leaves the pixel test
// out.
void check_range(const std::array<std::vector<SprImage>, interaction_bank_count>& banks,
                 std::size_t from, std::size_t to, const char* count_message,
                 const char* size_message, const char* pixel_message) {
    for (std::size_t b = from; b < to; ++b) {
        if (banks[b].size() != bank_rules[b].count) {
            fail(count_message);
        }
    }
    for (std::size_t b = from; b < to; ++b) {
        if (!rule_size_holds(banks[b], bank_rules[b])) {
            fail(size_message);
        }
    }
    if (pixel_message == nullptr) {
        return;
    }
    for (std::size_t b = from; b < to; ++b) {
        if (!std::all_of(banks[b].begin(), banks[b].end(), sound_image)) {
            fail(pixel_message);
        }
    }
}

void check_banks(const std::array<std::vector<SprImage>, interaction_bank_count>& banks) {
    check_range(banks, 0, first_door, "Invalid original interaction bank count",
                "Unsupported original interaction graphics",
                "Invalid original interaction sprite pixels");
    check_range(banks, first_door, first_cabinet, "Invalid terminal door bank",
                "Invalid terminal door bank", nullptr);
    check_range(banks, first_cabinet, interaction_bank_count, "Invalid cabinet opening bank",
                "Invalid cabinet opening bank", nullptr);
    // The pixels of doors and cabinets are tested together, after the counts and sizes of both
    // groups, because they share one message. Folding this into the calls above would change which
    // fault is reported first.
    for (std::size_t b = first_door; b < interaction_bank_count; ++b) {
        if (!std::all_of(banks[b].begin(), banks[b].end(), sound_image)) {
            fail("Invalid terminal animation pixels");
        }
    }
}

// Repainting the labels.

constexpr std::uint8_t label_ground = 254;
// Palette index that covers the old lettering on the supply panels; the labels use label_ground
// for the same purpose.
constexpr std::uint8_t panel_ground = 223;
constexpr int label_width = 40;
// Also the distance from the first to the second line in the small two-line labels.
constexpr int label_height = 9;
// Widest text, in pixels, that is still centred on a supply panel.
constexpr int supply_field = 61;
constexpr int second_line = 10;

// Both corners are included, so a cell of width w ends at x0 + w - 1. Parts outside the image are
// skipped.
void fill(SprImage& image, int x0, int y0, int x1, int y1, std::uint8_t value) {
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width - 1); ++x) {
            image.pixels[static_cast<std::size_t>(y * image.width + x)] = value;
        }
    }
}

void paint(SprImage& image, int x, int y, std::uint8_t value) {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height) {
        image.pixels[static_cast<std::size_t>(y * image.width + x)] = value;
    }
}

int text_width(const std::vector<SprImage>& glyphs, std::string_view text) {
    return static_cast<int>(decoded_text_width(glyphs, text));
}

// Writes a UTF-8 text in the glyph bank's own colours from (x, y); an accent goes one row above
// the letter's first inked row, so that it stays within a cell that has a blank top row.
void write_text(SprImage& image, const std::vector<SprImage>& glyphs, std::string_view text, int x,
                int y, int right = 1 << 20) {
    // Ink past `right` is dropped: a label keeps to its cell.
    const auto paint = [right](SprImage& target, int px, int py, std::uint8_t value) {
        if (px < right) {
            korvalen::paint(target, px, py, value);
        }
    };
    const FontGlyphs font(glyphs);
    for (std::size_t pos = 0; pos < text.size();) {
        const DecodedChar c = decode_utf8_char(text, pos);
        pos += c.length;
        const SprImage* glyph = font.glyph(c.base);
        // An unknown character paints nothing but still takes up room, so the letters after it are
        // not pulled together.
        if (glyph == nullptr) {
            x += missing_glyph_advance;
            continue;
        }
        const bool turned = c.accent == Accent::Inverted;
        // Starts below the last row and shrinks to the topmost row with ink as the glyph is
        // painted. Together with ink, the first non-zero pixel met, it is what the accent needs,
        // so the glyph has to be painted before the switch.
        int first_row = glyph->height;
        std::uint8_t ink = 0;
        for (int row = 0; row < glyph->height; ++row) {
            for (int col = 0; col < glyph->width; ++col) {
                // An inverted character reads its source from the opposite corner: in a 5 x 9
                // glyph, row 0 and column 0 come from row 8 and column 4. The first inked row is
                // thus that of the turned shape.
                const int sr = turned ? glyph->height - 1 - row : row;
                const int sc = turned ? glyph->width - 1 - col : col;
                const std::uint8_t v =
                    glyph->pixels[static_cast<std::size_t>(sr * glyph->width + sc)];
                if (v != 0) {
                    paint(image, x + col, y + row, v);
                    first_row = std::min(first_row, row);
                    ink = ink != 0 ? ink : v;
                }
            }
        }
        const int cx = x + glyph->width / 2;
        // With a blank top row in the glyph, first_row is 1 and the accent lands on y itself,
        // still inside the cell.
        const int top = y + first_row - 1;
        switch (c.accent) {
        case Accent::Acute:
            paint(image, cx + 1, top, ink);
            break;
        case Accent::Grave:
            paint(image, cx - 1, top, ink);
            break;
        // All three become the same two dots, as only one row is used above the letter.
        case Accent::Circumflex:
        case Accent::Tilde:
        case Accent::Diaeresis:
            paint(image, cx - 1, top, ink);
            paint(image, cx + 1, top, ink);
            break;
        // Painted into the glyph's last row rather than below it, so that it does not reach into
        // the label underneath.
        case Accent::Cedilla:
            paint(image, cx, y + glyph->height - 1, ink);
            break;
        case Accent::Ligature:
            if (const SprImage* second = font.glyph(ligature_second(c.base))) {
                // The second letter starts right where the first ends. Pointing glyph at it lets
                // the common advance below add its width: two letters of width 5 put the next
                // character at 11 from the start. If the bank lacks the second letter, only the
                // first is shown.
                x += glyph->width;
                glyph = second;
                for (int row = 0; row < glyph->height; ++row) {
                    for (int col = 0; col < glyph->width; ++col) {
                        const std::uint8_t v =
                            glyph->pixels[static_cast<std::size_t>(row * glyph->width + col)];
                        if (v != 0) {
                            paint(image, x + col, y + row, v);
                        }
                    }
                }
            }
            break;
        case Accent::None:
        case Accent::Inverted:
            break;
        }
        x += glyph->width + 1;
    }
}

// A label cell: 40 x 9 of the label ground with the text from its corner.
void write_label(SprImage& image, const std::vector<SprImage>& glyphs, std::string_view text, int x,
                 int y) {
    // The ground has to go down first: write_text paints inked pixels only, so the old label would
    // show through between the new strokes.
    fill(image, x, y, x + label_width - 1, y + label_height - 1, label_ground);
    write_text(image, glyphs, text, x, y, x + label_width);
}

struct Labels {
    std::string_view battery;
    std::string_view charger;
    std::string_view oxygen;
    std::string_view pocket;
    std::string_view injectors;
    std::string_view cards;
    std::string_view bomb;
    std::string_view exit;
    // Up to two lines for each supply panel, in the order of the images from first_supply; an
    // empty string means there is no such line.
    std::array<std::array<std::string_view, 2>, 5> supplies;
    // Pixel row of the first line on each panel. Single-line texts start lower, at 8 or 9, to sit
    // near the middle of the panel.
    std::array<int, 5> supply_rows;
};

constexpr Labels spanish_labels{"Batería",
                                "Cargador",
                                "Oxígeno",
                                "Bolsillo:",
                                "Inyectores",
                                "Tarjetas",
                                "Bomba",
                                "Salir",
                                {{{"Batería SE", ""},
                                  {"Reserva", "Oxígeno"},
                                  {"Inyector", "Tónico"},
                                  {"Tarjeta", "Electrónica"},
                                  {"Bomba DAM10", ""}}},
                                {8, 3, 3, 5, 9}};

constexpr Labels french_labels{"Batterie",
                               "Chargeur",
                               "Oxygène",
                               "Poche:",
                               "Injecteurs",
                               "Cartes",
                               "Bombe",
                               "Quitter",
                               {{{"Batterie SE", ""},
                                 {"Réserve", "Oxygène"},
                                 {"Injecteur", "Tonique"},
                                 {"Carte", "Électronique"},
                                 {"Bombe DAM10", ""}}},
                               {8, 3, 3, 5, 9}};

// Clears three 8-pixel stripes in each label area, then writes the label cells over them. The
// stripes leave columns 78 to 85 and 94 to 101 alone, while a cell covers all of 70 to 109 over
// its 9 rows, so the stripes matter for the rows that no cell covers, such as 2 and 3.
void repaint_board(SprImage& board, const std::vector<SprImage>& glyphs, const Labels& l) {
    constexpr std::array<std::array<int, 2>, 6> rows{
        {{2, 21}, {29, 38}, {48, 67}, {74, 93}, {98, 117}, {122, 132}}};
    for (const auto& r : rows) {
        for (const int x : {70, 86, 102}) {
            fill(board, x, r[0], x + 7, r[1], label_ground);
        }
    }
    // Cells that belong together sit 9 rows apart, exactly one label height: the battery cell
    // fills rows 4 to 12 and the charger cell 13 to 21. A different label_height would make them
    // overlap or leave a strip of old lettering.
    const std::array<std::pair<int, std::string_view>, 10> lines{{
        {4, l.battery},
        {13, l.charger},
        {31, l.oxygen},
        {50, l.pocket},
        {59, l.injectors},
        {76, l.pocket},
        {85, l.cards},
        {100, l.pocket},
        {109, l.bomb},
        {124, l.exit},
    }};
    for (const auto& [y, text] : lines) {
        write_label(board, glyphs, text, 70, y);
    }
}

void repaint_small_labels(std::vector<SprImage>& bank, const std::vector<SprImage>& glyphs,
                          const Labels& l) {
    for (const std::size_t i : {inventory_image::battery_label, inventory_image::oxygen_label,
                                inventory_image::injectors_label, inventory_image::cards_label,
                                inventory_image::exit_label}) {
        // These images hold nothing but a label, so the whole picture is cleared instead of single
        // cells, and text is cut only by the image's edge.
        SprImage& image = bank[i];
        std::fill(image.pixels.begin(), image.pixels.end(), label_ground);
    }
    write_text(bank[inventory_image::battery_label], glyphs, l.battery, 0, 0);
    write_text(bank[inventory_image::battery_label], glyphs, l.charger, 0, label_height);
    write_text(bank[inventory_image::oxygen_label], glyphs, l.oxygen, 0, 0);
    write_text(bank[inventory_image::injectors_label], glyphs, l.pocket, 0, 0);
    write_text(bank[inventory_image::injectors_label], glyphs, l.injectors, 0, label_height);
    write_text(bank[inventory_image::exit_label], glyphs, l.exit, 0, 0);
}

void repaint_supplies(std::vector<SprImage>& bank, const std::vector<SprImage>& glyphs,
                      const Labels& l) {
    for (std::size_t k = 0; k < l.supplies.size(); ++k) {
        SprImage& panel = bank[inventory_image::first_supply + k];
        // The old text is covered in two bands of ten rows, and in each band by separate column
        // spans; the columns between the spans, such as 10 to 17, keep their pixels.
        for (const auto& band : {std::array<int, 2>{2, 11}, std::array<int, 2>{12, 21}}) {
            for (const auto& cols :
                 {std::array<int, 2>{2, 9}, std::array<int, 2>{18, 25}, std::array<int, 2>{34, 41},
                  std::array<int, 2>{50, 57}, std::array<int, 2>{66, 68}}) {
                fill(panel, cols[0], band[0], cols[1], band[1], panel_ground);
            }
        }
        int y = l.supply_rows[k];
        for (const std::string_view line : l.supplies[k]) {
            if (!line.empty()) {
                // Centres the line in 67 columns that begin at column 2: a width of 40 gives 27 /
                // 2 + 2 = 15. Anything wider than 61 is treated as 61 and starts at column 5, so a
                // long text runs on to the right and never starts further left.
                const int x = (67 - std::min(text_width(glyphs, line), supply_field)) / 2 + 2;
                write_text(panel, glyphs, line, x, y);
            }
            y += second_line;
        }
    }
}

// Decides whether the fixed coordinates above fit these banks. The count matters too: exit_label
// is the highest index the repainting uses, so a longer bank than that covers the board, the
// labels and the five supply panels.
bool bank_qualifies(const std::vector<SprImage>& inventory, const std::vector<SprImage>& glyphs) {
    if (!sized(inventory, inventory_image::first_supply, 71, 25) || !sized(glyphs, 0, 5, 9) ||
        inventory.size() <= inventory_image::exit_label) {
        return false;
    }
    return std::all_of(inventory.begin(), inventory.end(), sound_image);
}

} // namespace

std::string_view interaction_bank_file(InteractionBank bank) {
    return bank_rules[static_cast<std::size_t>(bank)].file;
}

// The reference points into this object and is valid only as long as it lives and its banks are
// not replaced.
const std::vector<SprImage>& InteractionAssets::inventory(int language) const {
    if (language == language_spanish && !inventory_spanish.empty()) {
        return inventory_spanish;
    }
    if (language == language_french && !inventory_french.empty()) {
        return inventory_french;
    }
    return bank(InteractionBank::Charme3);
}

std::vector<SprImage> translated_inventory_bank(const std::vector<SprImage>& inventory,
                                                const std::vector<SprImage>& glyphs, int language) {
    if (!bank_qualifies(inventory, glyphs)) {
        return {};
    }
    // Only language_spanish selects the Spanish words; any other value gets the French ones, so
    // English callers should use the bank itself.
    const Labels& labels = language == language_spanish ? spanish_labels : french_labels;
    std::vector<SprImage> copy = inventory;
    repaint_board(copy[inventory_image::board], glyphs, labels);
    repaint_small_labels(copy, glyphs, labels);
    repaint_supplies(copy, glyphs, labels);
    return copy;
}

InteractionAssets load_interaction_assets(const std::filesystem::path& data_folder) {
    InteractionAssets assets;
    assets.colors = palette_colors(load_pal(data_folder / "PAL_DI.PAL"));

    AnmAnimation pickup = load_anm(data_folder / "A_ARME.ANM");
    // Frames are checked for number and size before the sprite banks are even read, so a bad
    // animation is reported ahead of any bank fault.
    if (pickup.frames.size() != pickup_frames ||
        !std::all_of(pickup.frames.begin(), pickup.frames.end(),
                     [](const auto& frame) { return frame.size() == pickup_pixels; })) {
        fail("Invalid pickup ANM");
    }
    assets.pickup_colors = pickup.palette;
    // The frames are moved rather than copied, so pickup must not be used for them after this
    // point.
    assets.pickup = std::move(pickup.frames);

    // All banks are read before the first is checked: a file that cannot be read is reported ahead
    // of a wrong count in an earlier bank.
    for (std::size_t b = 0; b < interaction_bank_count; ++b) {
        assets.banks[b] = load_spr(data_folder / bank_rules[b].file).images;
    }
    check_banks(assets.banks);

    assets.font_3x8 = load_interface_font(data_folder / "TYPO_3X8.BIN", 8);
    assets.font_3x5 = load_interface_font(data_folder / "TYPO_3X5.BIN", 5);

    // Both references stay valid while the copies are stored, because the copies go into other
    // members and leave banks untouched.
    const auto& inventory = assets.bank(InteractionBank::Charme3);
    const auto& glyphs = assets.bank(InteractionBank::BPlan2);
    assets.inventory_spanish = translated_inventory_bank(inventory, glyphs, language_spanish);
    assets.inventory_french = translated_inventory_bank(inventory, glyphs, language_french);
    return assets;
}

} // namespace korvalen
