/*
 * Paints the open interface over whatever the canvas already holds, reading the state and never
 * changing it. draw_interaction checks the canvas, hands steps 16 to 18 to the pickup frames
 * whatever the mode, and otherwise sends each mode to its own drawing function. These functions
 * turn the step and its frame into a picture index or a door position, and most return early while
 * a door or cabinet is still moving, so that texts and choices come last. Later drawing covers
 * earlier drawing, which makes the order of calls part of the result. The chosen line is marked
 * from the cursor, as a rule in step 0 alone.
 */
#include "interaction/interaction_draw.hpp"

#include "formats/interface_font.hpp"
#include "interaction/elevator_sets.hpp"
#include "interaction/hud_canvas.hpp"
#include "interaction/inventory_text.hpp"
#include "text/glyphs.hpp"
#include "text/localization.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

// The terminals' phosphor colours, the same under every level palette.
constexpr std::uint32_t screen_ground = 0x08180EFFu;
constexpr std::uint32_t screen_edge = 0x2F5A40FFu;
constexpr std::uint32_t ink = 0x66E890FFu;
constexpr std::uint32_t dim_ink = 0x2F8A52FFu;
constexpr std::uint32_t warning_ink = 0xF2B84AFFu;
// The marking colours are ink and screen_ground exchanged, so a chosen line reads as inverse
// video. Change them together with those two.
constexpr std::uint32_t mark_ground = 0x66E890FFu;
constexpr std::uint32_t mark_ink = 0x08180EFFu;

constexpr int picture_width = 196;
constexpr int panel_height = 100;
// Height of the sliding terminal door; it sets both the clip box and the distance the door
// travels.
constexpr int door_height = 128;
constexpr int cell = 4; // interface font advance
constexpr int line_gap = 10;

using Canvas = std::span<std::uint32_t>;

// Gives null for an index past the bank and for a picture whose pixel count does not match its
// width times height, so the callers can draw the result without checking it again. The pointer
// leads into the bank itself and lasts no longer than the bank's contents.
const SprImage* image_of(const std::vector<SprImage>& bank, std::size_t index) {
    if (index >= bank.size()) {
        return nullptr;
    }
    const SprImage& image = bank[index];
    return image.pixels.size() ==
                   static_cast<std::size_t>(std::max(image.width, 0) * std::max(image.height, 0))
               ? &image
               : nullptr;
}

// A picture that image_of rejects is skipped silently, and the canvas keeps what was there.
void draw_image(Canvas canvas, const HudColors& colors, const std::vector<SprImage>& bank,
                std::size_t index, int x, int y, const HudClip& clip = {}) {
    if (const SprImage* image = image_of(bank, index)) {
        draw_hud_image(canvas, colors, *image, x, y, HudBlend::Transparent, clip);
    }
}

// Text in an interface font: UTF-8, accents as a pixel or two above the cell.
int text_width(std::string_view text) {
    // Counts decoded characters and not bytes, so a letter of two bytes still adds one cell. "ABC"
    // gives 3 * 4 = 12 pixels.
    int n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) {
        pos += decode_utf8_char(text, pos).length;
    }
    return n * cell;
}

// Returns the x behind the last cell drawn, or the x passed in when the font is empty. A character
// the font lacks leaves a blank cell, because x moves on outside the glyph test.
int draw_text(Canvas canvas, std::span<const std::uint8_t> font, std::string_view text, int x,
              int y, std::uint32_t color) {
    if (font.empty()) {
        return x;
    }
    const InterfaceCanvas target{canvas, hud_width};
    for (std::size_t pos = 0; pos < text.size();) {
        const DecodedChar c = decode_utf8_char(text, pos);
        pos += c.length;
        if (const std::optional<int> glyph = find_interface_glyph(font, c.base)) {
            // The base letter is drawn first and the accent is set as single pixels around it. An
            // inverted sign has no pixels of its own: the flag passed here is all that tells it
            // apart.
            draw_interface_glyph(font, *glyph, target, x, y, 1, color,
                                 c.accent == Accent::Inverted);
            switch (c.accent) {
            case Accent::Acute:
                put_hud_pixel(canvas, x + 2, y - 1, color);
                break;
            case Accent::Grave:
                put_hud_pixel(canvas, x, y - 1, color);
                break;
            case Accent::Circumflex:
            case Accent::Tilde:
            case Accent::Diaeresis:
                put_hud_pixel(canvas, x, y - 1, color);
                put_hud_pixel(canvas, x + 2, y - 1, color);
                break;
            case Accent::Cedilla:
                put_hud_pixel(canvas, x + 1, y + 8, color);
                break;
            case Accent::Ligature:
                // The second letter goes into the next cell, and x takes this extra step only when
                // the font has that letter.
                if (const auto e = find_interface_glyph(font, ligature_second(c.base))) {
                    x += cell;
                    draw_interface_glyph(font, *e, target, x, y, 1, color);
                }
                break;
            case Accent::None:
            case Accent::Inverted:
                break;
            }
        }
        x += cell;
    }
    return x;
}

// A line on a marked ground when chosen.
void draw_choice(Canvas canvas, std::span<const std::uint8_t> font, std::string_view text, int x,
                 int y, int height, bool chosen) {
    if (chosen) {
        // The ground must be filled before the text or it would cover it. It starts two pixels
        // left of and above the text; with a height of 8 it spans 11 rows, from y - 2 to y + 8.
        fill_hud_rect(canvas, x - 2, y - 2, text_width(text) + 3, height + 3, mark_ground);
    }
    draw_text(canvas, font, text, x, y, chosen ? mark_ink : ink);
}

void draw_centred(Canvas canvas, std::span<const std::uint8_t> font, std::string_view text, int y,
                  std::uint32_t color) {
    // Centres over the picture's 196 pixels and not over the canvas: 20 characters are 80 wide and
    // start at 62 + 58 = 120. Only a text of more than 80 characters would start left of the
    // canvas, and the lower bound of 0 catches that.
    const int x = interface_left + (picture_width - text_width(text)) / 2;
    draw_text(canvas, font, text, std::max(x, 0), y, color);
}

// The four strips lie inside the rectangle, so a frame never makes an area larger than the w and h
// given.
void frame_rect(Canvas canvas, int x, int y, int w, int h, std::uint32_t color) {
    fill_hud_rect(canvas, x, y, w, 1, color);
    fill_hud_rect(canvas, x, y + h - 1, w, 1, color);
    fill_hud_rect(canvas, x, y, 1, h, color);
    fill_hud_rect(canvas, x + w - 1, y, 1, h, color);
}

void draw_screen(Canvas canvas, int x, int y, int w, int h) {
    fill_hud_rect(canvas, x, y, w, h, screen_ground);
    frame_rect(canvas, x, y, w, h, screen_edge);
}

// The image of a picture sequence shown `done` frames into a run of `length` frames.
std::size_t sequence_image(int done, int length, std::size_t count) {
    // Avoids dividing by zero. With an empty bank the index 0 is still out of range, and
    // draw_image then skips it.
    if (count == 0 || length <= 0) {
        return 0;
    }
    // Clamping to length - 1 keeps the result below count, so late or negative frames stay inside
    // the bank. With 20 pictures over 95 frames, frame 47 gives 940 / 95 = 9. As long as there are
    // no more pictures than frames, the last frame gives the last picture.
    const long long i = static_cast<long long>(std::clamp(done, 0, length - 1)) *
                        static_cast<long long>(count) / length;
    return static_cast<std::size_t>(i);
}

// Opening banks keep their closed picture at `closed`; the leaves part from there on.
std::size_t opening_order(std::size_t step, std::size_t closed, std::size_t count) {
    // The order wraps at the end of the bank: with 24 pictures and the closed one at 12, step 0
    // gives 12, step 11 gives 23 and step 12 gives 0. The remainder also keeps the index valid in
    // a bank shorter than expected.
    return count == 0 ? 0 : (closed + step) % count;
}

// Frames into the door run of steps 5, 6 and 7 (47 + 26 + 22).
constexpr int door_run = 95;
// Steps 6 and 7 add the lengths of the steps before them, 47 and 47 + 26 = 73, so the run goes on
// without a jump. Any other step gives frame 94, the end of the run; draw_panel relies on this to
// keep the cabinet open afterwards.
int door_run_frame(const InteractionState& s) {
    switch (s.step) {
    case 5:
        return s.step_frame;
    case 6:
        return 47 + s.step_frame;
    case 7:
        return 73 + s.step_frame;
    default:
        return door_run - 1;
    }
}

// How far a terminal's door has slid up, 0 closed .. 1 open.
double door_open_share(const InteractionState& s, bool closing_step) {
    // Opening takes 25 frames. Counting from frame + 1 makes frame 0 already 0.04 open and frame
    // 24 exactly 1.0, the value the callers wait for before they draw texts.
    if (s.step == 1) {
        return std::min(1.0, (s.step_frame + 1) / 25.0);
    }
    // The closing step differs between the screens, 4 for the keypad and 11 for the reader and the
    // code display, so the caller decides. It mirrors the opening: frame 0 gives 0.96 and frame 24
    // gives 0. Steps that are neither count as fully open.
    if (closing_step) {
        return 1.0 - std::min(1.0, (s.step_frame + 1) / 25.0);
    }
    return 1.0;
}

// The terminal's screen behind a door that slides up as it opens.
void draw_terminal(Canvas canvas, const InteractionAssets& a, InteractionBank door, double open) {
    // The empty screen goes down first at full size; the door is then drawn over it and uncovers
    // it from below as it rises.
    draw_screen(canvas, interface_left, interface_top, picture_width, door_height);
    if (open >= 1.0) {
        return;
    }
    // At frame 9 of the opening the share is 10 / 25 = 0.4, so the door stands 51 pixels higher.
    const int shift = static_cast<int>(open * door_height);
    // Without this clip the raised door would be painted above the top of the interface, over the
    // game view.
    const HudClip clip{interface_left, interface_top, interface_left + picture_width,
                       interface_top + door_height};
    draw_image(canvas, a.colors, a.bank(door), 0, interface_left, interface_top - shift, clip);
}

// For texts the state carries as English words, such as its message; localize is used where the
// code has a text key.
std::string localized(std::string_view english, int language) {
    return localize_english_text(english, language);
}

// Keypad: 7 x 2 keys (A..F, delete, G..L, enter) and the exit below.
void draw_keypad(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                 int language) {
    const double open = door_open_share(s, s.step == 4);
    draw_terminal(canvas, a, InteractionBank::BCode, open);
    // The texts and keys are drawn after the door, so they have to wait until it is gone or they
    // would lie on top of it.
    if (open < 1.0) {
        return;
    }
    const auto& font = a.font_3x8;
    draw_centred(canvas, font,
                 fill_placeholder("panel.type_zone", zone_identifier(s.zone_index), language),
                 interface_top + 8, ink);
    // The six places of the code, typed letters large.
    const int slots_x = interface_left + (picture_width - 6 * 16) / 2;
    // Six places of 16 pixels make 96, so the row starts at 62 + 50 = 112. Each place gets its
    // line, typed or not, and the size test keeps the index inside the letters typed so far.
    for (int i = 0; i < 6; ++i) {
        const int x = slots_x + i * 16;
        fill_hud_rect(canvas, x + 1, interface_top + 36, 12, 1, dim_ink);
        if (static_cast<std::size_t>(i) < s.typed.size()) {
            if (const auto g = find_interface_glyph(font, static_cast<std::uint8_t>(s.typed[i]))) {
                draw_interface_glyph(font, *g, InterfaceCanvas{canvas, hud_width}, x + 4,
                                     interface_top + 20, 2, ink);
            }
        }
    }
    // Outside step 0 no key is marked, though the cursor keeps its value.
    const bool choosing = s.step == 0;
    const int keys_x = interface_left + (picture_width - 7 * 24) / 2;
    // Keys are numbered row by row, seven to a row, and the cursor uses the same numbers; 14 is
    // the exit line below. Key 9 is in column 2 of row 1.
    for (int key = 0; key < 14; ++key) {
        const int column = key % 7;
        const int row = key / 7;
        const int x = keys_x + column * 24;
        const int y = interface_top + 46 + row * 20;
        const bool chosen = choosing && s.cursor == key;
        // A key fills 20 of its 24 pixels and starts two in, which leaves a gap of four between
        // neighbours. The ground is filled before the frame so that the edge stays visible.
        fill_hud_rect(canvas, x + 2, y, 20, 16, chosen ? mark_ground : screen_ground);
        frame_rect(canvas, x + 2, y, 20, 16, screen_edge);
        std::string label;
        if (key == 6) {
            label = "<";
        } else if (key == 13) {
            label = "OK";
        } else {
            // Key 6 is the delete key and sits between F and G, so the letters after it step back
            // by one: key 7 gives 'A' + 6 = 'G' and key 12 gives 'L'.
            label = std::string(1, static_cast<char>('A' + (key < 6 ? key : key - 1)));
        }
        // x + 12 is the middle of the key. "OK" is 8 pixels wide and so starts at x + 8.
        draw_text(canvas, font, label, x + 12 - text_width(label) / 2, y + 4,
                  chosen ? mark_ink : ink);
    }
    const std::string exit(localize("inventory.exit", language));
    draw_choice(canvas, font, exit, interface_left + (picture_width - text_width(exit)) / 2,
                interface_top + 90, 8, choosing && s.cursor == 14);
    // The message and the waiting dots share one line, and a message takes precedence.
    if (!s.message.empty()) {
        const bool good = s.code_ok;
        draw_centred(canvas, font, localized(s.message, language), interface_top + 110,
                     good ? ink : warning_ink);
    } else if (s.step == 2) {
        // One more dot for every four frames: frame 0 shows one, frame 8 shows three.
        draw_centred(canvas, font, std::string(static_cast<std::size_t>(s.step_frame / 4 + 1), '.'),
                     interface_top + 110, ink);
    }
}

// The order matters: the values index the name table and are added to first_supply to find the
// picture. None must stay last, as it has neither, and has to be ruled out before either use.
enum class Supply { Battery, Oxygen, Injector, Card, Bomb, None };

// The top four bits give the kind and the low twelve its value: 0x1384 is oxygen with a value of
// 900. The empty marker is tested first so that its own top bits are never taken for a kind.
Supply supply_of(std::uint16_t content) {
    if (content == empty_compartment) {
        return Supply::None;
    }
    switch (content >> 12) {
    case 0:
        return Supply::Battery;
    case 1:
        return Supply::Oxygen;
    case 2:
        return Supply::Injector;
    case 3:
    case 4:
    case 5:
        return Supply::Card;
    case 6:
        return Supply::Bomb;
    default:
        return Supply::None;
    }
}

std::string labelled(std::string_view key, const std::string& value, int language) {
    return std::string(localize(key, language)) + " " + value;
}

// The compartment's or locker's item, and the question whether to take it.
void draw_supply_text(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                      const PlayerState& player, int language) {
    const auto& font = a.font_3x8;
    // Four pixels below the picture: 16 + 100 + 4 = 120, which with a height of 78 ends just above
    // the canvas's bottom edge.
    const int top = interface_top + panel_height + 4;
    draw_screen(canvas, interface_left, top, picture_width, 78);
    const int text_x = interface_left + 80;
    int y = top + 6;
    // A locker's word is not sorted into a supply kind; its low twelve bits are shown as the
    // ammunition count.
    if (s.mode == InteractionMode::Locker) {
        if (s.content != empty_compartment) {
            draw_text(canvas, font,
                      labelled("modal.ammo", std::to_string(s.content & 0xFFF), language),
                      interface_left + 8, y, ink);
        }
    } else {
        const Supply kind = supply_of(s.content);
        if (kind != Supply::None) {
            draw_image(canvas, a.colors, a.inventory(language),
                       inventory_image::first_supply + static_cast<std::size_t>(kind),
                       interface_left + 5, top + 5);
        }
        const int v = s.content & 0xFFF;
        // One name for each Supply value in the enum's order. There is none for None, hence the
        // test before the table is read.
        static constexpr const char* names[] = {"modal.supply_battery", "modal.supply_oxygen",
                                                "modal.supply_energy", "modal.supply_card",
                                                "modal.supply_bomb"};
        if (kind != Supply::None) {
            draw_text(canvas, font, localize(names[static_cast<int>(kind)], language), text_x, y,
                      ink);
        }
        y += line_gap;
        switch (kind) {
        case Supply::Battery:
            // The stored value counts in units of 160 of the charge that battery_percent expects:
            // 450 * 160 = 72000, which is 50%.
            draw_text(canvas, font,
                      labelled("modal.condition", std::to_string(battery_percent(v * 160)) + "%",
                               language),
                      text_x, y, dim_ink);
            break;
        case Supply::Oxygen:
            // Here 18 units make one percent and 1800 is the cap, so 900 shows 50% and larger
            // values stay at 100%.
            draw_text(
                canvas, font,
                labelled("modal.condition", std::to_string(std::min(v, 1800) / 18) + "%", language),
                text_x, y, dim_ink);
            break;
        case Supply::Injector:
            // An injector is either full or empty; there is no part charge to show.
            draw_text(canvas, font, labelled("modal.condition", v > 0 ? "100%" : "0%", language),
                      text_x, y, dim_ink);
            break;
        case Supply::Card:
            // card_name expects a number counted from first_card_code, so the offset comes off the
            // whole word before its bits are split.
            draw_text(canvas, font,
                      labelled("modal.number", card_name(s.content - first_card_code), language),
                      text_x, y, dim_ink);
            break;
        case Supply::Bomb:
        case Supply::None:
            break;
        }
    }
    // Set afresh from the top, so the question keeps its place however many lines the item needed
    // above it.
    y = top + 34;
    const bool choosing = s.step == 0;
    // Only a battery in a compartment is offered as an exchange. Both forms give cursor 0 to
    // taking and cursor 1 to leaving things as they are, so the cursor means the same in either.
    const bool battery_exchange = s.exchange_mode && supply_of(s.content) == Supply::Battery &&
                                  s.mode == InteractionMode::Compartment;
    if (battery_exchange) {
        // The same scaling by 160 as for the condition above, so both lines show the same
        // percentage.
        const int charge = (s.content & 0xFFF) * 160;
        draw_choice(canvas, font, battery_choice_line("panel.take_battery", charge, true, language),
                    interface_left + 8, y, 8, choosing && s.cursor == 0);
        draw_choice(canvas, font, keep_battery_line(player.battery, language), interface_left + 8,
                    y + 12, 8, choosing && s.cursor == 1);
    } else {
        draw_text(canvas, font, localize("modal.take_question", language), interface_left + 8, y,
                  ink);
        draw_choice(canvas, font, localize("modal.yes", language), interface_left + 40, y + 12, 8,
                    choosing && s.cursor == 0);
        draw_choice(canvas, font, localize("modal.no", language), interface_left + 120, y + 12, 8,
                    choosing && s.cursor == 1);
    }
    if (!s.message.empty()) {
        draw_centred(canvas, font, localized(s.message, language), top + 64, warning_ink);
    }
}

void draw_supply(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                 const PlayerState& player, int language) {
    // Lockers and compartments run through the same steps and differ only in their three picture
    // banks.
    const bool locker = s.mode == InteractionMode::Locker;
    const auto& doors = a.bank(locker ? InteractionBank::Charme2 : InteractionBank::ChObj3);
    const auto& rack = a.bank(locker ? InteractionBank::Charme4a : InteractionBank::ChObj2);
    const auto& closing = a.bank(locker ? InteractionBank::Charme : InteractionBank::ChObj4a);
    constexpr std::size_t closed_doors = 12;
    const int x = interface_left;
    const int y = interface_top;
    if (s.step >= 5 && s.step <= 7) {
        // Two mappings in a row: the frame becomes a step through the bank, then the step is
        // turned to start at the closed picture. With 24 pictures, frame 47 gives step 11 and
        // picture (12 + 11) % 24 = 23.
        const std::size_t i = sequence_image(door_run_frame(s), door_run, doors.size());
        draw_image(canvas, a.colors, doors, opening_order(i, closed_doors, doors.size()), x, y);
        return;
    }
    if (s.step == 11) {
        draw_image(canvas, a.colors, closing, sequence_image(s.step_frame, 25, closing.size()), x,
                   y);
        return;
    }
    // Steps 8 to 10 bring the rack forward; then it stays while the question is asked.
    const int rack_frame = s.step == 8 ? s.step_frame : 48;
    draw_image(canvas, a.colors, rack, sequence_image(rack_frame, 49, rack.size()), x, y);
    // The text already stands during steps 9 and 10, but draw_supply_text marks a choice only in
    // step 0.
    if (s.step == 0 || s.step == 9 || s.step == 10) {
        draw_supply_text(canvas, a, s, player, language);
    }
}

// Card choice and card processing at a reader (or a compartment's card exchange).
void draw_reader(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                 int language) {
    const double open = door_open_share(s, s.step == 11);
    draw_terminal(canvas, a, InteractionBank::InventT, open);
    if (open < 1.0) {
        return;
    }
    const auto& font = a.font_3x8;
    if (s.mode == InteractionMode::CardProcessing) {
        const auto& slot = a.bank(InteractionBank::InventA);
        // Step 12 plays the 21 frames of the card slot; the other steps hold frame 20, the last
        // one.
        const int done = s.step == 12 ? s.step_frame : 20;
        draw_image(canvas, a.colors, slot, sequence_image(done, 21, slot.size()), interface_left,
                   interface_top);
        if (!s.message.empty()) {
            draw_centred(canvas, font, localized(s.message, language),
                         interface_top + panel_height + 10, s.card_accepted ? ink : warning_ink);
        }
        return;
    }
    int y = interface_top + 10;
    const bool choosing = s.step == 0;
    // Counts the lines shown and not the card slots, because the cursor does the same. With cards
    // {-1, 5, 7}, cursor 0 marks the card in slot 1 and cursor 2 marks the exit.
    int line = 0;
    for (const int card : s.cards) {
        if (card < 0) {
            continue;
        }
        const std::string text = fill_placeholder(
            s.exchange_mode ? "panel.exchange_card" : "panel.use_card", card_name(card), language);
        draw_choice(canvas, font, text, interface_left + 12, y, 8, choosing && s.cursor == line);
        y += 14;
        ++line;
    }
    // The exit line is left out only when there is no card and a message stands instead. Its
    // cursor value is the number of cards listed.
    if (line > 0 || s.message.empty()) {
        draw_choice(canvas, font, localize("inventory.exit", language), interface_left + 12, y, 8,
                    choosing && s.cursor == line);
    }
    if (!s.message.empty()) {
        draw_centred(canvas, font, localized(s.message, language), interface_top + 100,
                     warning_ink);
    }
}

// The control panel's cabinet, and the code display a controller card opens.
void draw_panel(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                int language) {
    const auto& font = a.font_3x8;
    if (s.mode == InteractionMode::ControlPanel) {
        if (s.step == 1) {
            // Closing is passed as false: in this mode the sliding door is shown in step 1 alone,
            // and the cabinet's own pictures take over from there.
            draw_terminal(canvas, a, InteractionBank::BPlan3, door_open_share(s, false));
            return;
        }
        const auto& cabinet = a.bank(InteractionBank::BPorte);
        // This bank runs straight from its first picture, so it does not go through opening_order.
        // In step 0 door_run_frame gives the end of the run, and the cabinet stays open.
        const std::size_t i = sequence_image(door_run_frame(s), door_run, cabinet.size());
        draw_image(canvas, a.colors, cabinet, i, interface_left, interface_top);
        if (s.step == 0 || s.step == 7) {
            const int top = interface_top + panel_height + 4;
            draw_screen(canvas, interface_left, top, picture_width, 24);
            const std::string line = s.code_display.empty()
                                         ? std::string(localize("panel.control_panel", language))
                                         : localized(s.code_display, language);
            draw_centred(canvas, font, line, top + 4, ink);
            // The bar is 180 pixels long at a timer of 100 and 90 at 50. The clamp keeps it inside
            // its screen for values out of that range.
            const int bar = (picture_width - 16) * std::clamp(s.panel_timer, 0, 100) / 100;
            fill_hud_rect(canvas, interface_left + 8, top + 16, bar, 3, dim_ink);
        }
        return;
    }
    draw_terminal(canvas, a, InteractionBank::BPlan3, door_open_share(s, s.step == 11));
    // This must use the same share as the door drawn above, or the code would appear on a door
    // still moving.
    if (door_open_share(s, s.step == 11) < 1.0) {
        return;
    }
    std::string code = localized(s.code_display, language);
    if (s.step == 2) {
        // The display is being refreshed: it types itself out.
        const std::size_t shown = code.size() * static_cast<std::size_t>(s.step_frame + 1) / 21;
        // The code is revealed over 21 frames by its length in bytes: of 42 bytes, frame 9 shows
        // 42 * 10 / 21 = 20. The smaller of the two sizes is taken so that a later frame cannot
        // lengthen the text.
        code.resize(std::min(code.size(), shown));
        while (!code.empty() && (static_cast<unsigned char>(code.back()) & 0xC0) == 0x80) {
            code.pop_back();
        }
    }
    draw_centred(canvas, font, code, interface_top + 40, ink);
    const bool choosing = s.step == 0;
    draw_choice(canvas, font, ">>", interface_left + 40, interface_top + 80, 8,
                choosing && s.cursor == 0);
    // Any cursor other than 0 marks the exit, so one of the two is marked throughout step 0.
    draw_choice(canvas, font, localize("inventory.exit", language), interface_left + 120,
                interface_top + 80, 8, choosing && s.cursor != 0);
}

// Lift destinations from cursor 0 at the bottom up, each with its zone and, when the card allows
// it, a marker for this level or another.
void draw_elevator(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                   int language) {
    const auto& cabinet = a.bank(InteractionBank::ChLevel);
    int done = cabinet.empty() ? 0 : 64;
    // The cabinet's run is split over steps 1, 12 and 2, in that order. The offsets 25 and 46
    // continue where the step before ended, so frame 3 of step 2 is frame 49 of 65. Other steps
    // hold frame 64, the last.
    if (s.step == 1) {
        done = s.step_frame;
    } else if (s.step == 12) {
        done = 25 + s.step_frame;
    } else if (s.step == 2) {
        done = 46 + s.step_frame;
    }
    draw_image(canvas, a.colors, cabinet, sequence_image(done, 65, cabinet.size()), interface_left,
               interface_top);
    if (s.step != 0) {
        return;
    }
    const auto& font = a.font_3x5;
    draw_text(canvas, font, localize("panel.transfer", language), 200, 18, ink);
    // The wall's content word picks the set of stops. Without a set, the cabinet and the title are
    // all that is shown.
    const ElevatorSet* set = elevator_set(s.content);
    if (set == nullptr) {
        return;
    }
    const std::string zone = localized("ZONE ", language);
    // The level markers come from the English bank whatever the language.
    const auto& bank = a.inventory(language_english);
    for (int slot = 0; slot < 4; ++slot) {
        const auto& stop = set->stops[static_cast<std::size_t>(slot)];
        if (!stop) {
            continue;
        }
        // Slot 0 stands lowest at 82 and slot 3 highest at 34. An unused slot leaves its gap, so
        // the cursor can be compared with the slot number directly.
        const int y = 82 - 16 * slot;
        const bool chosen = s.cursor == slot;
        if (chosen) {
            // 15 rows from y - 2 cover both text lines, the second of which starts at y + 6.
            fill_hud_rect(canvas, 197, y - 2, 26, 15, mark_ground);
        }
        const std::uint32_t color = chosen ? mark_ink : ink;
        draw_text(canvas, font, zone, 200, y, color);
        draw_text(canvas, font, zone_identifier(stop->level), 200, y + 6, color);
        if (elevator_stop_allowed(s.access_number, *stop, s.zone_index, s.reader_sector)) {
            const std::size_t marker = stop->level == s.zone_index ? 24 : 25;
            // The picture is fetched here and not through draw_image because its width is needed
            // first: it is set to end four pixels left of the text column at 200.
            if (const SprImage* m = image_of(bank, marker)) {
                draw_hud_image(canvas, a.colors, *m, 200 - m->width - 4, y);
            }
        }
    }
}

// The inventory board: categories on its labels, the chosen one framed with its supply panel
// beside it, and the texts of the category in its lower part.
void draw_inventory(Canvas canvas, const InteractionAssets& a, const InteractionState& s,
                    int language) {
    constexpr int board_x = 68;
    constexpr int board_y = 10;
    // First and last row of each label, both included, counted from the top of the board. The
    // frame lies one pixel outside: {2, 21} gives a top of 11 and a height of 22, ending on row
    // 32.
    constexpr std::array<std::array<int, 2>, 6> fields{
        {{2, 21}, {29, 38}, {48, 67}, {74, 93}, {98, 117}, {122, 132}}};
    const auto& bank = a.inventory(language);
    draw_image(canvas, a.colors, bank, inventory_image::board, board_x, board_y);
    // Keeps the lookups in fields and titles in range. Category 5 is the exit, which has a label
    // and a title but no supply picture.
    const int category = std::clamp(s.cursor, 0, 5);
    const auto& field = fields[static_cast<std::size_t>(category)];
    // The frame changes to the warning colour while the cursor is inside the category's own lines.
    frame_rect(canvas, board_x + 67, board_y + field[0] - 1, 44, field[1] - field[0] + 3,
               s.in_detail ? warning_ink : mark_ground);
    if (category < 5) {
        draw_image(canvas, a.colors, bank,
                   inventory_image::first_supply + static_cast<std::size_t>(category),
                   board_x + 113, board_y + field[0]);
    }
    static constexpr const char* titles[] = {
        "inventory.category_battery", "inventory.category_oxygen", "inventory.category_injectors",
        "inventory.category_cards",   "inventory.category_bomb",   "inventory.exit"};
    draw_text(canvas, a.font_3x5, localize(titles[category], language), board_x + 113,
              board_y + field[0] + 28, ink);
    const std::vector<std::string> lines = inventory_lines(s, language);
    // The index refers to the list fetched just above, from the same state; -1 equals no line, so
    // nothing is marked.
    const int selected = inventory_selected_line(s);
    // Rows are 11 apart and a mark covers 11 rows, so the marks of neighbouring lines meet without
    // overlapping. Lines beyond the fourth are not drawn.
    constexpr std::array<int, 4> rows{146, 157, 168, 179};
    for (std::size_t i = 0; i < lines.size() && i < rows.size(); ++i) {
        draw_choice(canvas, a.font_3x8, lines[i], board_x + 8, rows[i], 8,
                    static_cast<int>(i) == selected);
    }
}

// The pickup: five full-screen frames, played in over step 16, held over 17, played out in 18.
void draw_pickup(Canvas canvas, const InteractionAssets& a, const InteractionState& s) {
    // This test has to come before size() - 1, which would wrap round on an empty list.
    if (a.pickup.empty()) {
        return;
    }
    const std::size_t last = a.pickup.size() - 1;
    std::size_t frame = last;
    if (s.step == 16) {
        // With five frames, frame 13 of 26 gives 65 / 26 = 2, the middle one.
        frame = sequence_image(s.step_frame, 26, a.pickup.size());
    } else if (s.step == 18) {
        // Runs backwards from the last frame: with five frames, frame 25 of 51 gives 4 - 2 = 2 and
        // frame 50 gives 0.
        frame = last - sequence_image(s.step_frame, 51, a.pickup.size());
    }
    const std::vector<std::uint8_t>& pixels = a.pickup[frame];
    // The loop below reads one index for each canvas pixel, so a frame of another size is left
    // out.
    if (pixels.size() != hud_pixels) {
        return;
    }
    for (std::size_t i = 0; i < hud_pixels; ++i) {
        // Index 0 is transparent and lets the game view through. The other indices are looked up
        // in the pickup's own colours, not in those of the interface pictures.
        if (pixels[i] != 0) {
            canvas[i] = a.pickup_colors[pixels[i]];
        }
    }
}

} // namespace

void draw_interaction(const InteractionAssets& assets, std::span<std::uint32_t> canvas,
                      const InteractionState& state, const PlayerState& player, int language) {
    // draw_pickup writes to the canvas by index with no check of its own and depends on this size
    // test.
    if (!state.open || canvas.size() != hud_pixels) {
        return;
    }
    // Tested before the mode, because the pickup replaces the whole screen of the interface it
    // follows.
    if (state.step >= 16 && state.step <= 18) {
        draw_pickup(canvas, assets, state);
        return;
    }
    switch (state.mode) {
    case InteractionMode::Keypad:
        draw_keypad(canvas, assets, state, language);
        break;
    case InteractionMode::Compartment:
    case InteractionMode::Locker:
        draw_supply(canvas, assets, state, player, language);
        break;
    case InteractionMode::CardChoice:
    case InteractionMode::CardProcessing:
        draw_reader(canvas, assets, state, language);
        break;
    case InteractionMode::ControlPanel:
    case InteractionMode::CodeDisplay:
        draw_panel(canvas, assets, state, language);
        break;
    case InteractionMode::Inventory:
        draw_inventory(canvas, assets, state, language);
        break;
    case InteractionMode::ElevatorChoice:
        draw_elevator(canvas, assets, state, language);
        break;
    }
}

} // namespace korvalen
