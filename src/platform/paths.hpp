#pragma once

#include <string>

namespace korvalen::platform {

// Folder of the executable, UTF-8, ending in a separator; empty when unknown (see get_error()).
std::string base_path();

// Per-user folder for settings and logs, created if missing, UTF-8, ending in a separator; empty
// when none can be had (see get_error()). On Linux: $XDG_DATA_HOME or ~/.local/share, then the
// organisation and application names.
std::string pref_path(const std::string& organisation, const std::string& application);

} // namespace korvalen::platform
