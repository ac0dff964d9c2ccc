#pragma once
#include <string>

namespace game {

// A string held in a behaviour's state.
struct NetworkString {
    std::string value;
    NetworkString() = default;
    NetworkString(std::string v) : value(std::move(v)) {}
    const std::string& Value() const { return value; }
    operator const std::string&() const { return value; }
    bool operator==(const NetworkString&) const = default;
};

} // namespace game
