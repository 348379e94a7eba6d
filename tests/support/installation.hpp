#pragma once

#include <filesystem>

namespace korvalen::testing_support {

// A generated installation (seed 1) shared by every test of the build; made once, then
// reused. Never modify it: copy it with copy_installation first.
const std::filesystem::path& shared_installation();

// Copies an installation with hard links, so variants are cheap; replace a file (remove,
// then write) instead of writing through it.
void copy_installation(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace korvalen::testing_support
