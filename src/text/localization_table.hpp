#pragma once

#include <span>
#include <string_view>

namespace korvalen {

// One interface text in the three languages (UTF-8). Line breaks are "\r\n"; placeholders are
// brace-enclosed names that the code showing the text replaces.
struct UiText {
    std::string_view key;
    std::string_view english;
    std::string_view spanish;
    std::string_view french;
};

// One translated cinematic text. English is always empty: the English text is read from the
// player's own game executable. An empty translation means "show the English".
struct CinematicText {
    std::string_view key;
    std::string_view english;
    std::string_view spanish;
    std::string_view french;
};

std::span<const UiText> ui_texts();
std::span<const CinematicText> cinematic_texts();

} // namespace korvalen
