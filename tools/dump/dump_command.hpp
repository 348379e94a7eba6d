#pragma once

#include <ostream>
#include <span>
#include <string>

namespace korvalen::dump {

// Runs one subcommand (args without the program name). Text goes to `out`; any bad argument or
// unreadable file is one line "korvalen-dump: <reason>" on `err` and exit code 1.
int run_dump(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The usage text printed without arguments or with "--help".
std::string usage_text();

} // namespace korvalen::dump
