#pragma once
#include <algorithm>
#include <vector>

namespace engine {

// The live, enabled components of one kind, in enable order, so that the renderer and the audio
// device visit them without walking the scene or allocating each frame.
template <class T>
class Registry {
public:
    void Add(T* item) {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void Remove(T* item) {
        auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end()) items.erase(it);
    }
    const std::vector<T*>& All() const { return items; }

private:
    std::vector<T*> items;
};

} // namespace engine
