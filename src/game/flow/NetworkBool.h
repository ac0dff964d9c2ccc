#pragma once
#include <ostream>

namespace game {

// A bool as the behaviour base's state records carry it.
struct NetworkBool {
    bool value = false;
    constexpr NetworkBool() = default;
    constexpr NetworkBool(bool v) : value(v) {}
    constexpr operator bool() const { return value; }
    friend std::ostream& operator<<(std::ostream& os, NetworkBool b) { return os << (b.value ? "True" : "False"); }
};

} // namespace game
