#pragma once

#include <type_traits>

namespace korvalen::platform {

// Bit operators for the flag enums of this layer; an enum opts in by specialising IsFlagEnum.
template <typename E>
struct IsFlagEnum : std::false_type {};

template <typename E>
concept FlagEnum = IsFlagEnum<E>::value;

template <FlagEnum E>
constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator~(E a) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(~static_cast<U>(a));
}

template <FlagEnum E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}

template <FlagEnum E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}

// True when at least one of `flags` is in `set`.
template <FlagEnum E>
constexpr bool has_any(E set, E flags) {
    return static_cast<std::underlying_type_t<E>>(set & flags) != 0;
}

// True when every one of `flags` is in `set`.
template <FlagEnum E>
constexpr bool has_all(E set, E flags) {
    return (set & flags) == flags;
}

} // namespace korvalen::platform
