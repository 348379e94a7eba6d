#pragma once

#include <fstream>

namespace korvalen {

// Whether either trace variable asks for the diagnostics file.
bool diagnostics_requested();

// Opens "korvalen-diagnostics.log" in the preference folder, truncating it, and routes the
// log into it, one "<ticks_ns> <message>" line per message. The stream must outlive all
// logging; the caller owns it. Leaves the log alone when no file could be opened.
void open_diagnostics_file(std::ofstream& file);

// Restores the default log output before the stream goes away.
void close_diagnostics_file(std::ofstream& file);

} // namespace korvalen
