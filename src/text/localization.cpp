/*
 * Finds translations of interface and cinematic texts by scanning tables of rows. Interface texts
 * are looked up by key or by their English wording, and wording with values already filled in is
 * matched against rows that contain placeholders. Cinematic lookups return no value when the
 * caller should use its English text instead. The current language is read through a pointer that
 * set_current_language_source installs, and until then it counts as English and as not known.
 */
#include "text/localization.hpp"

#include "text/localization_table.hpp"

#include <vector>

namespace korvalen {
namespace {

// Points at the loaded settings' language; the options pages change it in place.
const int* current_language_field = nullptr;

// A language code that is neither Spanish nor French gets English here, whereas
// foreign_translation gives French for everything but Spanish. Callers of the latter must
// therefore rule out English first.
std::string_view translation(const UiText& row, int language) {
    if (language == language_spanish) {
        return row.spanish;
    }
    return language == language_french ? row.french : row.english;
}

std::string_view foreign_translation(const UiText& row, int language) {
    return language == language_spanish ? row.spanish : row.french;
}

std::string_view without_trailing_spaces(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// A text cut at its placeholders: literals around the brace-enclosed names, one more literal
// than names.
struct TemplateParts {
    std::vector<std::string_view> literals;
    std::vector<std::string_view> names;
};

// "Hi {a}, {b} left" gives the literals "Hi ", ", " and " left" and the names "{a}" and "{b}",
// braces included. An opening brace that is never closed stays in the last literal. The parts are
// views into text, which must outlive them.
TemplateParts split_template(std::string_view text) {
    TemplateParts parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t open = text.find('{', start);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        parts.literals.push_back(text.substr(start, open - start));
        parts.names.push_back(text.substr(open, close - open + 1));
        start = close + 1;
    }
    // Pushed even when empty, so front() and back() exist for any text and literals[i + 1] follows
    // names[i].
    parts.literals.push_back(text.substr(start));
    return parts;
}

// The values that stand in place of the template's placeholders in input, or none when the
// input does not have the template's shape. Each inner literal is taken at its first occurrence.
std::optional<std::vector<std::string_view>> match_template(const TemplateParts& parts,
                                                            std::string_view input) {
    const std::string_view front = parts.literals.front();
    const std::string_view back = parts.literals.back();
    // The length test keeps front and back from claiming the same characters: "aba" both starts
    // with "ab" and ends with "ba", but is too short for "ab{x}ba".
    if (parts.names.empty() || input.size() < front.size() + back.size() ||
        !input.starts_with(front) || !input.ends_with(back)) {
        return std::nullopt;
    }
    std::string_view rest = input.substr(front.size(), input.size() - front.size() - back.size());
    std::vector<std::string_view> values;
    // Each inner literal ends one value and the last value takes what remains: for "{a} of {b}",
    // "1 of 2 of 3" gives "1" and "2 of 3". Two placeholders with nothing between them leave the
    // first value empty.
    for (std::size_t i = 1; i < parts.names.size(); ++i) {
        const std::size_t at = rest.find(parts.literals[i]);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        values.push_back(rest.substr(0, at));
        rest.remove_prefix(at + parts.literals[i].size());
    }
    values.push_back(rest);
    return values;
}

// Values are paired by name, not position, so a translation may reorder, repeat or drop
// placeholders. A name the source lacks is written out as it stands, braces included.
std::string fill_template(std::string_view target, const TemplateParts& source,
                          const std::vector<std::string_view>& values) {
    const TemplateParts parts = split_template(target);
    std::string filled(parts.literals.front());
    for (std::size_t i = 0; i < parts.names.size(); ++i) {
        std::string_view value = parts.names[i];
        for (std::size_t j = 0; j < source.names.size(); ++j) {
            if (source.names[j] == parts.names[i]) {
                value = values[j];
                break;
            }
        }
        filled += value;
        filled += parts.literals[i + 1];
    }
    return filled;
}

} // namespace

// Only the pointer is kept, so the int must stay alive while it is installed; later changes to it
// show up in the next current_language call. Null makes the language unknown again.
void set_current_language_source(const int* language) {
    current_language_field = language;
}

bool current_language_known() {
    return current_language_field != nullptr;
}

int current_language() {
    return current_language_field != nullptr ? *current_language_field : language_english;
}

// An unknown key gives an empty view, the same result as a row whose translation is empty.
std::string_view localize(std::string_view key, int language) {
    for (const UiText& row : ui_texts()) {
        if (row.key == key) {
            return translation(row, language);
        }
    }
    return {};
}

std::string localize_english(std::string_view english, int language) {
    if (language != language_english) {
        for (const UiText& row : ui_texts()) {
            if (row.english == english) {
                return std::string(foreign_translation(row, language));
            }
        }
    }
    return std::string(english);
}

std::string localize_english_text(std::string_view english, int language) {
    if (language == language_english) {
        return std::string(english);
    }
    const std::string_view trimmed = without_trailing_spaces(english);
    // The first matching row wins, so a template placed earlier in the table takes precedence over
    // an exact match further down.
    for (const UiText& row : ui_texts()) {
        if (row.english == english || row.english == trimmed) {
            return std::string(foreign_translation(row, language));
        }
        if (row.english.find('{') == std::string_view::npos) {
            continue;
        }
        // Templates are tried on the untrimmed text: trailing spaces end up in a final
        // placeholder's value, or prevent the match when the template ends in other text. The
        // values point into english until fill_template copies them.
        const TemplateParts parts = split_template(row.english);
        if (const auto values = match_template(parts, english)) {
            return fill_template(foreign_translation(row, language), parts, *values);
        }
    }
    return std::string(english);
}

std::optional<std::string_view> localize_cinematic(std::string_view key, int language) {
    if (language == language_english || !current_language_known()) {
        return std::nullopt;
    }
    const bool spanish = language == language_spanish;
    if (key == "comm.yes") {
        return spanish ? "SÍ" : "OUI";
    }
    if (key == "comm.no") {
        return spanish ? "NO" : "NON";
    }
    for (const CinematicText& row : cinematic_texts()) {
        if (row.key == key) {
            const std::string_view text = spanish ? row.spanish : row.french;
            // An empty translation counts as none, which makes draw_localized_line fall back to
            // the English bytes instead of drawing a blank line.
            return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
        }
    }
    return std::nullopt;
}

} // namespace korvalen
