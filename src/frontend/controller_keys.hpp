#pragma once

// Controller buttons that stand for keys: menus, terminals and the inventory hear a button as
// the key it stands for, so the keyboard's handling serves both.

#include "platform/events.hpp"
#include "platform/keys.hpp"

#include <cstdint>
#include <optional>

namespace korvalen {

// In menus: the D-pad moves, A chooses (Return), B goes back and Start closes (Escape). None
// for other buttons and other events.
std::optional<platform::Event> menu_key_for_button(const platform::Event& event,
                                                   std::uint32_t window_id);

} // namespace korvalen
