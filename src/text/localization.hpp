#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

inline constexpr int language_french = 0;
inline constexpr int language_english = 1;
inline constexpr int language_spanish = 2;

// The process-wide current language: start-up points it at the loaded settings' language field,
// which the options pages change in place. Null (the default) means English.
void set_current_language_source(const int* language);
bool current_language_known();
int current_language();

// The text of key in language (2 Spanish, 0 French, anything else English); empty for an
// unknown key.
std::string_view localize(std::string_view key, int language);

// Translates a text whose English wording is itself the key; unknown texts come back unchanged.
std::string localize_english(std::string_view english, int language);

// Translates an English text that may carry a value where the table has a placeholder
// ("KEEP BATTERY 45%" against "KEEP BATTERY {porcentaje}%"), or trailing padding spaces.
// The value is put in place of the placeholder of the same name in the translation. Unknown
// texts come back unchanged.
std::string localize_english_text(std::string_view english, int language);

// The translation of a cinematic text, or none when the caller must show the English text
// from the game executable: English, no current language set, an unknown key or no
// translation supplied.
std::optional<std::string_view> localize_cinematic(std::string_view key, int language);

} // namespace korvalen
