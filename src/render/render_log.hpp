#pragma once

#include <functional>
#include <string_view>

namespace korvalen {

enum class RenderLogLevel { Info, Warning };

// Where the renderer's diagnostics go; the caller routes them to the program's log.
using RenderLog = std::function<void(RenderLogLevel level, std::string_view message)>;

} // namespace korvalen
