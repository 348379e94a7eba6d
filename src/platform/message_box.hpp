#pragma once

#include <string>

namespace korvalen::platform {

class Window;

enum class MessageBoxKind { Error, Warning, Information };

// Blocks until the user closes the box. Returns false when no box could be shown (for example
// without a display); the caller should still have logged the text.
bool show_simple_message_box(MessageBoxKind kind, const std::string& title,
                             const std::string& message, const Window* parent = nullptr);

} // namespace korvalen::platform
