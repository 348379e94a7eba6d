#pragma once

#include <string_view>

namespace korvalen {

// The control help printed after the level summary at start-up, newlines included.
std::string_view key_help_text();

} // namespace korvalen
