#pragma once
#include <cstddef>
#include <vector>

namespace game {

// A resizable array held in a behaviour's state.
template <class T>
class NetworkArray {
public:
    NetworkArray() = default;
    explicit NetworkArray(int length) { Resize(length); }
    int Length() const { return static_cast<int>(items.size()); }
    // Grows with default values or shrinks; a negative length empties it.
    void Resize(int length) { items.resize(length > 0 ? static_cast<size_t>(length) : 0u); }
    T& operator[](int i) { return items.at(static_cast<size_t>(i)); }
    const T& operator[](int i) const { return items.at(static_cast<size_t>(i)); }

private:
    std::vector<T> items;
};

} // namespace game
