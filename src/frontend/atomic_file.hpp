#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

// Writes contents to temporary (in the target's folder), flushes it to disk and renames it over
// target, then flushes the folder, so that after a crash at any point the target is either the
// old file or the new one, whole. Returns the reason on failure: "write failed" when the
// temporary file could not be created, written, flushed or closed, otherwise the system's error
// text. The temporary file is removed on failure and the target is left as it was.
std::optional<std::string> replace_file_atomically(const std::filesystem::path& target,
                                                   const std::filesystem::path& temporary,
                                                   std::string_view contents);

} // namespace korvalen
