/*
 * Checks the translation tables themselves and the functions that look texts up in them. The table
 * tests compare the keys with fixed lists and require translations to keep the placeholders and
 * line breaks of the English and to use letters the fonts can show. The lookup tests go by key, by
 * exact English wording, and by finished English text whose values are carried into the
 * translation. Cinematic lookups also depend on the process-wide language pointer, so the tests
 * that set it use a fixture that clears it again.
 */
#include "text/localization.hpp"
#include "text/localization_table.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

// Puts the process-wide language back to "not set" whatever the test did.
class LanguageSource : public testing::Test {
protected:
    // The tests point the source at a local variable, which no longer exists when this runs, so
    // the pointer must be cleared before anything reads it again.
    void TearDown() override { set_current_language_source(nullptr); }
};

// Collects each stretch from an opening brace to the next closing one, braces included: "PRENDRE
// BATTERIE {porcentaje} %" gives "{porcentaje}". The results are views into the argument, so its
// characters must outlive them.
std::vector<std::string_view> placeholders(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        // An opening brace that is never closed adds nothing to the list.
        if (close != std::string_view::npos) {
            found.push_back(text.substr(open, close - open + 1));
        }
    }
    // Sorting lets a translation put its placeholders in another order. Repeats are kept, so using
    // a placeholder twice where the English has it once still makes a difference.
    std::sort(found.begin(), found.end());
    return found;
}

// Counts carriage return and line feed pairs. Either of them alone is not counted here;
// undrawable_character reports it instead.
std::size_t line_breaks(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2)) {
        ++count;
    }
    return count;
}

// Non-ASCII characters that the game's fonts can show as a base letter plus a mark.
const std::set<std::string_view> drawable_letters = {
    "À", "Á", "Â", "Æ", "Ç", "È", "É", "Ê", "Ë", "Ì", "Í", "Î", "Ï", "Ñ", "Ó", "Ô",
    "Ö", "Ù", "Ú", "Û", "Ü", "à", "á", "â", "æ", "ç", "è", "é", "ê", "ë", "ì", "í",
    "î", "ï", "ñ", "ó", "ô", "ö", "ù", "ú", "û", "ü", "Œ", "œ", "’", "¡", "¿"};

// The first character of text that no font can draw, or empty.
std::string undrawable_character(std::string_view text) {
    // The index moves by whole characters, so each branch must advance it by the full length of
    // what it has just accepted.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // At the last byte substr returns a single character, which cannot equal the pair, so
            // a closing carriage return alone is reported.
            const bool line_break = text.substr(i, 2) == "\r\n";
            if (byte < 0x20 && !line_break) {
                return std::string(1, text[i]);
            }
            // Both bytes of a pair are skipped together; otherwise the line feed would be met
            // alone in the next round and refused.
            i += line_break ? 2 : 1;
            continue;
        }
        // The first byte of a UTF-8 character tells its length: 0xC3 starts two bytes, as in É,
        // and 0xE2 starts three, as in the typographic apostrophe. A four-byte character is cut to
        // three bytes here, which match no entry of the set, so it is reported too.
        const std::size_t length = byte >= 0xE0 ? 3 : 2;
        const std::string_view character = text.substr(i, length);
        // The set leaves out Ò and ò, for which the text drawing falls back to O with a circumflex
        // and to a question mark, so a translation using either fails here.
        if (!drawable_letters.contains(character)) {
            return std::string(character);
        }
        i += length;
    }
    return {};
}

// The order matters as well as the names, because the list is compared with the table row by row.
// A row that is added, removed or moved needs the same change here.
const std::vector<std::string_view> interface_keys = {"menu.new_game",
                                                      "menu.load_game",
                                                      "menu.options",
                                                      "menu.exit",
                                                      "pause.back_to_game",
                                                      "options.video",
                                                      "options.audio",
                                                      "options.controls",
                                                      "options.language",
                                                      "options.gameplay",
                                                      "options.ignore_locker_codes",
                                                      "options.back",
                                                      "options.aspect_ratio",
                                                      "options.resolution",
                                                      "options.fisheye",
                                                      "options.floor_ceiling",
                                                      "options.colored_lights",
                                                      "options.vsync",
                                                      "options.master_volume",
                                                      "options.control_scheme",
                                                      "options.modern",
                                                      "options.classic",
                                                      "options.on",
                                                      "options.off",
                                                      "options.unavailable",
                                                      "options.selected",
                                                      "options.auto_aspect",
                                                      "options.vsync_failed",
                                                      "options.display_failed",
                                                      "options.aspect_original",
                                                      "options.aspect_wide",
                                                      "options.aspect_ultrawide",
                                                      "password.heading",
                                                      "password.enter_confirm",
                                                      "password.accepted",
                                                      "password.refused",
                                                      "password.quick_code",
                                                      "password.press_any_key",
                                                      "hud.portal_locked",
                                                      "hud.door_unlocked",
                                                      "hud.card_rejected",
                                                      "hud.security_disabled",
                                                      "hud.map_blocked",
                                                      "hud.map_unavailable",
                                                      "hud.self_destruction",
                                                      "hud.bomb_warning",
                                                      "hud.shock",
                                                      "hud.power_surge",
                                                      "hud.battery_failed",
                                                      "hud.radar_activated",
                                                      "hud.sensors_activated",
                                                      "hud.empty_compartment",
                                                      "panel.transfer",
                                                      "panel.zone",
                                                      "panel.type_zone",
                                                      "panel.zone_seized",
                                                      "panel.code_unavailable",
                                                      "panel.code_ok",
                                                      "panel.code_wrong",
                                                      "panel.code_zone",
                                                      "panel.no_elevator_card",
                                                      "panel.no_security_card",
                                                      "panel.incompatible_card",
                                                      "panel.card_refused",
                                                      "panel.card_accepted",
                                                      "panel.security_off",
                                                      "panel.security_failed",
                                                      "panel.mine_owned",
                                                      "panel.oxygen_owned",
                                                      "panel.injectors_owned",
                                                      "panel.control_panel",
                                                      "panel.controller_card",
                                                      "panel.battery_owned",
                                                      "panel.take_battery",
                                                      "panel.keep_battery",
                                                      "panel.use_card",
                                                      "panel.exchange_card",
                                                      "panel.card",
                                                      "inventory.exit",
                                                      "inventory.battery_level",
                                                      "inventory.radar_on",
                                                      "inventory.radar_off",
                                                      "inventory.optics_on",
                                                      "inventory.optics_off",
                                                      "inventory.no_change",
                                                      "inventory.injector_1",
                                                      "inventory.injector_2",
                                                      "inventory.use_bomb",
                                                      "inventory.use_oxygen",
                                                      "inventory.use_injector",
                                                      "inventory.do_not_use",
                                                      "inventory.no_battery",
                                                      "inventory.empty_battery",
                                                      "inventory.battery_radar",
                                                      "inventory.battery_optics",
                                                      "inventory.battery_available",
                                                      "inventory.no_oxygen",
                                                      "inventory.empty_oxygen",
                                                      "inventory.no_injector",
                                                      "inventory.empty_injector",
                                                      "inventory.no_cards",
                                                      "inventory.no_mine",
                                                      "inventory.mine",
                                                      "inventory.category_battery",
                                                      "inventory.category_oxygen",
                                                      "inventory.category_injectors",
                                                      "inventory.category_cards",
                                                      "inventory.category_bomb",
                                                      "modal.take_question",
                                                      "modal.yes",
                                                      "modal.no",
                                                      "modal.condition",
                                                      "modal.ammo",
                                                      "modal.number",
                                                      "modal.supply_battery",
                                                      "modal.supply_oxygen",
                                                      "modal.supply_energy",
                                                      "modal.supply_card",
                                                      "modal.supply_bomb"};

TEST(LocalizationTable, InterfaceRowsHaveTheFixedKeysInOrder) {
    std::vector<std::string_view> keys;
    for (const UiText& row : ui_texts()) {
        keys.push_back(row.key);
    }
    // Comparing whole vectors also catches a missing, extra or repeated row.
    EXPECT_EQ(keys, interface_keys);
}

TEST(LocalizationTable, EveryInterfaceRowIsTranslatedWithItsPlaceholdersAndLineBreaks) {
    for (const UiText& row : ui_texts()) {
        SCOPED_TRACE(std::string(row.key));
        // The English is the measure for both translations, so an empty one ends the test instead
        // of letting the comparisons run against nothing.
        ASSERT_FALSE(row.english.empty());
        for (const std::string_view text : {row.spanish, row.french}) {
            EXPECT_FALSE(text.empty());
            // A lost or misspelt placeholder would leave a value with no place in the translated
            // text, so the names must match and not just their number.
            EXPECT_EQ(placeholders(text), placeholders(row.english)) << text;
            // The number of breaks must agree, while the places where they fall may differ.
            EXPECT_EQ(line_breaks(text), line_breaks(row.english)) << text;
            EXPECT_EQ(undrawable_character(text), "") << text;
        }
        EXPECT_EQ(undrawable_character(row.english), "") << row.english;
    }
}

// The cinematic table holds just Spanish and French. Its English column must stay empty, since the
// English of these texts is passed in by the caller, as draw_localized_line shows with its "YES".
// A translation may be empty too, which is why emptiness is checked for the English alone.
TEST(LocalizationTable, CinematicRowsHaveTheFixedKeysAndNoEnglish) {
    std::vector<std::string> expected = {"intro.presente"};
    // Appends stem01, stem02 and so on up to the count. The zero is put in front of the number as
    // it is, so the two-digit form holds for counts up to 9; the largest used is 8.
    const auto numbered = [&](const std::string& stem, int count) {
        for (int i = 1; i <= count; ++i) {
            expected.push_back(stem + "0" + std::to_string(i));
        }
    };
    numbered("intro.who.", 4);
    expected.insert(expected.end(), {"intro.pseq3.body", "intro.pseq6.body", "comm.question"});
    numbered("comm.page.", 7);
    numbered("shuttle.script.", 4);
    numbered("shuttle.prompt.", 4);
    numbered("ending.game_over.line.", 8);

    std::vector<std::string> keys;
    for (const CinematicText& row : cinematic_texts()) {
        keys.emplace_back(row.key);
        EXPECT_TRUE(row.english.empty()) << row.key;
        // Joining the two results gives an empty string only if neither language has a character
        // the fonts cannot show.
        EXPECT_EQ(undrawable_character(row.spanish) + undrawable_character(row.french), "");
    }
    EXPECT_EQ(keys, expected);
}

// The languages are 0 for French, 1 for English and 2 for Spanish; another number, such as 7 or
// -1, gets the English text. Keys must match exactly, including case and blanks, and an unknown
// key gives an empty string. Placeholders come back unfilled, as the battery text shows.
TEST(Localize, KeyLookup) {
    struct Case {
        std::string_view key;
        int language;
        std::string_view expected;
    };
    const Case cases[] = {
        {"options.video", 0, "VIDÉO"},
        {"options.video", 2, "VÍDEO"},
        {"options.video", 1, "VIDEO"},
        {"options.video", 7, "VIDEO"},
        {"options.video", -1, "VIDEO"},
        {"menu.new_game", 0, "NOUVELLE PARTIE"},
        {"panel.take_battery", 0, "PRENDRE BATTERIE {porcentaje} %"},
        {"no.such_key", 2, ""},
        {"options.vide", 1, ""},
        {"options.video ", 1, ""},
        {"OPTIONS.VIDEO", 1, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localize(c.key, c.language), c.expected) << c.key << " in " << c.language;
    }
}

// Here the English wording itself is the key, compared exactly, and wording without a match is
// returned as it came in. A language number outside the known ones gets French, unlike the lookup
// by key, which gives English: 5 turns "NEW GAME" into "NOUVELLE PARTIE".
TEST(Localize, EnglishWordingAsKey) {
    struct Case {
        std::string_view english;
        int language;
        std::string_view expected;
    };
    const Case cases[] = {
        {"VIDEO", 2, "VÍDEO"},
        {"VIDEO", 0, "VIDÉO"},
        {"VIDEO", 1, "VIDEO"},
        {"Video", 2, "Video"},
        {"VIDEO ", 2, "VIDEO "},
        {"NEW GAME", 5, "NOUVELLE PARTIE"},
        {"CONTINUATION CODE", 2, "CÓDIGO DE CONTINUACIÓN"},
        {"BACK TO GAME", 0, "REPRENDRE LA PARTIE"},
        {"Exit", 2, "Salir"},
        {"ZONE C200", 2, "ZONE C200"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localize_english(c.english, c.language), c.expected)
            << c.english << " in " << c.language;
    }
}

// Matches finished text against English rows with placeholders and moves the values into the
// translation. For "KEEP BATTERY 45%" the text before and after the value matches, 45 is what
// remains, and the French puts it before its own " %". Blanks at the end are padding and are
// dropped when a row matches, but blanks at the start prevent a match. Text that matches no row
// comes back unchanged.
TEST(Localize, EnglishTextWithValuesAndPadding) {
    struct Case {
        std::string_view english;
        int language;
        std::string_view expected;
    };
    const Case cases[] = {
        {"KEEP BATTERY 45%", 0, "GARDER BATTERIE 45 %"},
        {"TAKE BATTERY 100%", 2, "TOMAR BATERÍA 100%"},
        {"KEEP BATTERY 45%", 1, "KEEP BATTERY 45%"},
        {"CARD ACCEPTED....   ", 2, "TARJETA ACEPTADA...."},
        {"ATTENTION: SHOCKS   ", 0, "ATTENTION : SECOUSSES"},
        {"ATTENTION:\r\n  IMPOSSIBLE TO OPEN PORTAL!\r\n  DISABLE THE SECURITY  ", 2,
         "ATENCIÓN:\r\n  ¡IMPOSIBLE ABRIR LA COMPUERTA!\r\n  DESACTIVE LA SEGURIDAD"},
        {"VIDEO", 2, "VÍDEO"},
        {"  VIDEO", 2, "  VIDEO"},
        {"ZONE C200", 2, "ZONA C200"},
        // An empty value still matches: the elevator screen asks for the word alone.
        {"ZONE ", 0, "ZONE "},
        {"ZONE ", 2, "ZONA "},
        {"SECURITY 12 DEACTIVATED..", 0, "SÉCURITÉ 12 DÉSACTIVÉE..."},
        {"CODE ZONE C200 ALREADY SEIZED", 2, "CÓDIGO DE LA ZONA C200 YA OBTENIDO"},
        {"TYPE IN CODE ZONE A002", 0, "SAISISSEZ LE CODE DE LA ZONE A002"},
        {"Use card 4097", 0, "Utiliser carte 4097"},
        {"Battery level 62", 2, "Carga de batería 62"},
        // Both values of a two-placeholder text are carried over.
        {"CODE ZONE B101  ABCDEF", 2, "CÓDIGO ZONA B101  ABCDEF"},
        // Prefix and suffix may not share characters.
        {"SECURITY DEACTIVATED..", 2, "SECURITY DEACTIVATED.."},
        {"Something else", 2, "Something else"},
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        // The order in which rows are tried must not let a general row take a more specific text:
        // the "CODE ZONE" texts keep their full wording and are not reduced to the plain zone row.
        EXPECT_EQ(localize_english_text(c.english, c.language), c.expected)
            << c.english << " in " << c.language;
    }
}

// Without a source the language reads as English but is reported as not known, so a caller can
// tell an unset language from a chosen one.
TEST_F(LanguageSource, CurrentLanguageFollowsTheSettingsFieldAndIsEnglishUnset) {
    EXPECT_FALSE(current_language_known());
    EXPECT_EQ(current_language(), language_english);
    int language = language_spanish;
    set_current_language_source(&language);
    EXPECT_TRUE(current_language_known());
    EXPECT_EQ(current_language(), language_spanish);
    // Only the variable changes, with no second call to set the source: the function keeps the
    // address and reads the value anew, so a change in the settings takes effect at once.
    language = language_french;
    EXPECT_EQ(current_language(), language_french);
}

// A missing result tells the caller to show its own English. That happens for English itself, for
// an unknown key and for a row whose translation is empty, while a language number such as 9 gets
// French.
TEST_F(LanguageSource, CinematicLookup) {
    struct Case {
        std::string_view key;
        int language;
        std::optional<std::string_view> expected;
    };
    // Left without a value on purpose, it stands for "no translation" in the table below, which
    // differs from a translation that is an empty string.
    const std::optional<std::string_view> english;
    const Case cases[] = {
        {"comm.yes", 2, "SÍ"},        {"comm.yes", 0, "OUI"},        {"comm.yes", 9, "OUI"},
        {"comm.no", 2, "NO"},         {"comm.no", 0, "NON"},         {"comm.yes", 1, english},
        {"comm.page.01", 2, english}, {"comm.question", 0, english}, {"no.such_key", 2, english},
    };

    // The first pass runs before a source is set: even cases that name Spanish or French in the
    // call must give no translation.
    for (const Case& c : cases) {
        EXPECT_EQ(localize_cinematic(c.key, c.language), english) << "language not set: " << c.key;
    }
    // The source stays on Spanish for the whole second pass, yet the French cases expect French.
    // Having a source switches the translations on, while the argument decides which one is
    // returned.
    int language = language_spanish;
    set_current_language_source(&language);
    for (const Case& c : cases) {
        EXPECT_EQ(localize_cinematic(c.key, c.language), c.expected)
            << c.key << " in " << c.language;
    }
}

} // namespace
} // namespace korvalen
